#pragma once

#include "ComponentFactory.h"
#include "DriverDraws.h"
#include "Engine.h"
#include "GameObject.h"
#include "RenderGL.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "Transform.h"

#include <cstdio>
#include <functional>
#include <string>

namespace Halvern::Testing
{

using Rgb = glm::ivec3;

inline const Rgb kRedRgb(255, 0, 0), kGreenRgb(0, 255, 0), kBlackRgb(0), kWhiteRgb(255);

// Every channel within the tolerance.
inline testing::AssertionResult RgbIs(const Image& image, int x, int y, Rgb expected, int tolerance = 2)
{
    const Rgb actual(glm::u8vec3(image.At(x, y)));
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Rgb(tolerance))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << actual.r << ", " << actual.g
                                       << ", " << actual.b << "), expected (" << expected.r << ", " << expected.g
                                       << ", " << expected.b << ")";
}

// The engine's own window (decorated, at the size the case asks for), the real
// assets, the component factory and the space manager, drawing spaces and
// compositing them onto the window. A failing case leaves the last image it
// read as a PNG.
class SpaceGL : public testing::Test
{
protected:
    void SetUp() override
    {
        Engine::GetInstance()->window = &window;
        window.decorated = true;
        window.width = windowWidth;
        window.height = windowHeight;
        window.Init();
        ASSERT_TRUE(Renderer::glLoaded);
        ASSERT_EQ(window.framebufferWidth, windowWidth);
        ASSERT_EQ(window.framebufferHeight, windowHeight);
        ComponentFactory::GetInstance()->Load();
        manager->Init();
    }

    void TearDown() override
    {
        if (HasFailure() && image.width > 0)
        {
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            const std::string path = image.WritePng(std::string(info->test_suite_name()) + "." + info->name());
            std::printf("The last image read is in %s\n", path.c_str());
        }
        manager->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        window.Shutdown();
        Engine::GetInstance()->window = nullptr;
        Engine::GetInstance()->debug = false;
    }

    // Created in front and started on its first state (empty unless named).
    Space* MakeSpace(const std::string& name, const std::string& file = "")
    {
        Space* space = manager->CreateSpace(SpaceRequest{name, file, nullptr, SpacePlacement::Front});
        space->Update(0.0f);
        return space;
    }

    // A rectangle sprite of the tint at a world position and size, drawn in front
    // of larger z; active from the space's next update.
    GameObject* AddRect(Space* space, glm::vec2 at, glm::vec2 size, glm::vec4 tint, float z = 0.0f,
                        const std::string& texture = "")
    {
        auto* object = new GameObject("Rect");
        object->AddComponent(new Transform(at, size, 0.0f, z));
        auto* sprite = new Sprite(texture);
        sprite->tint = tint;
        object->AddComponent(sprite);
        space->AddObject(object);
        return object;
    }

    // One frame of the spaces as the engine runs it: update, draw, composite.
    void Frame()
    {
        manager->Update(0.0f);
        manager->Draw();
        if (Engine::GetInstance()->debug)
            manager->DebugDraw();
    }

    const Image& ReadFramebuffer(unsigned framebuffer, int width, int height)
    {
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (framebuffer == 0)
            glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        HV_CHECK_GL();
        return image;
    }
    // What the composite left on the window.
    const Image& ReadWindow() { return ReadFramebuffer(0, window.framebufferWidth, window.framebufferHeight); }
    // A space's target.
    const Image& ReadView(const ViewportView* view)
    {
        return ReadFramebuffer(view->framebuffer, view->pixelWidth, view->pixelHeight);
    }

    // A frame drawn one draw at a time (0), then batched (1); prepare runs
    // before each. What the scene and the window showed, and the draws that
    // reached the driver.
    struct BothWays
    {
        Image scene[2], shown[2];
        int draws[2] = {};
    };
    BothWays FrameBothWays(
        Space* space, const std::function<void()>& prepare = [] {})
    {
        BothWays both;
        for (int batched = 0; batched < 2; ++batched)
        {
            prepare();
            Renderer::batching = batched == 1;
            const DriverDraws counted;
            Frame();
            both.draws[batched] = DriverDraws::count;
            both.scene[batched] = ReadView(space->sceneView);
            both.shown[batched] = ReadWindow();
        }
        Renderer::batching = true;
        return both;
    }
    // The same pixels both ways, in far fewer draws batched.
    void ExpectTheSamePixelsInFewerDraws(const BothWays& both)
    {
        EXPECT_EQ(both.scene[0].CountDiffering(both.scene[1]), 0) << "scene pixels that differ";
        EXPECT_EQ(both.shown[0].CountDiffering(both.shown[1]), 0) << "window pixels that differ";
        if (both.scene[0].CountDiffering(both.scene[1]) != 0)
            image = both.scene[1];
        EXPECT_LT(both.draws[1] * 3, both.draws[0]) << both.draws[1] << " batched draws against " << both.draws[0];
    }

    int windowWidth = 640;
    int windowHeight = 360;
    Window window{"Quennary"};
    SpaceManager* manager = SpaceManager::GetInstance();
    Image image;
};

} // namespace Halvern::Testing
