/*
 * Drives the shared UI lerp manager by hand: a test adds lerps to objects, advances time with
 * Update or whole frames, then checks the moved values and the list of lerps still running. An
 * object and a kind together name one lerp, so adding the same pair again retargets it instead of
 * adding a second. Each update covers rate times dt of the distance still left, and a lerp leaves
 * the list on arrival, on removal, or when its object or component is gone. Because the manager
 * outlives each object, Placed shuts its object down on destruction so that no lerp is left over
 * for the next check.
 */
#include "Capture.h"
#include "TimingFixture.h"
#include "Sprite.h"
#include "Tinted.h"
#include "Transform.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Stands in for the sprite when named "Sprite": a component with a tint.
class TestTinted : public Component, public Tinted
{
public:
    TestTinted(const std::string& name, float level) : Component(name) { std::fill_n(tint, 4, level); }
    Component* Clone() const override { return new TestTinted(*this); }
    float* GetTint() override { return tint; }

    // GetTint hands out this very array, so writes made through the pointer show up here, where
    // the tests read them back.
    float tint[4];
};

// The name is what makes this the component a Color lerp drives; a TestTinted with another name is
// left alone. The caller hands it to an object.
TestTinted* NewSprite()
{
    return new TestTinted("Sprite", 1.0f);
}

// Serves as both ends of the event connection and as the receiver named in AddLerp, so each
// arrival sent to it comes back as one entry in heard.
struct Arrivals : HalvernObject
{
    Arrivals() : HalvernObject("Arrivals") {}
    void OnArrived(const NamedEvent* event)
    {
        // Recorded before the hook runs, so the count holds whatever the hook then changes.
        heard.push_back(event->name);
        if (hook)
            hook();
    }
    std::vector<std::string> heard;
    // Empty unless a test sets it. It runs inside the arrival event, and so in the middle of the
    // manager's Update.
    std::function<void()> hook;
};

UILerpManager* Lerps()
{
    return UILerpManager::GetInstance();
}

// An object outside any space, placed at the origin with unit scale.
struct Placed
{
    // Both pointers are set before the body attaches the transform. From then on the transform
    // belongs to the object, which is why the destructor does not delete it separately.
    explicit Placed(const std::string& name = "Icon") : object(new GameObject(name)), transform(new Transform())
    {
        object->AddComponent(transform);
    }
    // Shut down first, as a space does, which ends the object's lerps.
    ~Placed()
    {
        object->Shutdown();
        GameObject::DeleteTree(object);
    }

    GameObject* object;
    Transform* transform;
};

// The tolerance absorbs the rounding of rate times dt, as 0.05 has no exact float value.
void ExpectVec2(const glm::vec2& actual, const glm::vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

using UILerpTest = TimingFixture;
} // namespace

// Each Transform kind moves its own value, half the way per update at rate 10 and dt 0.05.
TEST_F(UILerpTest, TransformKindsCoverRateTimesDtOfTheDistance)
{
    // A pointer to member lets one loop read a different Transform field for each kind.
    struct Case
    {
        UILerpManager::LerpType type;
        glm::vec2 Transform::*value;
    };
    const Case cases[] = {{UILerpManager::Translation, &Transform::translation},
                          {UILerpManager::LocalTranslation, &Transform::localTranslation},
                          {UILerpManager::Scale, &Transform::scale},
                          {UILerpManager::LocalScale, &Transform::localScale}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Built anew in each round. Its destructor ends the round's lerp, so the count inside the
        // loop stays at 1 and the list is empty after the last round.
        Placed placed;
        const glm::vec2 start = placed.transform->*c.value;
        // Taken relative to the start because translations begin at 0 and scales at 1: the target
        // is (4, -2) for the former and (5, -1) for the latter.
        const glm::vec2 target = start + glm::vec2(4.0f, -2.0f);
        Lerps()->AddLerp(c.type, placed.object, glm::vec4(target, 0.0f, 0.0f), glm::vec4(10.0f));
        Lerps()->Update(0.05f);
        ExpectVec2(placed.transform->*c.value, start + glm::vec2(2.0f, -1.0f));
        Lerps()->Update(0.05f);
        // The share applies to what is left, not to the whole way: x has covered 2 of 4, and half
        // of the remaining 2 brings it to 3.
        ExpectVec2(placed.transform->*c.value, start + glm::vec2(3.0f, -1.5f));
        // Without a parent, world and local values move together.
        ExpectVec2(placed.transform->translation, placed.transform->localTranslation);
        ExpectVec2(placed.transform->scale, placed.transform->localScale);
        EXPECT_EQ(Lerps()->GetLerps().size(), 1u);
    }
    EXPECT_TRUE(Lerps()->GetLerps().empty());
}

