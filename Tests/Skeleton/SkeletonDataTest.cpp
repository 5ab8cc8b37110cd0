// Skeleton data as the resource manager hands it out: shared, read at 1/100
// scale, and every failure of its files an exception with nothing left behind.

#include "SkeletonFixture.h"

#include "Capture.h"
#include "Mesh.h"
#include "SkeletonAnim.h"
#include "SkeletonData.h"
#include "TextureSource.h"
#include "Transform.h"

#include <stdexcept>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Counts overlapping matches too, because the search resumes one character after the last match
// began: "aa" occurs twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The caller must add the object to a space and update it before reading the component's
// `skeleton`.
GameObject* ShipObject(const std::string& name, const std::string& path = kShip)
{
    auto* object = new GameObject(name);
    object->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f));
    auto* anim = new SkeletonAnim();
    anim->skeletonPath = path;
    object->AddComponent(anim);
    return object;
}
} // namespace

TEST_F(SkeletonTest, TwoSkeletonsOfOnePathShareTheDataReadOnceAtOneHundredthScale)
{
    // The capture has to be open before the update below, since the counts further down rely on
    // the load messages that the update produces.
    LogCapture log;
    Space* space = MakeSpace();
    GameObject* a = ShipObject("A");
    GameObject* b = ShipObject("B");
    space->AddObject(a);
    space->AddObject(b);
    // A zero step lets the components start, and so create their skeletons, without advancing any
    // animation.
    space->Update(0.0f);
    Skeleton* first = a->GetComponent<SkeletonAnim>()->skeleton;
    Skeleton* second = b->GetComponent<SkeletonAnim>()->skeleton;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    // This is a third request for the same path, made before the log text is taken, so the counts
    // of 1 below cover it as well as the two components.
    auto* data = ResourceManager::GetInstance()->Get<SkeletonData>(kShip);
    EXPECT_EQ(first->skeletonData, data->skeletonData);
    EXPECT_EQ(second->skeletonData, data->skeletonData);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "Attempting to load an atlas \"Assets/Skeletons/Ship/Ship.atlas\"."), 1) << text;
    EXPECT_EQ(Count(text, "Attemping to read the skeleton from the skeleton file \"Assets/Skeletons/Ship/Ship.json\"."),
              1);
    // The data is shared but the rig is not: each component builds its own, hence 2 here against 1
    // for the file reads.
    EXPECT_EQ(Count(text, "Creating a skeleton rig"), 2);
    // Each object hears its own skeleton.
    EXPECT_EQ(first->subscribers, std::vector<GameObject*>{a});

    // The export places the left wing at (-15.62, 19.79) and makes the ship 343.75 wide.
    spBoneData* wing = spSkeletonData_findBone(data->skeletonData, "wing_left");
    ASSERT_NE(wing, nullptr);
    // -15.62 * 0.01 = -0.1562; the width below scales the same way, 343.75 to 3.4375.
    EXPECT_FLOAT_EQ(wing->x, -0.1562f);
    EXPECT_FLOAT_EQ(wing->y, 0.1979f);
    EXPECT_FLOAT_EQ(data->skeletonData->width, 3.4375f);
    // The page is the resource manager's texture, its size the image's.
    spAtlasPage* page = data->atlas->pages;
    ASSERT_NE(page->rendererObject, nullptr);
    auto* texture = ResourceManager::GetInstance()->Get<Texture>("Assets/Skeletons/Ship/Ship.png");
    // Compares addresses, so an equal copy of the image loaded separately would fail.
    EXPECT_EQ(static_cast<TextureSource*>(page->rendererObject)->diffuse, texture);
    EXPECT_EQ(page->width, texture->width);
}

