#include "Capture.h"
#include "CircleCollider.h"
#include "GameObject.h"
#include "Physics.h"
#include "RectCollider.h"
#include "RenderGL.h"
#include "Sprite.h"
#include "Transform.h"

#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
const glm::u8vec4 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
// The sheet's cells, frame 0 at the top left (see make-images.py).
const glm::u8vec4 kSheet[8] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255},
                               {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}, {128, 0, 255, 255}};

// An object of its own with a Transform and a started sprite. The target is one
// world unit per pixel with the origin at its centre.
struct SpriteObject
{
    SpriteObject(glm::vec2 at, glm::vec2 size, const std::string& json = "{}") : object("Drawn")
    {
        transform = new Transform(at, size, 0.0f, -1.0f);
        object.AddComponent(transform);
        sprite = new Sprite();
        object.AddComponent(sprite);
        JsonDocument document;
        document.Parse<rapidjson::kParseIterativeFlag>(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        sprite->Deserialize(document);
        sprite->Start();
    }

    GameObject object;
    Transform* transform;
    Sprite* sprite;
};
} // namespace

// Each shape in each fill mode. A 31-pixel sprite at the origin has its edges
// on the centres of pixels 16 and 47.
TEST_F(RenderGL, SpriteDrawsItsShapeInItsFillMode)
{
    const struct
    {
        Sprite::Shape shape;
        Renderer::RenderMode mode;
    } cases[] = {
        {Sprite::RECT, Renderer::FILL},
        {Sprite::RECT, Renderer::OUTLINE},
        {Sprite::RECT, Renderer::LINE},
        {Sprite::CIRCLE, Renderer::FILL},
        {Sprite::CIRCLE, Renderer::OUTLINE},
        {Sprite::CIRCLE, Renderer::LINE},
        {static_cast<Sprite::Shape>(2), Renderer::FILL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << ", mode " << c.mode);
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SpriteObject drawn({0.0f, 0.0f}, {31.0f, 31.0f});
        drawn.sprite->shape = c.shape;
        drawn.sprite->fillMode = c.mode;
        drawn.sprite->Draw();
        Read();
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);

        const bool filled = c.mode == Renderer::FILL;
        if (c.shape == Sprite::RECT)
        {
            EXPECT_EQ(image.CountLit() == 31 * 31, filled);
            EXPECT_EQ(PixelIs(image, 32, 32, kWhite), filled) << "the middle";
            // Filling leaves out the pixels on the right and top edges, lines take them.
            const int right = filled ? 46 : 47;
            EXPECT_TRUE(PixelIs(image, 16, 32, kWhite)) << "left edge";
            EXPECT_TRUE(PixelIs(image, right, 32, kWhite)) << "right edge";
            EXPECT_TRUE(PixelIs(image, 32, 16, kWhite)) << "bottom edge";
            // A strip through the four corners leaves the edge from the last back to the first.
            EXPECT_EQ(PixelIs(image, 32, right, kWhite), c.mode != Renderer::LINE) << "top edge";
            EXPECT_TRUE(PixelIs(image, 15, 32, kBlack));
            EXPECT_TRUE(PixelIs(image, 32, 48, kBlack));
        }
        else if (c.shape == Sprite::CIRCLE)
        {
            if (filled)
            {
                EXPECT_NEAR(image.CountLit(), 749, 30) << "the 30-gon's area";
            }
            EXPECT_EQ(PixelIs(image, 32, 32, kWhite), filled) << "the middle";
            EXPECT_TRUE(PixelIs(image, 17, 17, kBlack)) << "outside, by the box's corner";
            EXPECT_GT(image.CountLitIn(16, 31, 17, 33), 0) << "by the leftmost point";
            // The edge from the last vertex (-12 degrees) back to the first (0 degrees).
            EXPECT_EQ(image.CountLitIn(46, 29, 48, 30) > 0, c.mode != Renderer::LINE);
        }
        else
        {
            EXPECT_EQ(image.CountLit(), 0) << "no other shape draws";
        }
    }
}

