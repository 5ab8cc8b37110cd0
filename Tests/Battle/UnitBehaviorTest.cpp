// The unit's rules on objects outside any space: health changes, blows, keywords,
// the preview's save and restore, reprogramming, the per-turn reset and effect delays.
#include "UnitBehavior.h"
#include "Battlefield.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "UnitVFXEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{

using Strings = std::vector<std::string>;

// An effect that listens to one event and remembers what reached it.
class TestEffect : public UnitVFXEffect
{
public:
    // An empty `listensTo` makes an effect without a connection. The effect connects to itself as
    // the sender, which is how the delay tests give a unit's effects something to listen to.
    // RegisterFields is called here because a virtual call from the base constructor would not
    // reach this override.
    explicit TestEffect(const std::string& listensTo = "", float time = 0.0f) : UnitVFXEffect("TestEffect")
    {
        vfxTime = time;
        RegisterFields();
        if (!listensTo.empty())
            EventSystem::Connect(this, this, listensTo, &TestEffect::OnEvent);
        listening = listensTo;
    }
    // The fields hold addresses of members, so the copy registers its own instead of taking over
    // pointers into `other`. `listening` and `heard` start empty, and no connection is made here.
    TestEffect(const TestEffect& other) : UnitVFXEffect(other), power(other.power) { RegisterFields(); }

    void RegisterFields() override
    {
        // Own fields go before the base's, which puts vfxTime last in the list.
        AddField("power", &power);
        UnitVFXEffect::RegisterFields();
    }
    Component* Clone() const override { return new TestEffect(*this); }
    void OnEvent(const NamedEvent* event) { heard.push_back(event->name); }

    int power = 0;
    std::string listening;
    Strings heard;
};

// Hears what a unit's object is told: animations, records and named events.
struct ObjectLog : HalvernObject
{
    // Only these five events on this one object are heard. Tests create the log after the set-up
    // whose events they do not want to see.
    explicit ObjectLog(GameObject* object) : HalvernObject("ObjectLog")
    {
        EventSystem::Connect(object, this, "PlayAnimation", &ObjectLog::OnPlay);
        EventSystem::Connect(object, this, "StopAnimation", &ObjectLog::OnStop);
        EventSystem::Connect(object, this, "ReturnEffectData", &ObjectLog::OnRecord);
        EventSystem::Connect(object, this, "StopParticlePattern", &ObjectLog::OnStopParticles);
        EventSystem::Connect(object, this, "CardDeath", &ObjectLog::OnNamed);
    }
    void OnPlay(const PlayAnimationEvent* event) { heard.push_back("play " + event->animation); }
    void OnStop(const StopAnimationEvent* event) { heard.push_back("stop " + event->animation); }
    void OnRecord(const EffectQueryEvent* event)
    {
        // Name, text and icon path are joined into one string, so a single comparison checks all
        // three; an empty icon leaves the string ending in " | ".
        heard.push_back(event->effectName + " | " + event->description + " | " + event->iconPath);
    }
    void OnStopParticles(const StopParticleEvent* event) { heard.push_back("stop particles " + event->pattern); }
    void OnNamed(const NamedEvent* event)
    {
        // Logged before the callback runs, so a death caused from inside the callback would stand
        // as a second entry. CardDeath is the only event connected here.
        heard.push_back(event->name);
        if (onNamed)
            onNamed();
    }
    Strings Take()
    {
        // The swap leaves `heard` empty, so the next Take or comparison starts afresh.
        Strings taken;
        taken.swap(heard);
        return taken;
    }

    Strings heard;
    // Optional; lets a test act on the unit in the middle of its death.
    std::function<void()> onNamed;
};

// A unit on an object of its own, outside any space, started like a new one.
struct DetachedUnit
{
    // Sets the data but does not start the unit, so a test can still change fields that Init
    // reads, such as attacksPerTurn or destroyOnDeath.
    explicit DetachedUnit(int health = 20, int attack = 10) : object(new GameObject("Unit"))
    {
        unit = new UnitBehavior();
        unit->health = health;
        unit->attack = attack;
        object->AddComponent(unit);
    }
    // Deletes only the object, which holds the unit as its component. `unit` must not be used
    // after this.
    ~DetachedUnit() { GameObject::DeleteTree(object); }
    // Two copies would delete the same object twice.
    DetachedUnit(const DetachedUnit&) = delete;
    DetachedUnit& operator=(const DetachedUnit&) = delete;