// Each broken file makes Load throw its text after logging it; the resource
// is not cached, so the next request tries again. Run under ASan: nothing leaks,
// the page texture hook's own exception included.
TEST_F(SkeletonTest, BrokenFilesThrowTheirTextAndLeaveNothing)
{
    // The atlas itself is well formed and only its page image is absent. The page name is resolved
    // against the atlas's own folder, so the error names "Bad/Missing.png".
    const std::string atlas =
        Write("Bad/Ship.atlas", "Missing.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\n"
                                "repeat: none\nhull\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n"
                                "  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
    const std::string goodAtlas = "Assets/Skeletons/Ship/Ship.atlas";
    // Well-formed JSON with a number where the bone's name belongs, so it is the content that gets
    // rejected, not the syntax.
    const std::string json = Write("Bad/Broken.json", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": 1}]})");
    const struct
    {
        const char* name;
        std::string atlas, skeleton;
        std::string thrown; // the start of the exception's text
        std::string logged;
    } cases[] = {
        {"no atlas", "Bad/None.atlas", "Assets/Skeletons/Ship/Ship.json", "Failed to load the atlas for Spine file.",
         "Failed to find the atlas for \"Bad/None.atlas\"."},
        {"missing page image", atlas, "Assets/Skeletons/Ship/Ship.json", "Failed to open \"Bad/Missing.png\".",
         "Failed to open \"Bad/Missing.png\"."},
        {"rejected skeleton", goodAtlas, json,
         "Failed to load from the skeleton: ", "Failed to load from the skeleton: "},
        {"no skeleton file", goodAtlas, "Bad/None.json",
         "Failed to load from the skeleton: ", "Failed to load from the skeleton: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case name serves as both file name and top-level key, giving each case its own
        // resource path, so no case can be answered by another's cache entry.
        const std::string path = Write(std::string("Bad/") + c.name + ".skeleton",
                                       "{\"" + std::string(c.name) + "\": {\"atlasPath\": \"" + c.atlas +
                                           "\", \"skeletonPath\": \"" + c.skeleton + "\"}}");
        // The second attempt shows that the failure was not cached: a kept resource would be
        // returned without throwing and reach ADD_FAILURE.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // A fresh capture for each attempt, so the retry must log its message again.
            LogCapture log;
            try
            {
                ResourceManager::GetInstance()->Get<SkeletonData>(path);
                ADD_FAILURE() << "no exception";
            }
            catch (const std::runtime_error& e)
            {
                const std::string what = e.what();
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test.
                EXPECT_EQ(what.rfind(c.thrown, 0), 0u) << what;
                EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
                // The runtime's reason follows, logged as thrown.
                if (c.thrown.back() == ' ')
                {
                    // Only the texts ending in a space take this branch; they are prefixes to
                    // which a reason must have been added.
                    EXPECT_GT(what.size(), c.thrown.size());
                    EXPECT_NE(log.Text().find(what), std::string::npos) << log.Text();
                }
            }
        }
    }
}

TEST_F(SkeletonTest, ASkeletonIsNeverBuiltFromDataThatFailedToLoad)
{
    // Constructed directly instead of through the resource manager, so nothing has loaded it.
    SkeletonData data("Unloaded.skeleton");
    EXPECT_THROW(Skeleton(data.skeletonData, data.stateData), std::logic_error);
}

// A mesh of 300 vertices (600 world-vertex floats, past the 512 the buffer
// starts with) is drawn with every vertex and every index.
TEST_F(SkeletonTest, AMeshLongerThanTheBufferIsDrawnWhole)
{
    std::string vertices, uvs, triangles;
    constexpr int kColumns = 150; // two rows of 150 vertices
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < kColumns; ++k)
        {
            const std::string sep = vertices.empty() ? "" : ", ";
            // Vertex k of a row gets index row * 150 + k, at x = k and y = 0 or 50 before the
            // 1/100 scale.
            vertices += sep + std::to_string(k) + ".0, " + std::to_string(row * 50) + ".0";
            uvs += sep + std::to_string(k / 149.0) + ", " + std::to_string(row);
        }
    // Each of the 149 cells between neighbouring columns becomes two triangles, a b c and c d a.
    // The first cell gives 0, 1, 151 and 151, 150, 0.
    for (int k = 0; k + 1 < kColumns; ++k)
    {
        const int a = k, b = k + 1, c = kColumns + k + 1, d = kColumns + k;
        triangles += (triangles.empty() ? "" : ", ") + std::to_string(a) + ", " + std::to_string(b) + ", " +
                     std::to_string(c) + ", " + std::to_string(c) + ", " + std::to_string(d) + ", " + std::to_string(a);
    }
    // There are as many vertex numbers as uv numbers (600 each), which the runtime reads as plain
    // x, y pairs without bone weights. The attachment is called "flame" so that it finds its
    // region in the ship's atlas.
    const std::string json =
        Write("Long/Long.json", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
        "slots": [{"name": "band", "bone": "root", "attachment": "flame"}],
        "skins": [{"name": "default", "attachments": {"band": {"flame": {"type": "mesh", "uvs": [)" +
                                    uvs + R"(], "triangles": [)" + triangles + R"(], "vertices": [)" + vertices +
                                    R"(], "hull": 4, "width": 149.0, "height": 50.0}}}}], "animations": {}})");
    const std::string path =
        Write("Long/Long.skeleton", "{\"Long\": {\"atlasPath\": \"Assets/Skeletons/Ship/Ship.atlas\", "
                                    "\"skeletonPath\": \"" +
                                        json + "\"}}");
    auto* data = ResourceManager::GetInstance()->Get<SkeletonData>(path);
    Skeleton skeleton(data->skeletonData, data->stateData);
    skeleton.skeleton->x = 1.0f;
    // Must follow the change of x: the root bone takes the skeleton's position here, and the drawn
    // vertices come from the bones.
    spSkeleton_updateWorldTransform(skeleton.skeleton);
    skeleton.Draw(glm::vec4(1.0f));
    // Asserted, not just expected, because element 299 is read below.
    ASSERT_EQ(skeleton.meshes[0]->vertices.size(), 300u);
    EXPECT_EQ(skeleton.meshes[0]->indices.size(), 149u * 6u);
    // Vertex 299 is row 1, column 149: x = 1 + 149 * 0.01 = 2.49 and y = 50 * 0.01 = 0.5.
    EXPECT_FLOAT_EQ(skeleton.meshes[0]->vertices[299].position.x, 1.0f + 1.49f);
    EXPECT_FLOAT_EQ(skeleton.meshes[0]->vertices[299].position.y, 0.5f);
    // The last cell is k = 148 and its second triangle closes on a, so the final index is 148,
    // counted from a first vertex of 0.
    EXPECT_EQ(skeleton.meshes[0]->indices.back(), 0u + 148u);
}
