// The battlefield grid as the player sees it: the game's own node archetype drawn
// through the main space's pipeline onto the window.
#include "Archetypes.h"
#include "Battlefield.h"
#include "ComponentFactory.h"
#include "Engine.h"
#include "GameObject.h"
#include "RegisterGameComponents.h"
#include "RenderGL.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "UnitNode.h"

#include <cstdio>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

// 96 pixels to the world unit: the view is 10 units across.
constexpr int kWidth = 960;
// At 96 pixels to the unit the view is 5.625 units high.
constexpr int kHeight = 540;

// Brings up the window, the component types, the archetypes and the space manager for each test,
// and keeps the last image read so that a failure can be looked at.
class BattlefieldGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine only borrows the window, which is a member of this fixture; TearDown sets the
        // pointer back to null before the member is destroyed.
        Engine::GetInstance()->window = &window;
        window.decorated = true;
        window.width = kWidth;
        window.height = kHeight;
        window.Init();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Renderer::glLoaded);
        ComponentFactory::GetInstance()->Load();
        // The game's component types are registered before the archetype list is parsed and the
        // spaces start.
        RegisterGameComponents();
        Archetypes::GetInstance()->listFile.ParseFile();
        manager->Init();
    }

    void TearDown() override
    {
        // The width stays 0 until ReadWindow has run, so a failure before that writes no picture.
        if (HasFailure() && image.width > 0)
        {
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            const std::string path = image.WritePng(std::string(info->test_suite_name()) + "." + info->name());
            std::printf("The last image read is in %s\n", path.c_str());
        }
        manager->Shutdown();
        Archetypes::GetInstance()->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        ComponentFactory::GetInstance()->Unload();
        // Comes after the other shutdowns, so that any OpenGL call they make still has a context.
        window.Shutdown();
        Engine::GetInstance()->window = nullptr;
    }

    // Passes no time, so the picture depends only on the state the test has set.
    void Frame()
    {
        manager->Update(0.0f);
        manager->Draw();
    }

    void ReadWindow()
    {
        image.width = window.framebufferWidth;
        image.height = window.framebufferHeight;
        // 960 x 540 pixels at 4 bytes each make 2073600 bytes. The cast comes first so that the
        // product is computed as size_t.
        image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The back buffer holds the frame only until the buffers are swapped, so this is called
        // straight after Frame().
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        HV_CHECK_GL();
    }

    // The mean colour of the node's frame: a band just inside its edges.
    glm::vec3 FrameColour(glm::vec2 centre) const
    {
        // World origin is pixel (480, 270), and y grows upwards as in glReadPixels. For a node at
        // (0, 0) the box runs from x 441 to 518 and y 217 to 322.
        const int left = static_cast<int>(kWidth / 2 + (centre.x - 0.4f) * 96.0f);
        const int right = static_cast<int>(kWidth / 2 + (centre.x + 0.4f) * 96.0f);
        const int bottom = static_cast<int>(kHeight / 2 + (centre.y - 0.55f) * 96.0f);
        const int top = static_cast<int>(kHeight / 2 + (centre.y + 0.55f) * 96.0f);
        glm::vec3 sum(0.0f);
        int count = 0;
        // The left band: for that node, columns 443 to 445 and rows 229 to 309. Leaving out 12
        // rows at each end keeps the corners out of the mean.
        for (int y = bottom + 12; y < top - 12; ++y)
            for (int x = left + 2; x < left + 5; ++x)
            {
                sum += glm::vec3(glm::u8vec3(image.At(x, y)));
                ++count;
            }
        // The right band, columns 513 to 515 in the same example. Together the two bands give 486
        // pixels.
        for (int y = bottom + 12; y < top - 12; ++y)
            for (int x = right - 5; x < right - 2; ++x)
            {
                sum += glm::vec3(glm::u8vec3(image.At(x, y)));
                ++count;
            }
        return sum / static_cast<float>(count);
    }

    Window window{"Quennary"};
    SpaceManager* manager = SpaceManager::GetInstance();
    Image image;
};

TEST_F(BattlefieldGL, EveryNodeIsDrawnWhereTheGridPutsItInItsTint)
{
    Space* space = manager->CreateSpace(SpaceRequest{"MainSpace", "", nullptr, SpacePlacement::Front});
    space->Update(0.0f);
    auto* object = new GameObject("Battlefield");
    auto* field = new Battlefield();
    object->AddComponent(field);
    space->AddObject(object);
    Frame();
    // Fatal, since the lookups below need the rows of nodes to exist; they are counted only after
    // a frame has run.
    ASSERT_EQ(field->playerNodes.size(), 3u);
    // One node on each side is changed, at different places, so a swap of sides, rows or columns
    // would show. The last argument selects the player's side.
    field->GetNodeObject(1, 2, true)->GetComponent<UnitNode>()->Desolate();
    field->GetNodeObject(0, 0, false)->GetComponent<UnitNode>()->sprite->tint = UnitNode::kValidTint;
    // A second frame is needed for the new tints to reach the picture.
    Frame();
    ReadWindow();

    for (const bool player : {true, false})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // Channels are means from 0 to 255. The expected place comes from the field
                // itself, so the test compares the drawing with the grid's own positions.
                const glm::vec3 colour = FrameColour(field->NodePosition(r, c, player));
                const std::string where = (player ? "player (" : "enemy (") + std::to_string(r) + ", " +
                                          std::to_string(c) + ") " + std::to_string(colour.r) + " " +
                                          std::to_string(colour.g) + " " + std::to_string(colour.b);
                if (player && r == 1 && c == 2)
                {
                    // A ratio and not an exact colour, because the post effect shifts the channels
                    // slightly at the edges.
                    EXPECT_GT(colour.r, 3.0f * colour.g) << where << " magenta";
                    EXPECT_GT(colour.b, 3.0f * colour.g) << where << " magenta";
                }
                else if (!player && r == 0 && c == 0)
                {
                    EXPECT_GT(colour.g, 3.0f * colour.r) << where << " green";
                    EXPECT_GT(colour.g, 3.0f * colour.b) << where << " green";
                }
                else
                {
                    // White, bright on the black clear (the post effect fringes the top row a little).
                    EXPECT_GT(glm::min(colour.r, glm::min(colour.g, colour.b)), 80.0f) << where << " white";
                }
            }
    // Nothing is drawn across the centre line between the two sides.
    EXPECT_EQ(image.CountLitIn(kWidth / 2 - 4, 0, kWidth / 2 + 4, kHeight - 1), 0);
}

} // namespace
