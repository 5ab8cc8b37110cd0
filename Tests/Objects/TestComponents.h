#pragma once

#include "Component.h"
#include "ComponentFactory.h"
#include "EventSystem.h"
#include "GameObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Halvern::Testing
{

// Every lifecycle call of every Recorder, as "<label> <stage>".
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Logs each of its seventeen stages and can run a hook in any of them.
class Recorder : public Component
{
public:
    Recorder() : Component("Recorder") { AddField("label", &label); }
    explicit Recorder(const std::string& label) : Recorder() { this->label = label; }
    // The hook stays behind: it belongs to the test's own object.
    Recorder(const Recorder& other) : Component(other), label(other.label) { AddField("label", &label); }

    Component* Clone() const override { return new Recorder(*this); }
    void Load() override { Note("Load"); }
    void Init() override { Note("Init"); }
    void Update(float dt) override { Note("Update " + std::to_string(dt)); }
    void FixedUpdate(float dt) override { Note("FixedUpdate " + std::to_string(dt)); }
    void Draw() override { Note("Draw"); }
    void DebugDraw() override { Note("DebugDraw"); }
    void Shutdown() override { Note("Shutdown"); }
    void Unload() override { Note("Unload"); }
    void Start() override { Note("Start"); }
    void PostLoad() override { Note("PostLoad"); }
    void PostUpdate(float dt) override { Note("PostUpdate " + std::to_string(dt)); }
    void DrawEditor() override { Note("DrawEditor"); }

    std::string label;
    // Runs after the call is logged, with the stage's name (without dt).
    std::function<void(Recorder& self, const std::string& stage)> hook;

private:
    void Note(const std::string& stage)
    {
        Calls().push_back(label + " " + stage);
        if (hook)
            hook(*this, stage.substr(0, stage.find(' ')));
    }
};

// A component with fields of several kinds and nothing else.
class Probe : public Component
{
public:
    Probe() : Component("Probe") { RegisterFields(); }
    Probe(const Probe& other)
        : Component(other), count(other.count), speed(other.speed),
          text(other.text), offset{other.offset[0], other.offset[1]}
    {
        RegisterFields();
    }
    Component* Clone() const override { return new Probe(*this); }

    int count = 3;
    float speed = 1.5f;
    std::string text = "probe";
    float offset[2] = {0.25f, -0.5f};

private:
    void RegisterFields()
    {
        AddField("count", &count);
        AddField("speed", &speed);
        AddField("text", &text);
        AddField("offset", offset, 2);
    }
};

// A probe seen through a class derived from it.
class SubProbe : public Probe
{
public:
    SubProbe() { name = "SubProbe"; }
    Component* Clone() const override { return new SubProbe(*this); }
};

// Whose reading always fails.
class Broken : public Component
{
public:
    Broken() : Component("Broken") {}
    Broken(const Broken& other) : Component(other) {}
    Component* Clone() const override { return new Broken(*this); }
    void Deserialize(const JsonValue&) override { throw std::runtime_error("Broken cannot be read."); }
};

// Records "<listener> <event> <other>" for the collision events sent to an object.
class CollisionListener : public HalvernObject
{
public:
    CollisionListener(GameObject* object, std::vector<std::string>& log) : HalvernObject(object->GetName()), log(log)
    {
        EventSystem::Connect(object, this, "Colliding", &CollisionListener::OnColliding);
    }
    void OnColliding(const CollisionEvent* event) { log.push_back(name + " hit " + event->other->GetName()); }

    std::vector<std::string>& log;
};

// Each case starts as in a process of its own: no calls logged and no prototype in the
// factory; it leaves them so, back in the working directory it started in.
class ObjectsTest : public testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        std::filesystem::current_path(start);
    }

private:
    static void Reset()
    {
        Calls().clear();
        ComponentFactory::GetInstance()->Unload();
    }

    const std::filesystem::path start = std::filesystem::current_path();
};

} // namespace Halvern::Testing
