// The SkeletonAnim component on its object and the animation player: what
// "PlayAnimation" and "StopAnimation" start, when, and on which part.

#include "SkeletonFixture.h"

#include "Animation.h"
#include "AnimationPlayer.h"
#include "Capture.h"
#include "Event.h"
#include "ParticleEmitter.h"
#include "SkeletonAnim.h"
#include "Transform.h"

#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Names = std::vector<std::string>;

// The animations queued on track 1, the current one first.
Names Queue(const Skeleton* skeleton)
{
    Names names;
    if (skeleton->state->tracksCount <= Skeleton::kTrack)
        return names;
    for (spTrackEntry* entry = skeleton->state->tracks[Skeleton::kTrack]; entry != nullptr; entry = entry->next)
        names.push_back(entry->animation->name);
    return names;
}

constexpr float kStep = 0.125f; // exact in binary, so due times compare exactly
} // namespace

class AnimationTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        space = MakeSpace();
        // Sparks after three steps, Embers at once, Burst after one; the ship's hit.
        Write("Assets/Animation/Timed.ani", R"({"Animation": {
            "Particle Patterns": ["Sparks", "Embers", "Burst"], "Particle Pattern Delays": [0.375, 0.0, 0.125],
            "Spine Animation Scale": 0.5, "Spine Animation Speed": 2.0, "Spine Animation Delay": 0.0,
            "Spine Animation Loops": false, "Spine Animation Offset": [0.25, -0.5],
            "Spine Animation Color": [1.0, 1.0, 1.0, 1.0], "Spine Animation Name": "hit",
            "Spine Skeleton Path": "Assets/Skeletons/Ship/Ship.skeleton"}})");
    }

    // An object with a Transform, an emitter, a skeleton component (showing
    // the file when one is named) and a player, active in the space.
    GameObject* Add(const std::string& skeletonPath = "", const std::string& initial = "")
    {
        auto* object = new GameObject("Effect");
        object->AddComponent(new Transform({1.0f, 2.0f}, {1.0f, 1.0f}, 0.0f, 0.5f));
        object->AddComponent(new ParticleEmitter());
        auto* anim = new SkeletonAnim();
        anim->skeletonPath = skeletonPath;
        anim->initNameName = initial;
        object->AddComponent(anim);
        object->AddComponent(new AnimationPlayer());
        space->AddObject(object);
        space->Update(0.0f);
        return object;
    }

    // Patterns of the emitter playing now.
    static Names Playing(const GameObject* object)
    {
        Names names;
        for (const char* name : {"Sparks", "Embers", "Burst"})
        {
            const auto& instances = object->GetComponent<ParticleEmitter>()->instances;
            const auto found = instances.find(name);
            if (found != instances.end() && found->second->playing)
                names.push_back(name);
        }
        return names;
    }
    static Names Pending(const GameObject* object)
    {
        Names names;
        for (const AnimationPlayer::Pending& entry : object->GetComponent<AnimationPlayer>()->pending)
            names.push_back(entry.pattern);
        return names;
    }

    Space* space = nullptr;
};

