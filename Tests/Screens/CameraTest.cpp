#include "ScreenFixture.h"

#include "Camera.h"
#include "Event.h"
#include "ViewportView.h"

#include <cmath>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
class CameraFixture : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        space = MakeSpace("Board");
        object = new GameObject("Camera");
        object->AddComponent(new Transform({1.0f, -0.5f}, {1.0f, 1.0f}, 0.0f, 0.0f));
        camera = new Camera();
        camera->zoomInEvents = {"BossEntered"};
        camera->zoomOutEvents = {"BossLeft"};
        camera->shakeEvents = {"Rumble"};
        object->AddComponent(camera);
        space->AddObject(object);
        Frame(0.0f);
    }

    void Send(HalvernObject* target, const std::string& name) { EventSystem::Send(target, new NamedEvent(name)); }

    glm::vec2 Offset() const { return space->sceneView->cameraPosition - glm::vec2(1.0f, -0.5f); }

    Space* space = nullptr;
    GameObject* object = nullptr;
    Camera* camera = nullptr;
};
} // namespace

// Zoom events ease over half a second with an ease-out cubic, from wherever the
// zoom stands; the view follows.
TEST_F(CameraFixture, ZoomEventsEaseOverHalfASecondFromWhereTheZoomStands)
{
    const struct
    {
        const char* what;
        bool toObject;  // else to the space
        float firstFor; // seconds of the zoom-in before the zoom-out (negative: no zoom-out)
        float after;    // seconds after the last event
        float zoom;
    } cases[] = {
        // 1 + 0.03 x (1 - 0.5^3)
        {"a quarter second in", false, -1.0f, 0.25f, 1.02625f},
        {"half a second in", true, -1.0f, 0.5f, 1.03f},
        {"long after", false, -1.0f, 2.0f, 1.03f},
        // From 1.02625 back toward 1: 1.02625 - 0.02625 x 0.875
        {"out a quarter second after a quarter in", true, 0.25f, 0.25f, 1.00328125f},
        {"out half a second after a quarter in", false, 0.25f, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Send(c.toObject ? static_cast<HalvernObject*>(object) : space, "BossEntered");
        if (c.firstFor >= 0.0f)
        {
            Frame(c.firstFor);
            Send(c.toObject ? static_cast<HalvernObject*>(object) : space, "BossLeft");
        }
        Frame(c.after);
        EXPECT_NEAR(camera->zoom, c.zoom, 1e-5f);
        EXPECT_FLOAT_EQ(space->sceneView->cameraZoom, camera->zoom);
        // Back to rest for the next case.
        Send(space, "BossLeft");
        Frame(1.0f);
        ASSERT_FLOAT_EQ(camera->zoom, 1.0f);
    }
}

// At rest the ease has no length: the zoom is its target from the first update on,
// whatever the data said, with no division by zero on the way.
TEST_F(CameraFixture, AtRestTheZoomIsItsTargetWhateverTheDataGave)
{
    camera->zoom = 1.4f;
    Frame(1.0f / 60.0f);
    EXPECT_EQ(camera->zoom, 1.0f);
    EXPECT_EQ(space->sceneView->cameraZoom, 1.0f);
}

TEST_F(CameraFixture, TheVignetteClosesInAsTheViewZoomsAndTheAberrationFollowsTheShake)
{
    const struct
    {
        float zoom, radius;
    } cases[] = {
        {0.9f, 1.5f}, {1.0f, 1.5f}, {1.03f, 0.9998f}, {16.0f / 15.0f, 0.9f}, {1.2f, 0.9f},
    };
    for (const auto& c : cases)
    {
        camera->zoom = c.zoom;
        EXPECT_NEAR(camera->VignetteRadius(), c.radius, 1e-4f) << c.zoom;
    }
    for (float shake : {0.0f, 0.1f, 0.5f})
    {
        camera->shake = shake;
        EXPECT_FLOAT_EQ(camera->ChromaticOffset(), 0.06f * shake);
    }
}

// A shake is set, not added; the view is thrown log2(1 + shake) world units in a
// new direction each frame while the shake falls by 0.5 a second, and sits
// exactly on the object once it is gone.
TEST_F(CameraFixture, AShakeIsSetNotAddedAndDiesAwayInNewDirections)
{
    EventSystem::Send(space, new CameraShake("CameraShake", 5.0f));
    EXPECT_FLOAT_EQ(camera->shake, 0.5f);
    Send(object, "Rumble");
    EXPECT_FLOAT_EQ(camera->shake, 0.1f);
    EventSystem::Send(space, new CameraShake("CameraShake", 2.0f));
    EXPECT_FLOAT_EQ(camera->shake, 0.2f);
    Send(space, "Rumble");
    EXPECT_FLOAT_EQ(camera->shake, 0.1f);

    const float dt = 0.05f;
    float shake = 0.1f;
    glm::vec2 previous(0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(dt);
        shake -= dt * 0.5f;
        const glm::vec2 offset = Offset();
        EXPECT_NEAR(glm::length(offset), std::log2(1.0f + shake), 1e-5f) << frame;
        EXPECT_NE(offset, previous);
        previous = offset;
    }
    Frame(dt + 0.01f);
    EXPECT_EQ(camera->shake, 0.0f) << "0.2 s after a shake of 0.1";
    EXPECT_EQ(space->sceneView->cameraPosition, glm::vec2(1.0f, -0.5f));
}

// The generator steps once a frame, shaking or not, and a copy of the camera carries
// its generator along, so it draws the same directions.
TEST_F(CameraFixture, AValueIsDrawnEveryFrameAndACopyDrawsTheSameSequence)
{
    std::unique_ptr<Camera> copy(static_cast<Camera*>(camera->Clone()));
    Random expected = *camera->random;
    for (int frame = 0; frame < 5; ++frame)
        Frame(1.0f / 60.0f);
    for (int i = 0; i < 5; ++i)
        expected.Next();
    EXPECT_EQ(camera->random->x, expected.x);
    EXPECT_EQ(camera->random->y, expected.y);

    Random fromCopy = *copy->random;
    for (int i = 0; i < 5; ++i)
        fromCopy.Next();
    EXPECT_EQ(fromCopy.y, camera->random->y);
}

TEST_F(CameraFixture, WithoutATransformInitThrows)
{
    auto* bare = new GameObject("Bare");
    bare->AddComponent(new Camera());
    space->AddObject(bare);
    EXPECT_THROW(Frame(0.0f), std::exception);
}
