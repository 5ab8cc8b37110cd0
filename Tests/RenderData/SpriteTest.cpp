/*
 * Tests a sprite from construction through loading, cloning and frame choice to editing. A sprite
 * keeps each path beside the pointer it resolves to: Deserialize, Load and SetTexture fetch
 * through the shared ResourceManager, and a path that fails is expected to end up empty with a
 * null pointer. Start comes later and finds the Transform on the owning object, so the sprite must
 * already be in an object that has one. Expected messages are read from captured logs, and the
 * last test reads the splash screen's game state through the same steps.
 */
#include "Sprite.h"
#include "Capture.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "GameObject.h"
#include "ImGuiFrames.h"
#include "ResourceManager.h"
#include "ShaderSource.h"
#include "Text.h"
#include "TextureSource.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <memory>

using namespace Halvern;
using Halvern::Testing::ImGuiFrames;
using Halvern::Testing::LogCapture;
using Halvern::Testing::ThrownText;

namespace
{
const std::string kFixtures = "Tests/Render/Fixtures/";
const std::string kSheet = kFixtures + "Sheet4x2.hvt";
const std::string kShader = kFixtures + "Default.hvs";
const std::string kNoPath = "Attempted to find a resource without a path...";

class SpriteTest : public testing::Test
{
protected:
    // Sprites hold plain pointers to the manager's resources. Those in the tests are locals of the
    // test body or belong to its objects, so they are gone before the manager shuts down here.
    void TearDown() override { ResourceManager::GetInstance()->Shutdown(); }

    static JsonDocument Parse(const char* text)
    {
        JsonDocument document;
        document.Parse<rapidjson::kParseIterativeFlag>(text);
        // EXPECT is needed here because ASSERT returns without a value, which a function that
        // returns a document cannot do.
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }

    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        // The search resumes one character after the start of each match, so overlapping matches
        // count too: "aa" occurs twice in "aaa".
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};
} // namespace

TEST_F(SpriteTest, BuildsWithItsDefaultsAndLoadsNothing)
{
    LogCapture capture(1);
    Sprite sprite(kSheet, Sprite::CIRCLE);
    EXPECT_EQ(sprite.GetName(), "Sprite");
    EXPECT_EQ(sprite.textureDir, kSheet);
    EXPECT_EQ(sprite.textureSource, nullptr);
    EXPECT_EQ(sprite.shape, Sprite::CIRCLE);
    EXPECT_EQ(capture.Text(), "") << "nothing is fetched before Load";

    Sprite plain;
    EXPECT_EQ(plain.currentFrame, 0u);
    EXPECT_EQ(plain.tint, glm::vec4(1.0f));
    EXPECT_EQ(plain.shape, Sprite::RECT);
    EXPECT_EQ(plain.fillMode, Renderer::FILL);
    EXPECT_EQ(plain.textureDir, "");
    EXPECT_EQ(plain.shaderDir, "");
    EXPECT_EQ(plain.shader, nullptr);
    EXPECT_EQ(plain.transform, nullptr);
    std::vector<std::string> keys;
    // The order matters as well as the names, since the vectors are compared element by element. A
    // new serialized field has to be added to this list in its place.
    for (const SerializeField* field : plain.fields)
        keys.push_back(field->name);
    EXPECT_EQ(keys, (std::vector<std::string>{"currentFrame", "tint", "shape", "fillMode", "textureDir", "shaderDir"}));

    // The factory's prototype is the plain one.
    ComponentFactory::GetInstance()->Load();
    std::unique_ptr<Component> made(ComponentFactory::GetInstance()->Create("Sprite"));
    auto* fromFactory = dynamic_cast<Sprite*>(made.get());
    ASSERT_NE(fromFactory, nullptr);
    EXPECT_EQ(fromFactory->textureDir, "");
    EXPECT_EQ(fromFactory->shape, Sprite::RECT);
}