    UnitBehavior* Start()
    {
        // Init fills currentHealth from health and clamps attacksPerTurn. Values that differ from
        // this, such as a lower current health, have to be set after Start.
        unit->Init();
        return unit;
    }

    GameObject* object;
    UnitBehavior* unit;
};

void Send(HalvernObject* target, const std::string& name)
{
    EventSystem::Send(target, new NamedEvent(name));
}

class UnitRules : public testing::Test
{
protected:
    // Runs after a failed test too, so a preview flag left raised cannot silence animations in the
    // next test.
    void TearDown() override { SimulationRunning = false; }
};

TEST_F(UnitRules, HealthChangesGoThroughUnbreakableThenShieldAndAreCappedAtHealth)
{
    struct Case
    {
        const char* what;
        int shield;
        int health;
        int current;
        int delta;
        int result;
        int shieldAfter;
    };
    // In the first row the shield takes 3 of the 5 and is used up, and the other 2 bring health
    // from 5 to 3. Healing stops at the maximum, 10 + 15 giving 20, but damage has no floor: 5 - 8
    // is returned as -3.
    const Case cases[] = {
        {"shield takes the first 3 of 5", 3, 5, 5, -5, 3, 0},
        {"shield takes all of 2", 3, 5, 5, -2, 5, 1},
        {"no shield", 0, 5, 5, -2, 3, 0},
        {"healing is capped at health", 0, 20, 10, 15, 20, 0},
        {"healing below the cap", 2, 20, 10, 4, 14, 2},
        {"overkill comes back below 0", 0, 5, 5, -8, -3, 0},
        {"shield does not heal", 4, 5, 2, 3, 5, 4},
    };
    for (const Case& c : cases)
    {
        // A new unit for each row, so no shield or damage carries over.
        DetachedUnit made(c.health);
        UnitBehavior* unit = made.Start();
        // Set after Start, because Init would fill the current health from the maximum again.
        unit->shield = c.shield;
        unit->currentHealth = c.current;
        unit->inCombat = true; // the pending death is not what is tested here
        EXPECT_EQ(unit->ChangeHealth(c.delta), c.result) << c.what;
        EXPECT_EQ(unit->currentHealth, c.result) << c.what;
        EXPECT_EQ(unit->shield, c.shieldAfter) << c.what;
    }
}

TEST_F(UnitRules, UnbreakableBlocksWholeInstancesAndLeavesTheShield)
{
    DetachedUnit made(30);
    UnitBehavior* unit = made.Start();
    unit->shield = 2;
    // Each point blocks one whole hit, whatever its size, and is used up by it. The shield is not
    // touched until both points are gone.
    unit->keywords.unbreakable = 2;
    unit->inCombat = true;
    EXPECT_EQ(unit->ChangeHealth(-100), 30);
    EXPECT_EQ(unit->ChangeHealth(-100), 30);
    EXPECT_EQ(unit->keywords.unbreakable, 0);
    EXPECT_EQ(unit->shield, 2);
    // Nothing blocks the third hit: the shield takes 2 and the other 98 land, 30 - 98 = -68.
    EXPECT_EQ(unit->ChangeHealth(-100), -68);
    EXPECT_EQ(unit->shield, 0);
    // Healing is never blocked.
    unit->keywords.unbreakable = 1;
    // -68 + 70 = 2. The positive change passes by the Unbreakable, which keeps its point.
    EXPECT_EQ(unit->ChangeHealth(70), 2);
    EXPECT_EQ(unit->keywords.unbreakable, 1);
}

TEST_F(UnitRules, PreviewTallySumsChangesButNotBlockedOnes)
{
    DetachedUnit made(10);
    UnitBehavior* unit = made.Start();
    // Called directly, since no space sends the event here. The global flag stays down, so it is
    // the unit's own state that holds back the death.
    unit->OnStartSimulation(nullptr);
    unit->ChangeHealth(-4);
    unit->keywords.unbreakable = 1;
    unit->ChangeHealth(-50);
    unit->ChangeHealth(-9); // to -3, no death while simulating
    unit->ChangeHealth(1);
    // -4 - 9 + 1 = -12. The blocked 50 is left out, because the tally counts only changes that
    // reached the unit.
    EXPECT_EQ(unit->previewTally, -12);
    EXPECT_FALSE(made.object->IsDestroyed());
}

