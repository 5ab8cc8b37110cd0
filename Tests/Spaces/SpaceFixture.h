#pragma once

#include "../Objects/TestComponents.h"

#include "ComponentFactory.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "Logger.h"
#include "Reactive.h"
#include "ResourceManager.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Halvern::Testing
{

using Strings = std::vector<std::string>;

// Writes down the mouse and space events sent to one target, as "<target> <event>"
// followed by the position for mouse events.
class Heard : public HalvernObject
{
public:
    Heard(HalvernObject* target, Strings& log) : HalvernObject(target->GetName()), log(log)
    {
        for (const char* button : {"MouseButtonPressed", "MouseButtonReleased"})
            EventSystem::Connect(target, this, button, &Heard::OnButton);
        for (const char* cursor : {"MouseEnter", "MouseHover", "MouseExit"})
            EventSystem::Connect(target, this, cursor, &Heard::OnCursor);
        for (const char* named : {"WindowFocused", "WindowUnfocused", "WindowIconified", "WindowResized"})
            EventSystem::Connect(target, this, named, &Heard::OnNamed);
    }

    void OnButton(const MouseButtonEvent* event)
    {
        log.push_back(name + " " + event->name + " " + At(event->position) + " " + std::to_string(event->button));
    }
    void OnCursor(const MouseCursorEvent* event)
    {
        log.push_back(name + " " + event->name + " " + At(event->position));
    }
    void OnNamed(const NamedEvent* event) { log.push_back(name + " " + event->name); }

    static std::string At(glm::vec2 p)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
        return text;
    }

    Strings& log;
};

// Spaces built headless: the real event system, component factory and space manager,
// no window and no OpenGL. Each test works in the fixture folder, whose
// Assets/GameStates holds the game states it reads, and leaves the factory and the
// call log empty.
class SpaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::current_path(Root() / "Tests/Spaces/Fixtures");
        Calls().clear();
        ComponentFactory::GetInstance()->Register<Recorder>();
        ComponentFactory::GetInstance()->Load();
        // Its relays stay connected for the process: a second Init would relay each event twice.
        static const bool connected = (manager->Init(), true);
        (void)connected;
    }
    void TearDown() override
    {
        manager->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        ComponentFactory::GetInstance()->Unload();
        Calls().clear();
        std::filesystem::current_path(Root());
    }

    // The repository root, where the tests start.
    static const std::filesystem::path& Root()
    {
        static const std::filesystem::path root = std::filesystem::current_path();
        return root;
    }

    // Created at once, in front; its first state is read at its first update.
    Space* CreateSpace(const std::string& name, const std::string& file = "")
    {
        return manager->CreateSpace(SpaceRequest{name, file, nullptr, SpacePlacement::Front});
    }
    // As CreateSpace, then updated once on its own: its first state runs, so objects
    // added from here on are not cleared by the first switch.
    Space* MakeSpace(const std::string& name, const std::string& file = "")
    {
        Space* space = CreateSpace(name, file);
        space->Update(0.0f);
        return space;
    }

    // An object at (x, y) of size 2 x 2 and depth z, with a recorder named after it and,
    // when asked, a Reactive; added to the space and heard by the fixture.
    GameObject* Add(Space* space, const std::string& name, float z, int reactive = kPlain, glm::vec2 at = {0, 0})
    {
        GameObject* object = new GameObject(name);
        object->AddComponent(new Transform(at, {2.0f, 2.0f}, 0.0f, z));
        object->AddComponent(new Recorder(name));
        if (reactive != kPlain)
        {
            auto* component = new Reactive();
            component->blocksEvents = reactive == kBlocking;
            object->AddComponent(component);
        }
        space->AddObject(object);
        Hear(object);
        return object;
    }

    void Hear(HalvernObject* target) { listeners.push_back(std::make_unique<Heard>(target, log)); }

    // Everything heard since the last call.
    Strings TakeLog()
    {
        Strings taken;
        taken.swap(log);
        return taken;
    }

    static constexpr int kPlain = 0;
    static constexpr int kReactive = 1;
    static constexpr int kBlocking = 2;

    SpaceManager* manager = SpaceManager::GetInstance();
    Strings log;
    std::vector<std::unique_ptr<Heard>> listeners;
};

} // namespace Halvern::Testing
