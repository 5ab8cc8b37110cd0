#pragma once

#include "../Spaces/SpaceFixture.h"

#include "InputManager.h"
#include "RegisterGameComponents.h"
#include "Transitioner.h"

#include <GLFW/glfw3.h>
#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

namespace Halvern::Testing
{

// The headless spaces with the game's components registered, working in
// Tests/Screens/Fixtures, and the mouse driven through the InputManager's own
// callbacks. Without a window a window pixel is its own world point.
class ScreenTest : public SpaceTest
{
protected:
    void SetUp() override
    {
        SpaceTest::SetUp();
        RegisterGameComponents();
        std::filesystem::current_path(Root() / "Tests/Screens/Fixtures");
    }
    void TearDown() override
    {
        SpaceTest::TearDown();
        ComponentFactory::GetInstance()->Unload();
        for (KeyState& state : InputManager::keyStates)
            state = KeyState();
    }

    // The cursor moves there; hover changes reach the objects at the next frame.
    static void PointAt(float x, float y)
    {
        InputManager::cursorX = x;
        InputManager::cursorY = y;
    }
    // The window pixel that the space maps to the world point (itself while there is no window).
    static glm::vec2 PixelOf(const Space* space, glm::vec2 world)
    {
        const glm::vec2 origin = space->WindowToWorld({0.0f, 0.0f});
        const glm::vec2 acrossX = space->WindowToWorld({1.0f, 0.0f}) - origin;
        const glm::vec2 acrossY = space->WindowToWorld({0.0f, 1.0f}) - origin;
        return glm::inverse(glm::mat2(acrossX, acrossY)) * (world - origin);
    }
    static void Press(int button = 0) { InputManager::OnMouseButton(nullptr, button, GLFW_PRESS, 0); }
    static void Release(int button = 0) { InputManager::OnMouseButton(nullptr, button, GLFW_RELEASE, 0); }

    // One frame in the loop's order: the spaces (hover first), the key table, the fades.
    void Frame(float dt = 1.0f / 60.0f)
    {
        manager->Update(dt);
        InputManager::GetInstance()->Update(dt);
        Transitioner::GetInstance()->Update(dt);
    }

    // An object at `at`, 2 x 1 units, that blocks the mouse, carrying the component;
    // it takes part from the next frame on.
    GameObject* Button(Space* space, const std::string& name, glm::vec2 at, Component* component)
    {
        auto* object = new GameObject(name);
        object->AddComponent(new Transform(at, {2.0f, 1.0f}, 0.0f, 0.0f));
        auto* reactive = new Reactive();
        reactive->blocksEvents = true;
        object->AddComponent(reactive);
        object->AddComponent(component);
        space->AddObject(object);
        return object;
    }
};

} // namespace Halvern::Testing