TEST_F(UnitRules, BlowSubtractsGravityAndNeverHeals)
{
    struct Case
    {
        const char* what;
        int attack;
        int tempAttack;
        int gravity;
        int healthAfter;
    };
    // The blow is attack plus per-turn attack minus gravity, and at least 0. With 10 and 3 the
    // target goes from 15 to 2; with gravity 3 it goes to 8; 4 - 9 counts as 0 and leaves 15.
    const Case cases[] = {
        {"plain", 10, 0, 0, 5},
        {"per-turn attack adds", 10, 3, 0, 2},
        {"gravity subtracts", 10, 0, 3, 8},
        {"gravity above the attack deals 0", 4, 0, 9, 15},
        {"attack below 0 deals 0", 2, -5, 0, 15},
        {"attack below 0 with gravity deals 0", -3, 0, 2, 15},
    };
    for (const Case& c : cases)
    {
        DetachedUnit attacker(20, c.attack);
        DetachedUnit target(20);
        UnitBehavior* unit = attacker.Start();
        unit->tempKeywords.tempAttack = c.tempAttack;
        unit->keywords.gravity = c.gravity;
        unit->target = target.Start();
        // Keeps a lethal blow from removing the target while its health is being read.
        unit->target->inCombat = true;
        // Below the maximum of 20 on purpose: a negative blow that healed would show here, while
        // at full health the cap would hide it.
        unit->target->currentHealth = 15;
        // The return value is the target's health after the blow, not the damage dealt.
        EXPECT_EQ(unit->DealDamage(), c.healthAfter) << c.what;
        EXPECT_EQ(unit->target->currentHealth, c.healthAfter) << c.what;
    }
}

TEST_F(UnitRules, KeywordSettersFloorAtZeroAndDriveTheirAnimations)
{
    DetachedUnit made;
    UnitBehavior* unit = made.Start();
    // Created after Start, so only what the setters send is in the log.
    ObjectLog log(made.object);
    UnitBehavior::Keywords& k = unit->keywords;

    k.AddUnbreakable(2);
    // Takes away more than is there: 2 - 5 ends at 0, and reaching 0 is what stops the static
    // animation.
    k.AddUnbreakable(-5);
    EXPECT_EQ(k.unbreakable, 0);
    k.AddGravity(1);
    k.AddGravity(-3);
    EXPECT_EQ(k.gravity, 0);
    k.AddShock(2);
    // One stack is left, 2 - 1 = 1, so both Shock animations play again. Only the next call, which
    // reaches 0, stops one.
    k.AddShock(-1);
    k.AddShock(-4);
    EXPECT_EQ(k.shock, 0);
    k.SetLightspeed(true);
    k.SetLightspeed(false);
    EXPECT_EQ(log.Take(),
              (Strings{"play xqorbin unbreakable static", "play xqorbin unbreakable", "stop xqorbin unbreakable static",
                       "play VZ Gravity VFX Static 04", "stop VZ Gravity VFX Static 04", "play VZ Shock VFX 01",
                       "play VZ TestShock", "play VZ Shock VFX 01", "play VZ TestShock", "stop VZ TestShock",
                       "play VZ Lightspeed VFX 02 Left", "stop VZ Lightspeed VFX 02 Left"}));

    // The preview keeps the counters' animations still, not Lightspeed's.
    SimulationRunning = true;
    // The counts still change during a preview, 0 + 1 for each of the three; only their animations
    // are left out.
    k.AddUnbreakable(1);
    k.AddGravity(1);
    k.AddShock(1);
    k.SetLightspeed(true);
    EXPECT_EQ(log.Take(), Strings{"play VZ Lightspeed VFX 02 Left"});
    EXPECT_EQ(k.unbreakable + k.gravity + k.shock, 3);
}

TEST_F(UnitRules, GravityLastsUntilTheCombatPhaseEnds)
{
    DetachedUnit made;
    UnitBehavior* unit = made.Start();
    // Added before the log exists, so the play event is missing from it and the stop at the
    // phase's end stands alone.
    unit->keywords.AddGravity(3);
    // The phase handlers are called directly with no event, as no phase manager runs here.
    // Entering sets inCombat and leaving clears it.
    unit->OnEnterCombatDamagePhase(nullptr);
    EXPECT_TRUE(unit->inCombat);
    ObjectLog log(made.object);
    unit->OnExitCombatDamagePhase(nullptr);
    EXPECT_FALSE(unit->inCombat);
    EXPECT_EQ(unit->keywords.gravity, 0);
    EXPECT_EQ(log.heard, Strings{"stop VZ Gravity VFX 01 Static"});
}