// Covers the full round trip: JSON to fields, paths to resources, fields back to JSON, and that
// JSON into a second sprite.
TEST_F(SpriteTest, ReadsItsFieldsThenFetchesWhatThePathsName)
{
    Sprite sprite;
    sprite.Deserialize(Parse(R"({"currentFrame": 5, "tint": [0.5, 0.25, 1.0, 0.75], "shape": "CIRCLE",
        "fillMode": "OUTLINE", "textureDir": "Tests/Render/Fixtures/Sheet4x2.hvt",
        "shaderDir": "Tests/Render/Fixtures/Default.hvs"})"));
    EXPECT_EQ(sprite.currentFrame, 5u);
    // These components are exact in binary, so they can be compared without a tolerance, both here
    // and after writing.
    EXPECT_EQ(sprite.tint, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(sprite.shape, Sprite::CIRCLE);
    EXPECT_EQ(sprite.fillMode, Renderer::OUTLINE);
    ResourceManager* resources = ResourceManager::GetInstance();
    // Asking the manager again for the same path has to give the same pointer, which shows that
    // the sprite shares the manager's instance and did not build its own.
    EXPECT_EQ(sprite.textureSource, resources->Get<TextureSource>(kSheet));
    EXPECT_EQ(sprite.textureSource->columns, 4u);
    EXPECT_EQ(sprite.shader, resources->Get<ShaderSource>(kShader));
    EXPECT_EQ(sprite.textureDir, kSheet);
    EXPECT_EQ(sprite.shaderDir, kShader);

    // Writing gives the same text back: enumerations by name.
    JsonDocument written;
    // A new document holds null, so it is made an object before Serialize adds the sprite's
    // members to it.
    written.SetObject();
    sprite.Serialize(written, written.GetAllocator());
    EXPECT_EQ(written["shape"].GetString(), std::string("CIRCLE"));
    EXPECT_EQ(written["fillMode"].GetString(), std::string("OUTLINE"));
    EXPECT_EQ(written["currentFrame"].GetUint(), 5u);
    EXPECT_EQ(written["tint"].Size(), 4u);
    EXPECT_EQ(written["tint"][3].GetFloat(), 0.75f);
    Sprite reread;
    // The second sprite gets its texture source from the written path alone; equal pointers show
    // that the path survived the round trip.
    reread.Deserialize(written);
    EXPECT_EQ(reread.tint, sprite.tint);
    EXPECT_EQ(reread.textureSource, sprite.textureSource);
}

TEST_F(SpriteTest, PathsThatFailAreClearedAndTheDefaultsStay)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"textureDir": "", "shaderDir": ""})", "Attempted to find a resource without a path..."},
        {R"({"textureDir": "Tests/Render/Fixtures/Nothing.hvt", "shaderDir": "Tests/Render/Fixtures/Nothing.hvs"})",
         "Failed to open \"Tests/Render/Fixtures/Nothing.hvt\"."},
        // The image is missing: the texture source's Load throws.
        {R"({"textureDir": "Tests/Render/Fixtures/MissingImage.hvt",
             "shaderDir": "Tests/Render/Fixtures/OnlyVertex.hvs"})",
         "Attempted to load a shader with missing important shader stages."},
    };
    // Each row breaks both paths, but only one message per row is looked for. What every row must
    // share is that Deserialize does not throw and leaves both pointers null and both paths empty,
    // so a bad path would not be written back on the next Serialize.
    for (const auto& c : cases)
    {
        LogCapture capture(1);
        Sprite sprite;
        EXPECT_NO_THROW(sprite.Deserialize(Parse(c.json))) << c.json;
        EXPECT_EQ(sprite.textureSource, nullptr) << c.json;
        EXPECT_EQ(sprite.shader, nullptr) << c.json;
        EXPECT_EQ(sprite.textureDir, "") << c.json;
        EXPECT_EQ(sprite.shaderDir, "") << c.json;
        EXPECT_NE(capture.Text().find(c.error), std::string::npos) << capture.Text();
    }
}

