#pragma once

#include "EventSystem.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Transitioner.h"
#include "UILerpManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Halvern::Testing
{

// Spaces without a window or OpenGL, driven by frames in the engine's order of
// the systems that keep time: event queue, spaces, fades, UI lerps.
class TimingFixture : public testing::Test
{
protected:
    void SetUp() override { std::filesystem::current_path(start / "Tests/Timing/Fixtures"); }

    // The space manager still owns what is left; its shutdown deletes it. Back where the case began.
    void TearDown() override
    {
        SpaceManager::GetInstance()->Shutdown();
        Transitioner::GetInstance()->Shutdown();
        EventSystem::GetInstance()->Shutdown();
        std::filesystem::current_path(start);
    }

    const std::filesystem::path start = std::filesystem::current_path();

    // A space made at once, placed in front, that has already started its empty first
    // game state (whose start clears the space's objects).
    static Space* MakeSpace(const std::string& name)
    {
        Space* space = SpaceManager::GetInstance()->CreateSpace(SpaceRequest{name, "", nullptr, SpacePlacement::Front});
        space->Update(0.0f);
        return space;
    }

    // A new object of the space, active from the space's next update.
    static GameObject* AddObject(Space* space, const std::string& name)
    {
        GameObject* object = new GameObject(name);
        space->AddObject(object);
        return object;
    }

    static void Frame(float dt)
    {
        EventSystem::GetInstance()->Update(dt);
        SpaceManager::GetInstance()->Update(dt);
        Transitioner::GetInstance()->Update(dt);
        UILerpManager::GetInstance()->Update(dt);
    }

    static const std::vector<Transitioner::Transition>& Transitions()
    {
        return Transitioner::GetInstance()->GetTransitions();
    }
};

} // namespace Halvern::Testing