TEST_F(UnitRules, AttacksPerTurnAreClampedAndNamedInTheRecords)
{
    // Values are brought into the range 1 to 3. A single attack is the normal case and has no
    // record, so its row expects nothing. For 5 the record says 3, the clamped number.
    const struct
    {
        int data;
        int clamped;
        const char* record;
    } cases[] = {{0, 1, nullptr},       {-2, 1, nullptr},       {1, 1, nullptr},
                 {2, 2, "Twinstriker"}, {3, 3, "Multistriker"}, {5, 3, "Multistriker"}};
    for (const auto& c : cases)
    {
        DetachedUnit made;
        // Set before Start, because Init does the clamping.
        made.unit->attacksPerTurn = c.data;
        UnitBehavior* unit = made.Start();
        EXPECT_EQ(unit->attacksPerTurn, c.clamped) << c.data;
        ObjectLog log(made.object);
        // The unit answers QueryEffectsData with one ReturnEffectData for each record, and the log
        // has them by the time Send returns.
        Send(made.object, "QueryEffectsData");
        if (c.record == nullptr)
            EXPECT_TRUE(log.heard.empty()) << c.data;
        else
            EXPECT_EQ(log.heard, Strings{std::string(c.record) + " | This unit attacks " + std::to_string(c.clamped) +
                                         " times each combat | Assets/Textures/Icons/StrikerIcon.png.meta"});
    }
}

TEST_F(UnitRules, EveryKeywordAnswersTheQueryInOrder)
{
    DetachedUnit made;
    UnitBehavior* unit = made.Start();
    UnitBehavior::Keywords& k = unit->keywords;
    // Written directly instead of through the setters, as only the answers matter here.
    k.conservation = k.lightspeed = k.piercing = k.ranged = k.rebirth = k.superPiercing = true;
    k.gravity = 2;
    k.shock = 1;
    k.unbreakable = 3;
    unit->tempKeywords.tempAttack = 4; // the per-turn bonuses have no record
    ObjectLog log(made.object);
    Send(made.object, "QueryEffectsData");
    const std::string icons = "Assets/Textures/Icons/";
    // The on/off keywords come first, then the counters with their number in both name and text.
    // Super-piercing is set too but adds no line of its own beside Piercing. Rebirth has no icon,
    // so its string ends after the separator.
    EXPECT_EQ(log.heard,
              (Strings{"Conservation | If this unit's zone would be desolated, it isn't | " + icons +
                           "ConservationIcon.png.meta",
                       "Lightspeed | This unit attacks first in combat | " + icons + "LightspeedIcon.png.meta",
                       "Piercing | If this unit attacks and defeats another unit, leftover damage is dealt to the "
                       "unit behind the one that was defeated | " +
                           icons + "PierceIcon.png.meta",
                       "Ranged | This unit can attack even if it is not in the front of the lane | " + icons +
                           "RangedIcon.png.meta",
                       "Rebirth | When this unit dies, it is shuffled back into the deck | ",
                       "Gravity 2 | This unit loses 2 attack until the end of combat this turn | " + icons +
                           "GravityIcon.png.meta",
                       "Shock 1 | This unit skips its next 1 attacks | " + icons + "ShockIcon.png.meta",
                       "Unbreakable 3 | This unit blocks the next 3 instances of damage dealt to it | " + icons +
                           "UnbreakableIcon.png.meta"}));
}