// The tint multiplies the texture, placed by the Transform.
TEST_F(RenderGL, SpriteTintMultipliesItsTexture)
{
    SpriteObject drawn({8.0f, -8.0f}, {32.0f, 32.0f},
                       R"({"textureDir": "Tests/Render/Fixtures/Checker.hvt", "tint": [0.5, 1.0, 1.0, 1.0]})");
    ASSERT_NE(drawn.sprite->textureSource, nullptr);
    drawn.sprite->Draw();
    Read();
    // Covering x 24 .. 55 and y 8 .. 39; the checker is red, green over blue, white.
    EXPECT_TRUE(PixelIs(image, 32, 32, glm::u8vec4(128, 0, 0, 255)));
    EXPECT_TRUE(PixelIs(image, 48, 32, kGreen));
    EXPECT_TRUE(PixelIs(image, 32, 16, kBlue));
    EXPECT_TRUE(PixelIs(image, 48, 16, glm::u8vec4(128, 255, 255, 255)));
    EXPECT_TRUE(PixelIs(image, 20, 24, kBlack));
    EXPECT_TRUE(PixelIs(image, 40, 44, kBlack));
    EXPECT_EQ(image.CountLit(), 32 * 32);

    // Written directly, as the game fades a sprite: half alpha over the black.
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawn.sprite->tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    drawn.sprite->Draw();
    Read();
    EXPECT_TRUE(PixelIs(image, 48, 16, glm::u8vec4(128, 128, 128, 255)));
    EXPECT_TRUE(PixelIs(image, 48, 32, glm::u8vec4(0, 128, 0, 255)));
}

// Every cell of a 4 x 2 sheet, with the test's shader and with the game's own.
TEST_F(RenderGL, SpriteShowsOneCellOfItsSheet)
{
    for (const char* shaderDir : {"", "Assets/Shaders/Default.hvs"})
    {
        SCOPED_TRACE(shaderDir);
        SpriteObject drawn({0.0f, 0.0f}, {64.0f, 64.0f},
                           std::string(R"({"textureDir": "Tests/Render/Fixtures/Sheet4x2.hvt", "shaderDir": ")") +
                               shaderDir + "\"}");
        ASSERT_NE(drawn.sprite->textureSource, nullptr);
        EXPECT_EQ(drawn.sprite->shaderDir, shaderDir);
        for (unsigned frame = 0; frame < 8; ++frame)
        {
            Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawn.sprite->SetFrame(frame);
            drawn.sprite->Draw();
            Read();
            for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {32, 32}, {0, 63}})
                EXPECT_TRUE(PixelIs(image, x, y, kSheet[frame])) << "frame " << frame << " at " << x << ", " << y;
        }

        // Past the last cell: the last one, with the warning.
        LogCapture capture(1);
        drawn.sprite->SetFrame(9);
        EXPECT_NE(capture.Text().find("This sprite tried to show frame 9 where there are 8 frames."),
                  std::string::npos);
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn.sprite->Draw();
        Read();
        EXPECT_TRUE(PixelIs(image, 32, 32, kSheet[7]));

        // A frame written past the grid is drawn as asked: below the image, the clamped border.
        drawn.sprite->currentFrame = 8;
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn.sprite->Draw();
        EXPECT_EQ(Read().CountLit(), 0);
    }
}

// A sprite whose texture or shader cannot be had draws white with the defaults.
TEST_F(RenderGL, SpriteWithoutItsResourcesDrawsWithTheDefaults)
{
    const char* cases[] = {
        R"({"textureDir": "Tests/Render/Fixtures/MissingImage.hvt", "shaderDir": "Tests/Render/Fixtures/BadCompile.hvs"})",
        R"({"textureDir": "Tests/Render/Fixtures/Nothing.hvt", "shaderDir": "Tests/Render/Fixtures/Nothing.hvs"})",
        R"({"textureDir": "", "shaderDir": ""})",
    };
    for (const char* json : cases)
    {
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SpriteObject drawn({0.0f, 0.0f}, {32.0f, 32.0f}, json);
        EXPECT_EQ(drawn.sprite->textureSource, nullptr) << json;
        EXPECT_EQ(drawn.sprite->shader, nullptr) << json;
        drawn.sprite->tint = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
        drawn.sprite->Draw();
        Read();
        EXPECT_TRUE(PixelIs(image, 32, 32, kGreen)) << json;
        EXPECT_EQ(image.CountLit(), 32 * 32) << json;
    }
}

// The default texture source is shown whole, whatever cell the shader was given last.
TEST_F(RenderGL, SpriteWithoutATextureShowsTheWholeDefaultAfterASheet)
{
    SpriteObject sheet({0.0f, 0.0f}, {8.0f, 8.0f}, R"({"textureDir": "Tests/Render/Fixtures/Sheet4x2.hvt"})");
    sheet.sprite->SetFrame(5);
    sheet.sprite->Draw();
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Renderer::defaultTextureSource =
        ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Checker.hvt");
    SpriteObject plain({0.0f, 0.0f}, {64.0f, 64.0f});
    plain.sprite->Draw();
    Read();
    EXPECT_TRUE(PixelIs(image, 16, 48, kRed));
    EXPECT_TRUE(PixelIs(image, 48, 48, kGreen));
    EXPECT_TRUE(PixelIs(image, 16, 16, kBlue));
    EXPECT_TRUE(PixelIs(image, 48, 16, kWhite));
}