// Channels z and w aim at 9 with rate 0. A Translation uses only x and y; if the other two
// counted, the lerp could never arrive.
TEST_F(UILerpTest, ArrivalSnapsInTheUpdateAfterComingCloseAndSendsTheEvent)
{
    Placed placed;
    Arrivals arrivals;
    EventSystem::Connect(&arrivals, &arrivals, "Arrived", &Arrivals::OnArrived);
    // A per-channel rate: y jumps at once, x covers half the way each update.
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(1.0f, 2.0f, 9.0f, 9.0f),
                     glm::vec4(10.0f, 100.0f, 0.0f, 0.0f), &arrivals, "Arrived");
    int updates = 0;
    // The cap makes a lerp that never arrives fail the count below instead of looping forever.
    while (!Lerps()->GetLerps().empty() && updates < 100)
    {
        Lerps()->Update(0.05f);
        ++updates;
        // Rate 100 times 0.05 gives a share of 5, which is held to 1; unclamped, y would shoot to
        // 10 in the first update.
        EXPECT_FLOAT_EQ(placed.transform->translation.y, 2.0f);
    }
    // 2^-10 is the first distance under 0.001; the update after it snaps.
    EXPECT_EQ(updates, 11);
    // Exact equality is possible because the last step writes the target itself rather than one
    // more fraction of the distance.
    EXPECT_EQ(placed.transform->translation, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(arrivals.heard, std::vector<std::string>{"Arrived"});
}

TEST_F(UILerpTest, ColorLerpDrivesTheSpriteTintAndSnapsInTheSecondUpdate)
{
    GameObject object("Icon");
    // Tinted too, but not the sprite.
    auto* text = new TestTinted("Text", 0.0f);
    auto* sprite = NewSprite();
    // The text goes in first, so taking the first tinted component found would drive the wrong
    // one.
    object.AddComponent(text);
    object.AddComponent(sprite);
    // NewSprite starts at 1, which is also the target, so the tint is moved away to give the lerp
    // a distance to cover.
    std::fill_n(sprite->tint, 4, 0.5f);
    Lerps()->AddLerp(UILerpManager::Color, &object, glm::vec4(1.0f), glm::vec4(60.0f));
    Lerps()->Update(1.0f / 60.0f);
    for (float channel : sprite->tint)
        EXPECT_NEAR(channel, 1.0f, 0.001f);
    // The first update covers the whole distance, but arrival is only noticed in the one after it,
    // so the lerp is still listed.
    EXPECT_EQ(Lerps()->GetLerps().size(), 1u);
    Lerps()->Update(1.0f / 60.0f);
    for (float channel : sprite->tint)
        EXPECT_EQ(channel, 1.0f);
    EXPECT_TRUE(Lerps()->GetLerps().empty());
    // Only the sprite's tint is the lerp's.
    for (float channel : text->tint)
        EXPECT_EQ(channel, 0.0f);
}

TEST_F(UILerpTest, ColorLerpDrivesARealSpriteTint)
{
    GameObject object("Icon");
    auto* sprite = new Sprite();
    object.AddComponent(sprite);
    sprite->tint = glm::vec4(0.0f, 0.5f, 1.0f, 0.0f);
    // Rate 30 over a sixtieth of a second goes half way. Rising, resting and falling channels
    // therefore all meet at 0.5.
    Lerps()->AddLerp(UILerpManager::Color, &object, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f), glm::vec4(30.0f));
    Lerps()->Update(1.0f / 60.0f);
    EXPECT_NEAR(sprite->tint.r, 0.5f, 1e-5f);
    EXPECT_NEAR(sprite->tint.g, 0.5f, 1e-5f);
    EXPECT_NEAR(sprite->tint.b, 0.5f, 1e-5f);
    EXPECT_NEAR(sprite->tint.a, 0.5f, 1e-5f);
}

TEST_F(UILerpTest, ALerpWhoseComponentIsMissingEndsSilently)
{
    Placed placed;
    auto* sprite = NewSprite();
    placed.object->AddComponent(sprite);
    Arrivals arrivals;
    EventSystem::Connect(&arrivals, &arrivals, "Arrived", &Arrivals::OnArrived);
    Lerps()->AddLerp(UILerpManager::Color, placed.object, glm::vec4(0.0f), glm::vec4(1.0f), &arrivals, "Arrived");
    // A tenth of the way at rate 1, so the lerp is still running when its component is taken away.
    Lerps()->Update(0.1f);
    placed.object->RemoveComponent(sprite);
    Lerps()->Update(0.1f);
    EXPECT_TRUE(Lerps()->GetLerps().empty());

    // This object never had a Transform, so its lerp is dropped in its first update, again without
    // an event.
    GameObject bare("Bare");
    Lerps()->AddLerp(UILerpManager::LocalScale, &bare, glm::vec4(2.0f), glm::vec4(1.0f), &arrivals, "Arrived");
    Lerps()->Update(0.1f);
    EXPECT_TRUE(Lerps()->GetLerps().empty());
    EXPECT_TRUE(arrivals.heard.empty());
}