TEST_F(UnitRules, PreviewPutsBackStatsKeywordsAndBonuses)
{
    DetachedUnit made(12, 5);
    UnitBehavior* unit = made.Start();
    unit->shield = 3;
    unit->keywords.unbreakable = 1;
    unit->tempKeywords.tempAttack = 2;
    // The state is saved at this call. Everything set above must come back at the end, and
    // everything changed below must be undone.
    unit->OnStartSimulation(nullptr);
    EXPECT_TRUE(unit->simulating);

    unit->ChangeHealth(-1); // blocked
    // The shield takes 3 of the 20 and the other 17 bring health to -5, so both the shield and a
    // health below 0 have to be restored.
    unit->ChangeHealth(-20);
    unit->attack = 99;
    unit->health = 50;
    unit->attacksPerTurn = 3;
    unit->keywords.piercing = true;
    unit->keywords.AddShock(4);
    unit->tempKeywords.tempAttack = 7;
    unit->tempKeywords.tempPiercing = true;
    // Die is called outright as well, so that the restore also has to undo a death and not just
    // numbers.
    unit->Die(); // the preview form: nothing removed
    EXPECT_FALSE(made.object->IsDestroyed());

    unit->OnEndSimulation(nullptr);
    EXPECT_FALSE(unit->simulating);
    EXPECT_EQ(unit->attack, 5);
    EXPECT_EQ(unit->currentHealth, 12);
    EXPECT_EQ(unit->health, 12);
    EXPECT_EQ(unit->shield, 3);
    EXPECT_EQ(unit->attacksPerTurn, 1);
    EXPECT_EQ(unit->keywords.unbreakable, 1);
    EXPECT_EQ(unit->keywords.shock, 0);
    EXPECT_FALSE(unit->keywords.piercing);
    EXPECT_EQ(unit->tempKeywords.tempAttack, 2);
    EXPECT_FALSE(unit->tempKeywords.tempPiercing);
    // Each block points back to its unit. Putting the saved values back must leave both links on
    // this unit.
    EXPECT_EQ(unit->keywords.unit, unit);
    EXPECT_EQ(unit->tempKeywords.unit, unit);
    // The preview's death is undone too: the unit can still die for real.
    unit->ChangeHealth(-1); // blocked again: the Unbreakable came back
    // The restored shield takes 3 and the other 12 bring health to exactly 0, which already counts
    // as dead. With any of the three values not restored, the numbers would differ.
    unit->ChangeHealth(-15);
    EXPECT_TRUE(made.object->IsDestroyed());
}

TEST_F(UnitRules, ReprogramClearsKeywordsAndRemovesEveryEffect)
{
    DetachedUnit made(15, 6);
    UnitBehavior* unit = made.Start();
    // Two effects on different events, to show that removal does not depend on what an effect
    // listens to. No pointers to them are kept, because the reprogramming removes them from the
    // object.
    made.object->AddComponent(new TestEffect("UnitAttacked", 0.5f));
    made.object->AddComponent(new TestEffect("CardDeath", 0.25f));
    UnitBehavior::Keywords& k = unit->keywords;
    k.conservation = k.lightspeed = k.piercing = k.ranged = k.superPiercing = k.rebirth = true;
    k.gravity = 2;
    k.shock = 3;
    k.unbreakable = 1;
    unit->tempKeywords.tempAttack = 3;
    unit->tempKeywords.tempStriker = 1;
    unit->tempKeywords.tempLightspeed = unit->tempKeywords.tempPiercing = true;
    unit->attacksPerTurn = 3;
    unit->shield = 4;
    // Below the maximum of 15, so a reprogramming that also healed the unit would be noticed.
    unit->currentHealth = 9;
    ObjectLog log(made.object);

    Send(made.object, "ReprogramUnit");

    EXPECT_TRUE(made.object->GetComponents<UnitVFXEffect>().empty());
    // Only the UnitBehavior itself is left on the object.
    EXPECT_EQ(made.object->GetComponentList().size(), 1u);
    EXPECT_FALSE(k.conservation || k.lightspeed || k.piercing || k.ranged || k.superPiercing);
    EXPECT_EQ(k.gravity + k.shock + k.unbreakable, 0);
    EXPECT_EQ(unit->tempKeywords.tempAttack + unit->tempKeywords.tempStriker, 0);
    EXPECT_FALSE(unit->tempKeywords.tempLightspeed || unit->tempKeywords.tempPiercing);
    // Clearing the per-turn block must not clear its link to the unit.
    EXPECT_EQ(unit->tempKeywords.unit, unit);
    EXPECT_EQ(unit->attacksPerTurn, 1);
    // Kept: rebirth, attack, health and shield.
    EXPECT_TRUE(k.rebirth);
    EXPECT_EQ(unit->attack, 6);
    EXPECT_EQ(unit->currentHealth, 9);
    EXPECT_EQ(unit->shield, 4);
    // back() on an empty vector is undefined, so the test ends here if nothing was heard.
    ASSERT_FALSE(log.heard.empty());
    EXPECT_EQ(log.heard.back(), "stop particles All");
}