TEST_F(AnimationTest, PlayStartsEachPatternAtItsDelayInInsertionOrderAndTheSpinePartAtOnce)
{
    GameObject* object = Add();
    auto* anim = object->GetComponent<SkeletonAnim>();
    ASSERT_EQ(anim->skeleton, nullptr);
    space->Update(kStep); // the player's clock runs from its start: 0.125 now
    EventSystem::Send(object, new PlayAnimationEvent("Timed"));

    // The Spine part at once: the ship, the data's scale, offset and speed.
    ASSERT_NE(anim->skeleton, nullptr);
    EXPECT_EQ(Queue(anim->skeleton), Names{"hit"});
    EXPECT_FLOAT_EQ(anim->rootScale, 0.5f);
    EXPECT_EQ(anim->rootOffset, glm::vec2(0.25f, -0.5f));
    EXPECT_FLOAT_EQ(anim->skeleton->state->timeScale, 2.0f);
    EXPECT_EQ(Pending(object), (Names{"Sparks", "Embers", "Burst"}));
    EXPECT_EQ(Playing(object), Names{});

    const Names expected[] = {
        {"Embers"},                    // due at 0.125: the first PostUpdate after the play
        {"Embers", "Burst"},           // 0.25
        {"Embers", "Burst"},           // 0.375
        {"Sparks", "Embers", "Burst"}, // 0.5
    };
    for (const Names& playing : expected)
    {
        // Patterns run for a second or more: every one started is still on.
        space->Update(kStep);
        EXPECT_EQ(Playing(object), playing);
    }
    EXPECT_EQ(Pending(object), Names{});
    // The skeleton follows the object from the next PostUpdate: translation plus offset, depth.
    EXPECT_FLOAT_EQ(anim->skeleton->skeleton->x, 1.25f);
    EXPECT_FLOAT_EQ(anim->skeleton->skeleton->y, 1.5f);
    EXPECT_FLOAT_EQ(anim->skeleton->skeleton->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(anim->skeleton->z, 0.5f);

    // Twice in one frame: every pattern twice, the rest kept in the order played.
    EventSystem::Send(object, new PlayAnimationEvent("Timed"));
    EventSystem::Send(object, new PlayAnimationEvent("Timed"));
    space->Update(kStep);
    EXPECT_EQ(Pending(object), (Names{"Sparks", "Burst", "Sparks", "Burst"}));
}

TEST_F(AnimationTest, NonePlaysParticlesOnlyAndStopLeavesWhatIsPending)
{
    GameObject* object = Add(kShip, "idle");
    auto* anim = object->GetComponent<SkeletonAnim>();
    Skeleton* ship = anim->skeleton;
    ASSERT_NE(ship, nullptr);

    // "SparkBurst": Burst at once, Sparks after 0.05 s, no Spine part.
    EventSystem::Send(object, new PlayAnimationEvent("SparkBurst"));
    EXPECT_EQ(anim->skeleton, ship);
    EXPECT_EQ(Queue(ship), Names{"idle"});
    space->Update(0.02f);
    EXPECT_EQ(Playing(object), Names{"Burst"});

    EventSystem::Send(object, new StopAnimationEvent("SparkBurst"));
    EXPECT_EQ(Playing(object), Names{});
    EXPECT_EQ(Pending(object), Names{"Sparks"});
    space->Update(0.02f); // at 0.02: not due yet
    EXPECT_EQ(Playing(object), Names{});
    space->Update(0.02f); // 0.04
    space->Update(0.02f); // 0.06
    EXPECT_EQ(Playing(object), Names{"Sparks"});
    // The Spine animation is not stopped.
    EXPECT_EQ(Queue(ship), Names{"idle"});
}

TEST_F(AnimationTest, AHitQueuedBehindIdlePlaysThenIdleResumesWithNotificationsInOrder)
{
    GameObject* object = Add(kShip, "idle");
    Notes notes(object);
    Skeleton* ship = object->GetComponent<SkeletonAnim>()->skeleton;
    ship->AddAnimation("hit", false, 0.0f);
    ship->AddAnimation("idle", true, 0.0f);
    ship->AddAnimation("no such animation", false, 0.0f);
    EXPECT_EQ(Queue(ship), (Names{"idle", "hit", "idle"}));

    // Idle lasts 2 s and hit 0.6 s.
    for (int i = 0; i < 17; ++i) // 2.125 s
        space->Update(kStep);
    EXPECT_EQ(Queue(ship), (Names{"hit", "idle"}));
    for (int i = 0; i < 6; ++i) // 2.875 s
        space->Update(kStep);
    EXPECT_EQ(Queue(ship), Names{"idle"});
    // Idle had started before the notes were taken.
    EXPECT_EQ(notes.heard, (Names{"idle 1", "hit 0", "hit 1", "idle 0"}));
}

TEST_F(AnimationTest, SkeletonAnimPlaySwapsTheSkeletonAndQueuesTheInitialAnimationTwice)
{
    GameObject* object = Add();
    auto* anim = object->GetComponent<SkeletonAnim>();
    // No file: nothing to start, update or draw.
    anim->PostUpdate(kStep);
    anim->Draw();
    anim->DebugDraw();
    EXPECT_EQ(anim->skeleton, nullptr);

    anim->initNameName = "idle";
    SkeletonAnim::PlayData data;
    data.path = kShip;
    data.name = "hit";
    data.rootScale = 1.0f;
    data.speed = 1.0f;
    anim->Play(data);
    ASSERT_NE(anim->skeleton, nullptr);
    EXPECT_EQ(Queue(anim->skeleton), (Names{"idle", "idle", "hit"}));
    EXPECT_EQ(anim->skeleton->subscribers, std::vector<GameObject*>{object});

    // A clone keeps the settings but not the file.
    std::unique_ptr<Component> clone(anim->Clone());
    auto* copy = static_cast<SkeletonAnim*>(clone.get());
    EXPECT_EQ(copy->skeletonPath, "");
    EXPECT_EQ(copy->initNameName, "idle");
    EXPECT_EQ(copy->skeleton, nullptr);

    // An empty path takes the skeleton away; a path brings one back.
    data.path = "";
    anim->Play(data);
    EXPECT_EQ(anim->skeleton, nullptr);
    data.path = kShip;
    anim->Play(data);
    EXPECT_NE(anim->skeleton, nullptr);
}

TEST_F(AnimationTest, UnreadableAnimationFilesWarnOnceAndShortDelayListsStartTheRestAtOnce)
{
    Write("Assets/Animation/Broken.ani", R"({"Animation": {"Particle Patterns": ["Sparks", )");
    Write("Assets/Animation/Short.ani", R"({"Animation": {
        "Particle Patterns": ["Sparks", "Embers"], "Particle Pattern Delays": [0.5],
        "Spine Animation Scale": 0.0, "Spine Animation Speed": 0.0, "Spine Animation Delay": 0.0,
        "Spine Animation Loops": false, "Spine Animation Offset": [0.0, 0.0],
        "Spine Animation Color": [0.0, 0.0, 0.0, 0.0], "Spine Animation Name": "None", "Spine Skeleton Path": ""}})");
    GameObject* object = Add();
    const std::string warning = "EXCEPTION: Tried to read an animation file that isn't available.";
    for (const char* name : {"Broken", "Missing"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EventSystem::Send(object, new PlayAnimationEvent(name));
        EventSystem::Send(object, new PlayAnimationEvent(name));
        EventSystem::Send(object, new StopAnimationEvent(name));
        const std::string text = log.Text();
        EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
        EXPECT_NE(text.find(warning), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Attempting to read animation Assets/Animation/") + name + ".ani"),
                  std::string::npos);
        EXPECT_EQ(Pending(object), Names{});
    }
    EXPECT_EQ(AnimationManager::GetInstance()->Get("Broken"), nullptr);
    EXPECT_EQ(AnimationManager::GetInstance()->Get(""), nullptr);

    LogCapture log;
    EventSystem::Send(object, new PlayAnimationEvent("Short"));
    EventSystem::Send(object, new PlayAnimationEvent("Short"));
    const std::string text = log.Text();
    const std::string shortWarning = "names 2 particle patterns but 1 delays";
    EXPECT_NE(text.find(shortWarning), std::string::npos) << text;
    EXPECT_EQ(text.find(shortWarning), text.rfind(shortWarning));
    const auto& pending = object->GetComponent<AnimationPlayer>()->pending;
    ASSERT_EQ(pending.size(), 4u);
    const float now = object->GetComponent<AnimationPlayer>()->clock;
    EXPECT_FLOAT_EQ(pending[0].due, now + 0.5f);
    EXPECT_FLOAT_EQ(pending[1].due, now); // Embers has no delay: at once
}

// The game's own animation files read whole, with the Spine part where they name one.
TEST_F(AnimationTest, TheGamesAnimationFilesRead)
{
    LogCapture log(2);
    const struct
    {
        const char* name;
        std::size_t patterns;
        const char* spine;
    } files[] = {{"ShipIdle", 0, "idle"}, {"ShipHit", 2, "hit"}, {"SparkBurst", 2, "None"}};
    for (const auto& file : files)
    {
        Animation* animation = AnimationManager::GetInstance()->Get(file.name);
        ASSERT_NE(animation, nullptr) << file.name;
        EXPECT_EQ(animation->patterns.size(), file.patterns);
        EXPECT_EQ(animation->delays.size(), file.patterns);
        EXPECT_EQ(animation->playData.name, file.spine);
    }
    EXPECT_EQ(log.Text(), "");
}
