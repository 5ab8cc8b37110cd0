/*
 * Drives the move and fade components with named events and checks positions and alphas update by
 * update. Place hands an object its components and runs a frame of no time, so they are
 * initialised but have not advanced when a test sends its first event. Events go to the object or
 * to its space, and later frames let time pass. The table tests destroy their object after each
 * case, so it cannot react to the events of the next one.
 */
#include "ScreenFixture.h"

#include "DataFiles.h"
#include "FadeOnEvent.h"
#include "MoveOnEvent.h"
#include "Sprite.h"
#include "SpriteText.h"
#include "Text.h"

#include <cmath>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
class MoveFade : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        space = MakeSpace("Board");
    }

    // An object at `at` carrying the components, started by one frame of no time.
    GameObject* Place(const std::string& name, glm::vec2 at, std::vector<Component*> components)
    {
        auto* object = new GameObject(name);
        object->AddComponent(new Transform(at, {1.0f, 1.0f}, 0.0f, 0.0f));
        for (Component* component : components)
            object->AddComponent(component);
        space->AddObject(object);
        // A frame of no time initialises the components without moving or fading anything, so the
        // first timed frame is the first real step.
        Frame(0.0f);
        return object;
    }

    MoveOnEvent* Mover(glm::vec2 target, float seconds, const std::string& event = "Go")
    {
        auto* move = new MoveOnEvent();
        move->targetPosition = target;
        move->moveTime = seconds;
        move->moveEvent = event;
        return move;
    }

    void Send(HalvernObject* target, const std::string& name) { EventSystem::Send(target, new NamedEvent(name)); }

    Space* space = nullptr;
};
} // namespace

TEST_F(MoveFade, AMoveRunsAtConstantSpeedAndStopsOnceItHasCoveredTheDistance)
{
    // The first case covers a distance of 5 in one second, so a step is 5 / 60 = 0.083 and 60
    // updates cover it. The third covers 4 in a quarter second, which takes 15 updates. An object
    // already at its target needs one update to notice, and that one is not counted as a move.
    const struct
    {
        const char* what;
        glm::vec2 from, to;
        float seconds;
        int updates; // that move it
    } cases[] = {
        {"one second at 60 frames", {0.0f, 0.0f}, {3.0f, 4.0f}, 1.0f, 60},
        {"already there", {1.0f, 1.0f}, {1.0f, 1.0f}, 1.0f, 0},
        {"a quarter second", {2.0f, 0.0f}, {-2.0f, 0.0f}, 0.25f, 15},
        {"no time", {0.0f, 0.0f}, {3.0f, 4.0f}, 0.0f, 0},
        {"less than none", {0.0f, 0.0f}, {-1.0f, 2.0f}, -1.0f, 0},
    };
    for (const auto& c : cases)
    {
        GameObject* object = Place("Ship", c.from, {Mover(c.to, c.seconds)});
        auto* move = object->GetComponent<MoveOnEvent>();
        auto* transform = object->GetComponent<Transform>();
        Send(object, "Go");
        // Checked before any frame runs, so the jump has to happen while the event is being
        // handled.
        if (c.seconds <= 0.0f)
        {
            // Straight there: a zero time would divide by zero.
            EXPECT_EQ(transform->translation, c.to) << c.what;
            EXPECT_FALSE(move->moving) << c.what;
        }
        int updates = 0;
        // The limit keeps a move that never ends from hanging the test.
        for (; move->moving && updates < 200; ++updates)
            Frame();
        // The update that finds the distance covered moves nothing.
        const int moved = updates > 0 ? updates - 1 : 0;
        // Rounding in the summed steps can add or save one update, but a case that should not move
        // gets no tolerance.
        EXPECT_NEAR(moved, c.updates, c.updates > 0 ? 1 : 0) << c.what;
        const float distance = glm::length(c.to - c.from);
        const float step = c.seconds > 0.0f ? distance / c.seconds / 60.0f : 0.0f;
        // The move is not clamped to its target, so it may end up to one step away from it. The
        // next check rules out stopping short.
        EXPECT_NEAR(glm::length(transform->translation - c.to), 0.0f, step + 1e-4f) << c.what;
        EXPECT_GE(glm::length(transform->translation - c.from), distance - 1e-4f) << c.what << ": may end past it";
        object->Destroy();
        Frame(0.0f);
    }
}

TEST_F(MoveFade, AMoveStartsOnItsObjectOrItsSpaceAndRestartsFromWhereItIs)
{
    GameObject* left = Place("Left", {-1.0f, 0.0f}, {Mover({-1.0f, 3.0f}, 1.0f)});
    GameObject* right = Place("Right", {1.0f, 0.0f}, {Mover({1.0f, 3.0f}, 1.0f)});
    // Listens for another event name, so "Go" sent to the shared space must leave it still.
    GameObject* other = Place("Other", {0.0f, 0.0f}, {Mover({0.0f, 3.0f}, 1.0f, "Elsewhere")});
    Send(space, "Go");
    EXPECT_TRUE(left->GetComponent<MoveOnEvent>()->moving);
    EXPECT_TRUE(right->GetComponent<MoveOnEvent>()->moving);
    EXPECT_FALSE(other->GetComponent<MoveOnEvent>()->moving);

    for (int i = 0; i < 30; ++i)
        Frame();
    // After 30 of 60 frames "Right" stands near y = 1.5. Restarting there leaves 1.5 to cover in a
    // full second, so its speed drops from 3 to 1.5. The tolerance of 0.06 is a little more than
    // one step of 3 / 60 = 0.05.
    Send(right, "Go");
    EXPECT_EQ(left->GetComponent<MoveOnEvent>()->start, glm::vec2(-1.0f, 0.0f)) << "only the object addressed";
    const auto* move = right->GetComponent<MoveOnEvent>();
    EXPECT_NEAR(move->start.y, 1.5f, 0.06f);
    EXPECT_NEAR(move->velocity.y, 1.5f, 0.06f) << "the rest of the way in a whole moveTime";

    // A missing transform is a data error.
    GameObject loose("Loose");
    // The object is in no space, so no frame initialises the component and Init is called by hand.
    auto* bare = new MoveOnEvent();
    loose.AddComponent(bare);
    EXPECT_NE(ThrownText([&] { bare->Init(); }).find("RequireComponent called"), std::string::npos);
}