TEST_F(UnitRules, PerTurnResetTakesBackOnlyALentLightspeed)
{
    {
        DetachedUnit made;
        UnitBehavior* unit = made.Start();
        unit->tempKeywords.tempAttack = 5;
        unit->tempKeywords.tempStriker = 2;
        unit->tempKeywords.tempPiercing = true;
        // The unit has no Lightspeed of its own, so the call switches the keyword on and notes in
        // tempLightspeed that it is a loan.
        unit->tempKeywords.SetTempLightspeed(true);
        EXPECT_TRUE(unit->keywords.lightspeed);
        unit->OnEnterActionBeginPhase(nullptr);
        EXPECT_FALSE(unit->keywords.lightspeed);
        EXPECT_EQ(unit->tempKeywords.tempAttack + unit->tempKeywords.tempStriker, 0);
        EXPECT_FALSE(unit->tempKeywords.tempLightspeed || unit->tempKeywords.tempPiercing);
    }
    {
        // Its own Lightspeed stays.
        DetachedUnit made;
        UnitBehavior* unit = made.Start();
        unit->keywords.lightspeed = true;
        unit->tempKeywords.SetTempLightspeed(true);
        // No loan is noted when the unit already has the keyword. That is why the reset below has
        // nothing to take back.
        EXPECT_FALSE(unit->tempKeywords.tempLightspeed);
        unit->OnEnterActionBeginPhase(nullptr);
        EXPECT_TRUE(unit->keywords.lightspeed);
    }
}

TEST_F(UnitRules, ALentLightspeedIsNotForgottenByASecondLoan)
{
    // After the first call the keyword is on, which looks just like a unit with its own
    // Lightspeed. A second call, with either value, must neither drop the note of the loan nor
    // switch the keyword off before the turn's reset.
    for (const bool second : {true, false})
    {
        DetachedUnit made;
        UnitBehavior* unit = made.Start();
        unit->tempKeywords.SetTempLightspeed(true);
        unit->tempKeywords.SetTempLightspeed(second);
        EXPECT_TRUE(unit->keywords.lightspeed) << second;
        unit->OnEnterActionBeginPhase(nullptr);
        EXPECT_FALSE(unit->keywords.lightspeed) << "the loan outlived the turn after a second call with " << second;
    }
}

TEST_F(UnitRules, CloneCopiesStateAndLinksBothBlocksToTheCopy)
{
    DetachedUnit made(14, 3);
    UnitBehavior* unit = made.Start();
    unit->attackTime = 2.5f;
    unit->hitVFXName = "zap";
    unit->currentHealth = 8;
    unit->shield = 2;
    unit->keywords.ranged = true;
    unit->tempKeywords.tempAttack = 4;
    unit->previewTally = -6;
    unit->inCombat = true;
    unit->simulating = true;
    // Not started; it only gives the original a target, so that a copied link would be seen.
    DetachedUnit other;
    unit->target = other.unit;
    unit->targetId = other.unit->GetId();

    // The copy belongs to no object, so the test itself has to free it.
    std::unique_ptr<UnitBehavior> copy(static_cast<UnitBehavior*>(unit->Clone()));
    EXPECT_EQ(copy->attack, 3);
    EXPECT_EQ(copy->health, 14);
    EXPECT_FLOAT_EQ(copy->attackTime, 2.5f);
    EXPECT_EQ(copy->hitVFXName, "zap");
    EXPECT_EQ(copy->currentHealth, 8);
    EXPECT_EQ(copy->shield, 2);
    EXPECT_TRUE(copy->keywords.ranged);
    EXPECT_EQ(copy->tempKeywords.tempAttack, 4);
    // The tally is copied like the other numbers, while the target and the combat and preview
    // states are not.
    EXPECT_EQ(copy->previewTally, -6);
    EXPECT_EQ(copy->target, nullptr);
    EXPECT_TRUE(copy->targetId.empty());
    EXPECT_FALSE(copy->inCombat || copy->simulating);
    // A plain copy of the blocks would still point to the original, and changes made through the
    // copy would reach the wrong unit.
    EXPECT_EQ(copy->keywords.unit, copy.get());
    EXPECT_EQ(copy->tempKeywords.unit, copy.get());
    // A loan on the copy shows on the copy, not on the original.
    copy->tempKeywords.SetTempLightspeed(true);
    EXPECT_TRUE(copy->keywords.lightspeed);
    EXPECT_FALSE(unit->keywords.lightspeed);
    // Equal counts show that the copy registered each field once, neither missing any nor listing
    // some twice.
    EXPECT_EQ(copy->fields.size(), unit->fields.size());
}