// Bad enumeration names are treated more strictly than bad paths: the exception leaves
// Deserialize. Names are case sensitive, so "Fill" is refused although "FILL" is a mode.
TEST_F(SpriteTest, AnUnknownShapeOrModeNameThrows)
{
    Sprite sprite;
    EXPECT_EQ(ThrownText([&] { sprite.Deserialize(Parse(R"({"shape": "SQUARE"})")); }),
              "There was a problem reading entry name for the enum: \"enum Halvern::Sprite::Shape\".");
    EXPECT_EQ(ThrownText([&] { sprite.Deserialize(Parse(R"({"fillMode": "Fill"})")); }),
              "There was a problem reading entry name for the enum: \"enum Halvern::Renderer::RenderMode\".");
}

TEST_F(SpriteTest, LoadFetchesAgainWhatThePathsName)
{
    // The constructor only stores the path, and shaderDir is assigned directly, so neither
    // resource is present until Load resolves both.
    Sprite sprite(kSheet, Sprite::RECT);
    sprite.shaderDir = kShader;
    sprite.Load();
    ASSERT_NE(sprite.textureSource, nullptr);
    EXPECT_EQ(sprite.textureSource->GetPath(), kSheet);
    ASSERT_NE(sprite.shader, nullptr);
    EXPECT_EQ(sprite.shader->GetPath(), kShader);
}