TEST_F(MoveFade, AFadeRunsFromTheSpritesAlphaAndAFadeOutWaitsForAFadeInUnderWay)
{
    // A quarter second changes alpha by 0.25 / fadeTime, so 0.125 for two seconds. With "Out" sent
    // at alpha 0.25 during a fade in, alpha still climbs to 1.0 before it falls. The repeated last
    // value in the longer rows is an extra update that shows the fade has stopped.
    const struct
    {
        const char* what;
        float startAlpha;
        bool startTransparent;
        float fadeTime;
        Strings events;
        std::vector<float> alphas; // after each update of a quarter second
    } cases[] = {
        {"in over a second", 1.0f, true, 1.0f, {"In"}, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"in when already opaque", 1.0f, false, 1.0f, {"In"}, {1.0f, 1.0f}},
        {"out over two seconds",
         1.0f,
         false,
         2.0f,
         {"Out"},
         {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f}},
        {"out asked during in",
         0.0f,
         false,
         1.0f,
         {"In", "Out"},
         {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
        {"no time", 0.5f, false, 0.0f, {"In"}, {1.0f}},
        {"less than none", 0.5f, false, -2.0f, {"Out"}, {0.0f}},
    };
    for (const auto& c : cases)
    {
        auto* sprite = new Sprite();
        sprite->tint.a = c.startAlpha;
        auto* fade = new FadeOnEvent("In", "Out", c.fadeTime);
        fade->startTransparent = c.startTransparent;
        GameObject* object = Place("Node", {0.0f, 0.0f}, {sprite, fade});
        // Starting transparent overrides whatever alpha the sprite was given, and it takes effect
        // at initialisation, before any event.
        EXPECT_EQ(sprite->tint.a, c.startTransparent ? 0.0f : c.startAlpha) << c.what;
        for (std::size_t i = 0; i < c.events.size(); ++i)
        {
            // The first event goes to the space and the second to the object, so both routes are
            // covered. Only the first is followed by a frame here, which puts the second in the
            // middle of the fade.
            Send(i % 2 == 0 ? static_cast<HalvernObject*>(space) : object, c.events[i]);
            if (i == 0)
                Frame(0.25f);
        }
        std::vector<float> alphas{sprite->tint.a};
        for (std::size_t i = 1; i < c.alphas.size(); ++i)
        {
            Frame(0.25f);
            alphas.push_back(sprite->tint.a);
        }
        // The alphas are compared exactly, which works because the steps are sums of powers of
        // two.
        EXPECT_EQ(alphas, c.alphas) << c.what;
        EXPECT_FALSE(fade->fadingIn || fade->fadingOut) << c.what << ": ended";
        object->Destroy();
        Frame(0.0f);
    }

    GameObject loose("Loose");
    auto* bare = new FadeOnEvent();
    loose.AddComponent(bare);
    EXPECT_NE(ThrownText([&] { bare->Init(); }).find("RequireComponent called"), std::string::npos);
}

TEST_F(MoveFade, TheTextsFadeWithTheSpriteAndOnlyASpriteTextStartsTransparent)
{
    for (bool sprited : {false, true})
    {
        auto* sprite = new Sprite();
        // startTransparent keeps its default, which the sprite's alpha of 0 after Place shows to
        // be on.
        auto* fade = new FadeOnEvent("In", "Out", 1.0f);
        Component* label = sprited ? static_cast<Component*>(new SpriteText()) : new Text();
        // The cast goes sideways from Component to Tinted. The pointer leads into the label
        // itself, with alpha at index 3, so it must not be used once the object is destroyed.
        float* tint = dynamic_cast<Tinted*>(label)->GetTint();
        GameObject* object = Place("Label", {0.0f, 0.0f}, {sprite, label, fade});
        EXPECT_EQ(tint[3], sprited ? 0.0f : 1.0f) << "a Text keeps its alpha at the start";
        EXPECT_EQ(sprite->tint.a, 0.0f);

        Send(object, "In");
        Frame(0.5f);
        EXPECT_EQ(sprite->tint.a, 0.5f);
        // A plain Text drops from 1.0 to 0.5 here although the fade is going in: it takes over the
        // sprite's alpha rather than fading from its own.
        EXPECT_EQ(tint[3], 0.5f) << sprited;
        Frame(0.5f);
        EXPECT_EQ(tint[3], 1.0f) << sprited;
        Send(space, "Out");
        Frame(0.25f);
        EXPECT_EQ(tint[3], 0.75f) << sprited;
        object->Destroy();
        Frame(0.0f);
    }
}