// A texture source with 0 columns: the whole image, reported once.
TEST_F(RenderGL, SpriteWithAnEmptyGridShowsTheWholeImage)
{
    SpriteObject drawn({0.0f, 0.0f}, {64.0f, 64.0f}, R"({"textureDir": "Tests/Render/Fixtures/NoCells.hvt"})");
    ASSERT_NE(drawn.sprite->textureSource, nullptr);
    EXPECT_EQ(drawn.sprite->textureSource->columns, 0u);
    LogCapture capture(1);
    for (int frame = 0; frame < 3; ++frame)
        drawn.sprite->Draw();
    const std::string log = capture.Text();
    const std::string error = "has a grid of 0 columns and 2 rows; the sprite shows the whole image.";
    ASSERT_NE(log.find(error), std::string::npos) << log;
    EXPECT_EQ(log.find(error, log.find(error) + 1), std::string::npos) << "once, not every frame";
    Read();
    EXPECT_TRUE(PixelIs(image, 16, 48, kRed));
    EXPECT_TRUE(PixelIs(image, 48, 16, kWhite));
}

// The sprite's box in green, the velocity as a wide white line, the colliders' outlines in white.
TEST_F(RenderGL, DebugDrawingOutlinesSpritesVelocitiesAndColliders)
{
    SpriteObject drawn({0.0f, 0.0f}, {31.0f, 31.0f}, R"({"textureDir": "Tests/Render/Fixtures/Sheet4x2.hvt"})");
    drawn.sprite->SetFrame(5);
    drawn.sprite->DebugDraw();
    Read();
    const glm::u8vec4 outline(26, 255, 26, 255);
    for (auto [x, y] : {std::pair{16, 32}, {47, 32}, {32, 16}, {32, 47}})
        EXPECT_TRUE(PixelIs(image, x, y, outline)) << x << ", " << y;
    EXPECT_TRUE(PixelIs(image, 32, 32, kBlack));
    drawn.object.RemoveComponent(drawn.sprite);

    // A quarter of a second of (40, 0) from (-10, 5.5): to x = 0, five pixels wide.
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawn.transform->SetTranslation({-10.0f, 5.5f});
    auto* physics = new Physics();
    physics->velocity = {40.0f, 0.0f};
    drawn.object.AddComponent(physics);
    physics->Init();
    physics->DebugDraw();
    Read();
    for (auto [x, y] : {std::pair{23, 37}, {27, 37}, {31, 37}, {27, 35}, {27, 39}})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << x << ", " << y;
    for (auto [x, y] : {std::pair{20, 37}, {34, 37}, {27, 41}, {27, 33}})
        EXPECT_TRUE(PixelIs(image, x, y, kBlack)) << x << ", " << y;
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);

    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CircleCollider circle({0.5f, 0.5f}, 10.0f);
    circle.DebugDraw();
    Read();
    EXPECT_TRUE(PixelIs(image, 42, 32, kWhite)) << "the rightmost point";
    EXPECT_GT(image.CountLitIn(21, 31, 23, 33), 0) << "by the leftmost point";
    EXPECT_TRUE(PixelIs(image, 32, 32, kBlack));
    EXPECT_LT(image.CountLit(), 100) << "an outline";

    // The rectangle's outline lies in front of a sprite drawn before it.
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SpriteObject cover({0.0f, 0.0f}, {64.0f, 64.0f}, R"({"tint": [0.0, 0.0, 1.0, 1.0]})");
    cover.transform->SetZPos(50.0f);
    cover.sprite->Draw();
    RectCollider rect({0.0f, 0.0f}, {21.0f, 11.0f});
    rect.DebugDraw();
    Read();
    for (auto [x, y] : {std::pair{21, 32}, {42, 32}, {32, 26}, {32, 37}})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << x << ", " << y;
    EXPECT_TRUE(PixelIs(image, 32, 32, kBlue));
    GLboolean clamped = GL_TRUE;
    glGetBooleanv(GL_DEPTH_CLAMP, &clamped);
    EXPECT_FALSE(clamped) << "depth clamping is only for the outline";
}
