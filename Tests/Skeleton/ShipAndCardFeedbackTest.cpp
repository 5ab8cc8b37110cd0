// The ship's hit animation and its music parameter, and a card's hover sounds,
// on headless objects with the game's own skeleton and audio project (played silently).

#include "SkeletonFixture.h"

#include "AudioSystem.h"
#include "Battlefield.h"
#include "Capture.h"
#include "CardInfo.h"
#include "CardSfx.h"
#include "GameCursor.h"
#include "InputManager.h"
#include "ShipAnimController.h"
#include "ShipHealthAudio.h"
#include "SkeletonAnim.h"
#include "SoundFiles.h"
#include "Transform.h"
#include "UnitBehavior.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Names = std::vector<std::string>;

constexpr const char* kMusic = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
constexpr const char* kLowHealth = "parameter:/LowHealth";
constexpr const char* kController = "event:/SFX/UI_SFX/UI_Hover_Controller";
constexpr const char* kCardHover = "event:/SFX/UI_SFX/UI_Hover";

// The animations queued on track 1, the current one first, with whether each loops.
Names Queue(const Skeleton* skeleton)
{
    Names names;
    if (skeleton->state->tracksCount <= Skeleton::kTrack)
        return names;
    for (spTrackEntry* entry = skeleton->state->tracks[Skeleton::kTrack]; entry != nullptr; entry = entry->next)
        names.push_back(std::string(entry->animation->name) + (entry->loop ? " looping" : ""));
    return names;
}

// The audio events started in the log, in order.
Names Started(const std::string& log)
{
    Names paths;
    const std::string mark = "Audio event started: ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
    {
        const std::size_t from = at + mark.size();
        paths.push_back(log.substr(from, log.find('\n', from) - from));
    }
    return paths;
}

class Feedback : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        if (!UseNullAudioDevice())
            GTEST_SKIP() << "no null audio device";
        audio->Init();
        space = MakeSpace();
    }
    void TearDown() override
    {
        audio->Shutdown();
        SimulationRunning = false;
        SkeletonTest::TearDown();
    }

    // The ship with `anims` skeletons (the first idling) and the given components; started.
    GameObject* Ship(int anims, std::vector<Component*> components)
    {
        auto* ship = new GameObject("PlayerShip");
        ship->AddComponent(new Transform({-4.0f, 0.8f}, {1.0f, 1.0f}, 0.0f, 0.4f));
        for (int i = 0; i < anims; ++i)
        {
            auto* anim = new SkeletonAnim();
            anim->skeletonPath = kShip;
            anim->initNameName = i == 0 ? "idle" : "";
            ship->AddComponent(anim);
        }
        for (Component* component : components)
            ship->AddComponent(component);
        space->AddObject(ship);
        space->Update(0.0f);
        return ship;
    }

    static ShipAnimController* Controller(int entry = 0)
    {
        auto* controller = new ShipAnimController();
        controller->idleAnimName = "idle";
        controller->hitAnimName = "hit";
        controller->hitEventName = "ShipStruck";
        controller->animatorEntry = entry;
        return controller;
    }

    float Parameter(const char* event, const char* name)
    {
        float value = -99.0f;
        EXPECT_EQ(audio->eventInstances.at(event)->getParameterByName(name, &value), FMOD_OK);
        return value;
    }

    AudioSystem* audio = AudioSystem::GetInstance();
    Space* space = nullptr;
};
} // namespace

// A hit clears the track and queues the hit once, then the idle loop; a second hit
// restarts it the same way.
TEST_F(Feedback, AHitClearsTheTrackAndQueuesTheHitThenTheIdleLoop)
{
    GameObject* ship = Ship(1, {Controller()});
    Skeleton* skeleton = ship->GetComponent<SkeletonAnim>()->skeleton;
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(Queue(skeleton), (Names{"idle looping"}));
    for (int hit = 0; hit < 2; ++hit)
    {
        EventSystem::Send(ship, new NamedEvent("ShipStruck"));
        EXPECT_EQ(Queue(skeleton), (Names{"hit", "idle looping"})) << hit;
        space->Update(0.05f);
    }
    space->Update(2.0f);
    EXPECT_EQ(Queue(skeleton), (Names{"idle looping"}));
}

// An entry past the object's skeletons drives the first and reads 0 afterwards;
// without a skeleton component Init throws.
TEST_F(Feedback, AnEntryOutOfRangeDrivesTheFirstSkeleton)
{
    ShipAnimController* controller = Controller(3);
    GameObject* ship = Ship(2, {controller});
    EXPECT_EQ(controller->animatorEntry, 0);
    EXPECT_EQ(controller->animator, ship->GetComponents<SkeletonAnim>()[0]);

    ShipAnimController* second = Controller(1);
    GameObject* other = Ship(2, {second});
    EXPECT_EQ(second->animator, other->GetComponents<SkeletonAnim>()[1]);

    auto* bare = new GameObject("Bare");
    bare->AddComponent(new Transform());
    bare->AddComponent(Controller());
    space->AddObject(bare);
    EXPECT_THROW(space->Update(0.0f), std::exception);
}