TEST_F(UILerpTest, RateZeroWaitsUntilRetargetedAndResumesFromWhereItIs)
{
    Placed placed;
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(4.0f, 0.0f, 0.0f, 0.0f), glm::vec4(10.0f));
    Lerps()->Update(0.05f);
    // Same object and kind, so this replaces target and rate while the translation stays at 2,
    // half way to the former target of 4.
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(8.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f));
    for (int i = 0; i < 5; ++i)
        Lerps()->Update(0.05f);
    ExpectVec2(placed.transform->translation, {2.0f, 0.0f});
    ASSERT_EQ(Lerps()->GetLerps().size(), 1u);
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(8.0f, 0.0f, 0.0f, 0.0f), glm::vec4(10.0f));
    Lerps()->Update(0.05f);
    // Half of the 6 units between 2 and 8 is 3, which gives 5. Starting over from 0 would have
    // given 4.
    ExpectVec2(placed.transform->translation, {5.0f, 0.0f});
    EXPECT_EQ(Lerps()->GetLerps().size(), 1u);
}

TEST_F(UILerpTest, KindsOfOneObjectAreIndependentAndRemovedOneByOne)
{
    Placed placed;
    Placed other("Other");
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(1.0f), glm::vec4(1.0f));
    Lerps()->AddLerp(UILerpManager::Scale, placed.object, glm::vec4(3.0f), glm::vec4(1.0f));
    Lerps()->AddLerp(UILerpManager::Scale, other.object, glm::vec4(3.0f), glm::vec4(1.0f));
    ASSERT_EQ(Lerps()->GetLerps().size(), 3u);

    Lerps()->RemoveLerp(UILerpManager::Scale, placed.object);
    ASSERT_EQ(Lerps()->GetLerps().size(), 2u);
    // The remaining entries keep the order in which they were added, which the indices here rely
    // on.
    EXPECT_EQ(Lerps()->GetLerps()[0].type, UILerpManager::Translation);
    EXPECT_EQ(Lerps()->GetLerps()[1].object, other.object);
    // Removing a kind the object has no lerp for changes nothing.
    Lerps()->RemoveLerp(UILerpManager::Color, placed.object);
    EXPECT_EQ(Lerps()->GetLerps().size(), 2u);

    Lerps()->AddLerp(UILerpManager::LocalScale, placed.object, glm::vec4(3.0f), glm::vec4(1.0f));
    // Takes out both kinds still running on this object, Translation and LocalScale, and leaves
    // the other object's lerp.
    Lerps()->RemoveLerps(placed.object);
    ASSERT_EQ(Lerps()->GetLerps().size(), 1u);
    EXPECT_EQ(Lerps()->GetLerps()[0].object, other.object);
}

TEST_F(UILerpTest, AnUnknownKindStaysUntouched)
{
    Placed placed;
    // At rate 100 any known kind would reach 5 in this one update. With no value to move, the lerp
    // does not arrive either and stays listed until placed shuts down.
    Lerps()->AddLerp(static_cast<UILerpManager::LerpType>(9), placed.object, glm::vec4(5.0f), glm::vec4(100.0f));
    Lerps()->Update(0.1f);
    EXPECT_EQ(Lerps()->GetLerps().size(), 1u);
    EXPECT_EQ(placed.transform->translation, glm::vec2(0.0f));
    EXPECT_EQ(placed.transform->scale, glm::vec2(1.0f));
}

TEST_F(UILerpTest, LocalTranslationOfAChildFollowsAMovingParent)
{
    Placed parent("Parent");
    Placed child("Child");
    parent.object->AddChild(child.object);
    Lerps()->AddLerp(UILerpManager::Translation, parent.object, glm::vec4(2.0f, 0.0f, 0.0f, 0.0f), glm::vec4(10.0f));
    Lerps()->AddLerp(UILerpManager::LocalTranslation, child.object, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                     glm::vec4(10.0f));
    Lerps()->Update(0.05f);
    ExpectVec2(child.transform->localTranslation, {0.0f, 0.5f});
    // The world position is the parent's x of 1 plus the child's own y of 0.5. After the second
    // update the same sum is 1.5 and 0.75.
    ExpectVec2(child.transform->translation, {1.0f, 0.5f});
    Lerps()->Update(0.05f);
    ExpectVec2(child.transform->translation, {1.5f, 0.75f});
    // Each Placed deletes its own object, so the two are parted before the destructors run, the
    // child's first.
    parent.object->DetachChild(child.object);
}