TEST_F(SpriteTest, ACloneCopiesValuesAndResourcesButNotTheTransform)
{
    GameObject object("Card");
    object.AddComponent(new Transform());
    auto* sprite = new Sprite(kSheet, Sprite::CIRCLE);
    object.AddComponent(sprite);
    sprite->shaderDir = kShader;
    sprite->Load();
    // Start fills in the transform pointer. It has to run before Clone, or the null transform
    // expected in the clone would prove nothing.
    sprite->Start();
    sprite->currentFrame = 3;
    sprite->tint = glm::vec4(0.1f, 0.2f, 0.3f, 0.4f);
    sprite->fillMode = Renderer::LINE;
    ASSERT_NE(sprite->transform, nullptr);

    // Clone hands back a raw pointer that the caller owns; the unique_ptr deletes it at the end of
    // the test, as no object takes it over.
    std::unique_ptr<Component> copy(sprite->Clone());
    auto* clone = dynamic_cast<Sprite*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Sprite");
    // Identity is not copied: the clone gets a new id and has no parent until it is added to an
    // object.
    EXPECT_NE(clone->GetId(), sprite->GetId());
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(clone->currentFrame, 3u);
    EXPECT_EQ(clone->tint, sprite->tint);
    EXPECT_EQ(clone->shape, Sprite::CIRCLE);
    EXPECT_EQ(clone->fillMode, Renderer::LINE);
    // The resource pointers are shared with the original, so cloning costs no second load.
    EXPECT_EQ(clone->textureSource, sprite->textureSource);
    EXPECT_EQ(clone->shader, sprite->shader);
    EXPECT_EQ(clone->textureDir, kSheet);
    EXPECT_EQ(clone->shaderDir, kShader);
    EXPECT_EQ(clone->transform, nullptr);

    // The clone's fields are its own.
    clone->Deserialize(Parse(R"({"tint": [1.0, 1.0, 1.0, 1.0], "currentFrame": 0, "textureDir": ""})"));
    // Changing the clone, including clearing its texture path, must not reach the original. This
    // would fail if the clone's field list still pointed at the members of the sprite it was
    // copied from.
    EXPECT_EQ(clone->tint, glm::vec4(1.0f));
    EXPECT_EQ(sprite->tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(sprite->currentFrame, 3u);
    EXPECT_EQ(sprite->textureDir, kSheet);
    EXPECT_NE(sprite->textureSource, nullptr);

    // A copied object brings its sprite along, to start on its own Transform.
    GameObject copiedObject(object);
    auto* copiedSprite = copiedObject.GetComponent<Sprite>();
    ASSERT_NE(copiedSprite, nullptr);
    // The original has already started, yet the copy begins with no transform. A copied pointer
    // would still lead to the first object's Transform, and the copy would follow the wrong
    // object.
    EXPECT_EQ(copiedSprite->transform, nullptr);
    copiedSprite->Start();
    EXPECT_EQ(copiedSprite->transform, copiedObject.GetComponent<Transform>());
}

TEST_F(SpriteTest, StartNeedsATransform)
{
    GameObject object("Bare");
    auto* sprite = new Sprite();
    object.AddComponent(sprite);
    // A find result of 0 means the message starts with this text; the type name that follows is
    // left unchecked.
    EXPECT_EQ(ThrownText([&] { sprite->Start(); }).find("RequireComponent called, component of type\n"), 0u);
    EXPECT_EQ(sprite->transform, nullptr);
    sprite->Draw(); // a sprite that never started draws nothing
    sprite->DebugDraw();
}

TEST_F(SpriteTest, SetFrameKeepsTheFrameInsideTheGrid)
{
    // The grid is built on the stack around an empty texture, so frame limits can be tested
    // without image files. It is declared before the sprites that point to it and therefore
    // outlives them.
    Texture texture;
    TextureSource grid(&texture);
    grid.columns = 4;
    grid.rows = 2;
    const struct
    {
        unsigned columns, rows, asked, shown;
        const char* warning;
    } cases[] = {
        {4, 2, 5, 5, nullptr},
        {4, 2, 7, 7, nullptr},
        {4, 2, 9, 7, "This sprite tried to show frame 9 where there are 8 frames."},
        {4, 2, 8, 7, "This sprite tried to show frame 8 where there are 8 frames."},
        {1, 1, 0, 0, nullptr},
        {1, 1, 4294967295u, 0, "This sprite tried to show frame 4294967295 where there are 1 frames."},
        {0, 2, 1, 0, "This sprite doesn't have any frames to show"},
        {3, 0, 0, 0, "This sprite doesn't have any frames to show"},
    };
    // A request past the end shows the last frame: 4 x 2 gives 8 frames, so 8 and 9 both become 7.
    // The largest unsigned value checks that the limit holds without wrapping. With zero columns
    // or rows there is no last frame, and the result is 0, not 0 - 1 wrapped round.
    for (const auto& c : cases)
    {
        grid.columns = c.columns;
        grid.rows = c.rows;
        Sprite sprite;
        sprite.textureSource = &grid;
        // Starting from 2, which no row expects, shows that SetFrame wrote the result in every
        // case, including those that fall back to 0.
        sprite.currentFrame = 2;
        LogCapture capture(1);
        sprite.SetFrame(c.asked);
        EXPECT_EQ(sprite.currentFrame, c.shown) << c.columns << "x" << c.rows << " frame " << c.asked;
        const std::string log = capture.Text();
        if (c.warning)
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }

    // Without a texture source nothing changes.
    Sprite plain;
    plain.currentFrame = 3;
    LogCapture capture(1);
    plain.SetFrame(1);
    EXPECT_EQ(plain.currentFrame, 3u);
    EXPECT_EQ(capture.Text(), "");
}

TEST(SpriteFrameCell, SizeAndOffsetOfACellCountFromTheTopLeft)
{
    const struct
    {
        unsigned frame, columns, rows;
        glm::vec2 size, offset;
    } cases[] = {
        {5, 4, 2, {0.25f, 0.5f}, {0.25f, 0.0f}},
        {0, 4, 2, {0.25f, 0.5f}, {0.0f, 0.5f}},
        {3, 4, 2, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {0, 1, 1, {1.0f, 1.0f}, {0.0f, 0.0f}},
        // Past the grid: the row below the image.
        {8, 4, 2, {0.25f, 0.5f}, {0.0f, -0.5f}},
    };
    for (const auto& c : cases)
    {
        // FrameCell does not limit the frame itself: frame 8 falls in row 2 and gives y = 1 - 3 *
        // 0.5 = -0.5. Keeping the number inside the grid is the work of SetFrame.
        const Sprite::FrameUniforms cell = Sprite::FrameCell(c.frame, c.columns, c.rows);
        EXPECT_EQ(cell.size, c.size) << c.frame;
        EXPECT_EQ(cell.offset, c.offset) << c.frame;
    }
}

TEST_F(SpriteTest, SetTextureIgnoresBlankAndUnchangedPaths)
{
    Sprite sprite(kSheet, Sprite::RECT);
    sprite.Load();
    TextureSource* sheet = sprite.textureSource;
    ASSERT_NE(sheet, nullptr);
    {
        // This capture has a scope of its own, so the log it checks holds just the two ignored
        // calls and none of the fetches further down.
        LogCapture capture(1);
        sprite.SetTexture("");
        sprite.SetTexture(kSheet);
        const std::string log = capture.Text();
        EXPECT_EQ(Count(log, "Attempted to a Sprite texture source with a blank directory."), 1u);
        EXPECT_EQ(Count(log, "Attempted to set the same texture as the one present."), 1u);
        // The manager logs this text when it hands out a resource, so its absence shows that both
        // calls returned before asking for one.
        EXPECT_EQ(log.find("Found the resource"), std::string::npos) << "not fetched again";
    }
    EXPECT_EQ(sprite.textureSource, sheet);
    EXPECT_EQ(sprite.textureDir, kSheet);

    const std::string checker = kFixtures + "Checker.hvt";
    sprite.SetTexture(checker);
    EXPECT_EQ(sprite.textureSource, ResourceManager::GetInstance()->Get<TextureSource>(checker));
    EXPECT_EQ(sprite.textureDir, checker);

    LogCapture capture(1);
    // A failed change does not fall back to the previous texture: the checker is dropped and the
    // path is cleared along with the pointer.
    EXPECT_NO_THROW(sprite.SetTexture(kFixtures + "MissingImage.hvt"));
    EXPECT_EQ(sprite.textureSource, nullptr) << "the default texture source from now on";
    EXPECT_EQ(sprite.textureDir, "");
    EXPECT_NE(capture.Text().find("Failed to load the texture"), std::string::npos) << capture.Text();
}

TEST_F(SpriteTest, EditorDrawsNothingWithoutAContext)
{
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    Sprite sprite(kSheet, Sprite::RECT);
    sprite.DrawEditor();
    // The sprite was never loaded, so a null texture source also shows that DrawEditor did not
    // fetch the path on its own.
    EXPECT_EQ(sprite.textureSource, nullptr);
}

// Drags a texture-source path from a source item onto the sprite's drop target.
TEST_F(SpriteTest, EditorTakesADroppedTextureSourcePath)
{
    ImGuiFrames frames;
    Sprite sprite;
    const std::string path = kSheet;
    // Both positions are refreshed in every frame by the lambda below, which captures them by
    // reference; the mouse steps later read the latest layout.
    ImVec2 from, to;
    const auto frame = [&] {
        frames.Frame([&] {
            ImGui::Button("Texture source");
            // GetItemRectMin refers to the last submitted item, so it has to be called before
            // anything else is drawn.
            from = ImGui::GetItemRectMin();
            if (ImGui::BeginDragDropSource())
            {
                // The payload is the bare characters without a terminating zero, so the receiver
                // has to rely on the payload's size. ImGui copies the bytes when they are set.
                ImGui::SetDragDropPayload(Sprite::kTextureDropType, path.data(), path.size());
                ImGui::EndDragDropSource();
            }
            sprite.DrawEditor();
            // The drop target is the editor's last item.
            to = ImGui::GetItemRectMin();
        });
    };
    // Input takes effect at the start of a frame, so each change of the mouse is followed by one.
    // The first frame runs before the mouse moves, because the positions are not known until the
    // items have been laid out.
    ImGuiIO& io = ImGui::GetIO();
    frame();
    io.MousePos = ImVec2(from.x + 4, from.y + 4);
    frame();
    io.MouseDown[0] = true;
    frame();
    // The button stays down while the mouse covers a quarter of the way per frame, enough movement
    // for ImGui to see a drag and not a click. At step 4 the position is exactly to + (4, 4), just
    // inside the drop target.
    for (int step = 1; step <= 4; ++step)
    {
        io.MousePos = ImVec2(from.x + 4 + (to.x - from.x) * step / 4, from.y + 4 + (to.y - from.y) * step / 4);
        frame();
    }
    frame();
    // Capturing starts just before the release, so the message has to come from the drop and not
    // from hovering over the target.
    LogCapture capture(1);
    io.MouseDown[0] = false;
    frame();
    frame();
    EXPECT_NE(capture.Text().find("Dropping the texture source with path: \"" + path + "\"."), std::string::npos)
        << capture.Text();
    EXPECT_EQ(sprite.textureDir, path);
    EXPECT_EQ(sprite.textureSource, ResourceManager::GetInstance()->Get<TextureSource>(path));
}

// The splash screen's pictures are sprites whose keys all read and whose paths all
// resolve; its two lines of text are Texts.
TEST_F(SpriteTest, TheSplashScreenPicturesReadWhole)
{
    ComponentFactory::GetInstance()->Load();
    JsonDocument document;
    // The comments flag lets the asset contain comments, which plain JSON forbids. The iterative
    // flag parses without recursion, so deep nesting does not use up the call stack.
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(
        Halvern::Testing::ReadFile("Assets/GameStates/SplashScreen.gstate").c_str());
    ASSERT_FALSE(document.HasParseError());
    // This is a reference into the document, which must stay alive for the whole loop.
    const JsonValue& objects = document["GameState"]["Objects"];
    std::vector<std::string> names;
    for (const auto& member : objects.GetObject())
    {
        const std::string name = member.name.GetString();
        names.push_back(name);
        // A new capture per object ties a missing member to the object whose name is printed.
        LogCapture capture(1);
        GameObject object(name);
        object.Deserialize(member.value);
        const std::string log = capture.Text();
        EXPECT_EQ(log.find("Failed to find member"), std::string::npos) << name << "\n" << log;
        // The text objects have no sprite, so they are checked for a non-empty Text and skip the
        // picture checks below.
        if (name == "ContinueText" || name == "CopyrightText")
        {
            ASSERT_NE(object.GetComponent<Text>(), nullptr) << name;
            EXPECT_FALSE(object.GetComponent<Text>()->text.empty()) << name;
            continue;
        }
        Sprite* sprite = object.GetComponent<Sprite>();
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_NE(sprite->textureSource, nullptr) << name;
        // Picture objects are named after their image: "SplashScreen" must use
        // "Assets/Textures/Splash/SplashScreen.png.meta". Renaming an object or an image means
        // changing both.
        EXPECT_EQ(sprite->textureSource->GetPath(), "Assets/Textures/Splash/" + name + ".png.meta");
        ASSERT_NE(sprite->textureSource->diffuse, nullptr) << name;
        // A width above zero shows that the image itself was read, not just the file that
        // describes it.
        EXPECT_GT(sprite->textureSource->diffuse->width, 0) << name;
        ASSERT_NE(sprite->shader, nullptr) << name;
        EXPECT_EQ(sprite->shaderDir, "Assets/Shaders/Default.hvs");
    }
    // Comparing the full list fixes the order of the objects in the file and also catches an empty
    // or shortened list, for which the loop alone would pass.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Ambrevo", "FMOD", "Zorvex", "SplashScreen", "ContinueText", "CopyrightText"}));
}