// The music's low-health parameter is 1 at or below the threshold, 0 above it, set
// whenever the damage event reaches the ship; the music is not started.
TEST_F(Feedback, TheMusicParameterFlipsAtTheHealthThreshold)
{
    auto* music = new ShipHealthAudio();
    music->fmodEvent = kMusic;
    music->parameterEvent = kLowHealth;
    music->damageEvent = "CardDefend";
    music->healthToTransiton = 10;
    auto* unit = new UnitBehavior();
    GameObject* ship = Ship(0, {unit, music});
    const struct
    {
        int health;
        float value;
    } cases[] = {{11, 0.0f}, {10, 1.0f}, {3, 1.0f}, {-2, 1.0f}, {25, 0.0f}};
    for (const auto& c : cases)
    {
        unit->currentHealth = c.health;
        EventSystem::Send(ship, new NamedEvent("CardDefend"));
        EXPECT_EQ(Parameter(kMusic, kLowHealth), c.value) << c.health;
    }
    EXPECT_FALSE(audio->IsEventPlaying(kMusic));
}

// Entering a card in the hand plays its hover sound and the controller; a placed
// card only the controller. While the controller plays, every card sets its
// distance parameter to 1 - its distance to the game cursor, unclamped.
TEST_F(Feedback, CardHoverSoundsAndTheDistanceParameter)
{
    auto* cursor = new GameObject("GameCursor");
    cursor->AddComponent(new Transform({0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, -3.0f));
    cursor->AddComponent(new GameCursor());
    space->AddObject(cursor);
    auto makeCard = [&](bool movable, glm::vec2 at) {
        auto* card = new GameObject("Card");
        card->AddComponent(new Transform(at, {0.85f, 1.2f}, 0.0f, -1.0f));
        auto* info = new CardInfo();
        info->movable = movable;
        card->AddComponent(info);
        auto* sounds = new CardSfx();
        sounds->onHover = kCardHover;
        card->AddComponent(sounds);
        space->AddObject(card);
        return card;
    };
    GameObject* inHand = makeCard(true, {0.0f, -2.0f});
    GameObject* placed = makeCard(false, {1.5f, -2.0f});
    space->Update(0.0f);

    {
        LogCapture capture(0);
        EventSystem::Send(inHand, new MouseCursorEvent("MouseEnter", {0.0f, -2.0f}));
        EventSystem::Send(placed, new MouseCursorEvent("MouseEnter", {1.5f, -2.0f}));
        EXPECT_EQ(Started(capture.Text()), (Names{kCardHover, kController, kController}));
    }
    {
        // The preview silences the card's own sound, never the controller.
        SimulationRunning = true;
        LogCapture capture(0);
        EventSystem::Send(inHand, new MouseCursorEvent("MouseEnter", {0.0f, -2.0f}));
        EXPECT_EQ(Started(capture.Text()), (Names{kController}));
        SimulationRunning = false;
    }

    // The cursor on the hand's card; the last card updated sets the value.
    InputManager::cursorX = 0.0;
    InputManager::cursorY = -2.0;
    space->Update(0.0f); // the game cursor follows
    const struct
    {
        const char* what;
        GameObject* card;
        float value;
    } cases[] = {{"on its centre", inHand, 1.0f}, {"1.5 away", placed, -0.5f}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(audio->IsEventPlaying(kController));
        LogCapture capture(0);
        c.card->GetComponent<CardSfx>()->Update(0.0f);
        EXPECT_NEAR(Parameter(kController, "parameter:/DistanceToButton"), c.value, 1e-5f) << c.what;
        const std::string log = capture.Text();
        EXPECT_NE(log.find("Distance mouse->card: "), std::string::npos) << c.what << log;
    }
    InputManager::cursorX = InputManager::cursorY = 0.0;
}

// In a space without a game cursor the card has nothing to measure against and
// leaves the parameter alone.
TEST_F(Feedback, WithoutAGameCursorTheDistanceIsNotUpdated)
{
    auto* card = new GameObject("Card");
    card->AddComponent(new Transform({3.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, -1.0f));
    card->AddComponent(new CardSfx());
    space->AddObject(card);
    space->Update(0.0f);
    audio->PlayEvent(kController);
    audio->SetEventParameter(kController, "parameter:/DistanceToButton", 0.25f);
    space->Update(1.0f / 60.0f);
    EXPECT_EQ(Parameter(kController, "parameter:/DistanceToButton"), 0.25f);
}