TEST_F(UnitRules, EffectDelaysSumAndMaximumOverTheListeningEffects)
{
    DetachedUnit made;
    UnitBehavior* unit = made.Start();
    // Without any effects the result is 0, so a caller needs no check of its own.
    EXPECT_FLOAT_EQ(unit->GetEffectDelayMax("UnitAttacked"), 0.0f);
    made.object->AddComponent(new TestEffect("UnitAttacked", 0.5f));
    made.object->AddComponent(new TestEffect("UnitAttacked", 0.75f));
    made.object->AddComponent(new TestEffect("UnitAttacked")); // no time: adds 0
    made.object->AddComponent(new TestEffect("CardDeath", 3.0f));
    // 0.5 + 0.75 + 0 = 1.25. The CardDeath effect's 3.0 stays out, because it does not listen to
    // this event.
    EXPECT_FLOAT_EQ(unit->GetEffectDelaySum("UnitAttacked"), 1.25f);
    EXPECT_FLOAT_EQ(unit->GetEffectDelayMax("UnitAttacked"), 0.75f);
    EXPECT_FLOAT_EQ(unit->GetEffectDelaySum("CardDeath"), 3.0f);
    // Effects are present, but none listens to this event, so the sum is 0.
    EXPECT_FLOAT_EQ(unit->GetEffectDelaySum("KilledUnit"), 0.0f);
}

TEST_F(UnitRules, EffectTimeIsRegisteredLastAndCloned)
{
    TestEffect effect("", 0.4f);
    // Checked before indexing; the copy below is tested the same way, as it registers its fields
    // in its own constructor.
    ASSERT_EQ(effect.fields.size(), 2u);
    EXPECT_EQ(effect.fields[0]->name, "power");
    EXPECT_EQ(effect.fields[1]->name, "vfxTime");
    std::unique_ptr<Component> copy(effect.Clone());
    const auto* typed = static_cast<TestEffect*>(copy.get());
    EXPECT_FLOAT_EQ(typed->vfxTime, 0.4f);
    ASSERT_EQ(typed->fields.size(), 2u);
    EXPECT_EQ(typed->fields[1]->name, "vfxTime");
}

TEST_F(UnitRules, ADeathEffectThatHurtsTheUnitAgainDoesNotKillItTwice)
{
    DetachedUnit made(5);
    UnitBehavior* unit = made.Start();
    ObjectLog log(made.object);
    int hurtAgain = 0;
    // A death effect that damages its own side, the dying unit included.
    log.onNamed = [&] {
        // The limit ends the recursion if the unit did die again each time, so the test would fail
        // on its log and not overflow the stack.
        if (++hurtAgain < 50)
            unit->ChangeHealth(-3);
    };
    // 5 - 10 = -5 starts the death, whose CardDeath calls back into ChangeHealth while the first
    // call is still running. The nested damage must not begin another death.
    unit->ChangeHealth(-10);
    EXPECT_EQ(log.heard, Strings{"CardDeath"});
    EXPECT_TRUE(made.object->IsDestroyed());
    // A direct call after the death does nothing either.
    unit->Die();
    EXPECT_EQ(log.heard, Strings{"CardDeath"});
}

TEST_F(UnitRules, TheShipReportsEachDeathOnceButAgainAtEachResolvedAttack)
{
    DetachedUnit made(30);
    // Set before Start. Such a unit reports its death but stays, so it can be hit and can report
    // again.
    made.unit->destroyOnDeath = false;
    UnitBehavior* ship = made.Start();
    ObjectLog log(made.object);
    int hurtAgain = 0;
    log.onNamed = [&] {
        if (++hurtAgain < 50)
            ship->ChangeHealth(-3);
    };
    // 30 - 40 = -10 gives the first report. The callback's extra damage adds none, although the
    // ship is still there and below 0.
    ship->ChangeHealth(-40);
    // Each resolved attack allows one new report while the health is still below 0. Two calls
    // after the first death make three entries in all, with the nested damage again adding none.
    ship->OnAttackResolved(nullptr);
    ship->OnAttackResolved(nullptr);
    EXPECT_EQ(log.heard, (Strings{"CardDeath", "CardDeath", "CardDeath"}));
    EXPECT_FALSE(made.object->IsDestroyed());
}

} // namespace