// Arrival handlers may add and remove lerps anywhere in the list; the pass goes on
// with the next older-first entry it has not yet stepped.
TEST_F(UILerpTest, ArrivalHandlersMayChangeTheListDuringThePass)
{
    Placed first("First");
    Placed second("Second");
    Placed third("Third");
    Arrivals arrivals;
    EventSystem::Connect(&arrivals, &arrivals, "Arrived", &Arrivals::OnArrived);
    Lerps()->AddLerp(UILerpManager::Translation, first.object, glm::vec4(1.0f), glm::vec4(1.0f));
    // A fresh object already has unit scale, so this lerp arrives in the first update and fires
    // the hook while the pass stands at the middle entry.
    Lerps()->AddLerp(UILerpManager::Scale, second.object, glm::vec4(1.0f), glm::vec4(1.0f), &arrivals, "Arrived");
    Lerps()->AddLerp(UILerpManager::Translation, third.object, glm::vec4(4.0f), glm::vec4(10.0f));
    // Removes the entry before the current one, which shifts the later entries down, then appends
    // a new one at the end.
    arrivals.hook = [&] {
        Lerps()->RemoveLerps(first.object);
        Lerps()->AddLerp(UILerpManager::LocalScale, first.object, glm::vec4(2.0f), glm::vec4(10.0f));
    };
    Lerps()->Update(0.05f);
    EXPECT_EQ(arrivals.heard.size(), 1u);
    // The third was stepped once, and the lerp added by the handler in the same pass.
    ExpectVec2(third.transform->translation, {2.0f, 2.0f});
    // Local scale goes from 1 half way to 2. For the third object, being skipped would have left 0
    // and being stepped twice would have given 3.
    ExpectVec2(first.transform->localScale, {1.5f, 1.5f});
    ASSERT_EQ(Lerps()->GetLerps().size(), 2u);
}

TEST_F(UILerpTest, ShuttingAnObjectDownEndsItsLerps)
{
    Placed placed;
    Lerps()->AddLerp(UILerpManager::Translation, placed.object, glm::vec4(1.0f), glm::vec4(1.0f));
    Lerps()->AddLerp(UILerpManager::Scale, placed.object, glm::vec4(1.0f), glm::vec4(1.0f));
    placed.object->Shutdown();
    EXPECT_TRUE(Lerps()->GetLerps().empty());
}

// An object deleted without its shutdown leaves a lerp behind; the next update must not touch it.
TEST_F(UILerpTest, ALerpOfADeletedObjectIsDroppedUntouched)
{
    // Built without Placed, whose destructor would shut the object down and so end the lerp in the
    // regular way.
    auto* object = new GameObject("Doomed");
    object->AddComponent(new Transform());
    Lerps()->AddLerp(UILerpManager::Translation, object, glm::vec4(1.0f), glm::vec4(1.0f));
    delete object;
    Lerps()->Update(0.1f);
    EXPECT_TRUE(Lerps()->GetLerps().empty());
}

TEST_F(UILerpTest, ANullObjectIsRefusedWithAWarning)
{
    // Must exist before the call, since it collects what is logged from here on. The 5 in the
    // expected text is the numeric value of Color.
    LogCapture log(0);
    Lerps()->AddLerp(UILerpManager::Color, nullptr, glm::vec4(1.0f), glm::vec4(1.0f));
    EXPECT_TRUE(Lerps()->GetLerps().empty());
    EXPECT_NE(log.Text().find("A UI lerp of kind 5 was asked for without an object."), std::string::npos);
}

// Lerps run on the frame's own time: a paused space's objects still glide, while
// the objects' own updates stand still.
TEST_F(UILerpTest, LerpsRunOnTheUnscaledTimeWhileASpaceIsPaused)
{
    Space* space = MakeSpace("MainSpace");
    GameObject* icon = AddObject(space, "Icon");
    auto* transform = new Transform();
    auto* sprite = NewSprite();
    icon->AddComponent(transform);
    icon->AddComponent(sprite);
    Frame(0.0f);
    // Either setting alone would show: paused time would leave the icon at 0, and a scale of 0.1
    // would move it to 0.2 instead of 2.
    space->timeSpace.paused = true;
    space->timeSpace.timeScale = 0.1f;

    Lerps()->AddLerp(UILerpManager::LocalTranslation, icon, glm::vec4(4.0f, 0.0f, 0.0f, 0.0f), glm::vec4(10.0f));
    Lerps()->AddLerp(UILerpManager::Color, icon, glm::vec4(0.0f), glm::vec4(10.0f));
    Frame(0.05f);
    ExpectVec2(transform->localTranslation, {2.0f, 0.0f});
    for (float channel : sprite->tint)
        EXPECT_NEAR(channel, 0.5f, 1e-5f);

    // Removing the object through its space shuts it down, which ends its lerps.
    icon->Destroy();
    Frame(0.05f);
    EXPECT_TRUE(Lerps()->GetLerps().empty());
}
