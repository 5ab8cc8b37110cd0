// Growth, Starlight and Acid on units in a running battle, and the card's effect list
// that shows them.
#include "EffectFixture.h"

#include "AcidDebuff.h"
#include "FighterEffectBuff.h"
#include "GrowthBuff.h"
#include "StarlightBuff.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

using Strings = std::vector<std::string>;

// The battle fixture plus readings these tests share. Tests change stacks or run upkeeps, then
// compare the unit's numbers, the names in the card's list and the recorded events. Place the unit
// and attach the recorder before the step under test, as the recorder holds only what is sent
// after Hear.
class StackingEffectTest : public EffectTest
{
protected:
    // The names of the card's list that begin with `prefix`.
    static Strings Named(const GameObject* card, const std::string& prefix)
    {
        // rfind with position 0 matches only at the start of the name. The stack count is part of
        // the name, so "Growth" finds both "Growth 5" and "Growth 3".
        Strings found;
        for (const std::string& name : EffectNames(card))
            if (name.rfind(prefix, 0) == 0)
                found.push_back(name);
        return found;
    }
    // On through the next upkeep until the movement phase, when every forwarded upkeep
    // event has arrived and the lists were refreshed at the upkeep's end.
    void ThroughUpkeep() { ASSERT_TRUE(PlayToNext(PhaseManager::ResolutionMovement)); }
    // Asks for the list at once instead of waiting for the container's timer; callers read the
    // list right after the send.
    static void Refresh(GameObject* card) { EventSystem::Send(card, new NamedEvent("UpdateEffects")); }
    Strings Animations()
    {
        // Take empties the recorder, so each call returns only what came since the last one. Every
        // recorded event is listed, not just animations, and one without a payload keeps the
        // trailing space, as in "CardDeath ".
        Strings names;
        for (const RecordedEvent& record : recorder.Take())
            names.push_back(record.name + " " + record.payload);
        return names;
    }
};

// Each upkeep adds the current stacks to the attack and then takes two off: 5 brings it to 7, 3 to
// 10, 1 to 11. The last step would go from 1 to -1 and stops at 0, where the line leaves the list.
TEST_F(StackingEffectTest, GrowthFiveGivesFiveThenThreeThenOneAndTheListFollows)
{
    UnitBehavior* unit = Place("GrowthUnit", 0, 0);
    GameObject* card = unit->GetOwner();
    auto* growth = card->GetComponent<GrowthBuff>();
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->stacks, 5);
    EXPECT_EQ(Named(card, "Growth"), Strings{"Growth 5"});
    const std::vector<std::pair<int, Strings>> afterUpkeeps = {{7, {"Growth 3"}}, {10, {"Growth 1"}}, {11, {}}};
    for (const auto& [attack, list] : afterUpkeeps)
    {
        ThroughUpkeep();
        EXPECT_EQ(unit->attack, attack);
        EXPECT_EQ(Named(card, "Growth"), list);
    }
    EXPECT_EQ(growth->stacks, 0);
    // Silent at 0: a further upkeep changes nothing.
    ThroughUpkeep();
    EXPECT_EQ(unit->attack, 11);
    // An empty effect stays on the card as the same component; it is not removed and made again.
    EXPECT_EQ(card->GetComponent<GrowthBuff>(), growth);
}

TEST_F(StackingEffectTest, AcidKillsItsUnitAtUpkeepAndDropsAStackInTheSameStep)
{
    UnitBehavior* unit = Place("AcidUnit", 1, 1);
    GameObject* card = unit->GetOwner();
    // Both events go to one recorder, so their relative order can be checked: the death comes
    // before the animations of the remaining stacks.
    recorder.Hear(card, "CardDeath");
    recorder.Hear<PlayAnimationEvent>(card, "PlayAnimation");
    // This stops at the start of the upkeep phase. The forwarded event arrives some steps later,
    // so the loop waits for the death, for at most 60 steps.
    ASSERT_TRUE(PlayToNext(PhaseManager::ResolutionUpkeep));
    // The unit is deleted in the step it dies in; only the records are read after.
    for (int i = 0; i < 60 && recorder.Count("CardDeath") == 0; ++i)
        Step();
    // Died through the health change, and the Acid, down to 3, still shows.
    EXPECT_EQ(Animations(), (Strings{"CardDeath ", "PlayAnimation animation=VZ Acid VFX 01 Static_",
                                     "PlayAnimation animation=VZ Acid VFX 02 Active"}));
    // Looked up by name because `unit` and `card` point to deleted objects by now.
    EXPECT_EQ(Object("AcidUnit"), nullptr);
}

TEST_F(StackingEffectTest, StacksNeverGoBelowZeroAndShowTheirAnimations)
{
    UnitBehavior* unit = Place("PlainUnit", 0, 0);
    GameObject* card = unit->GetOwner();
    recorder.Hear<PlayAnimationEvent>(card, "PlayAnimation");
    recorder.Hear<StopAnimationEvent>(card, "StopAnimation");
    auto* starlight = StackingUpkeepEffect::FindOrAdd<StarlightBuff>(card);
    starlight->AddStacks(3);
    EXPECT_EQ(Animations(), (Strings{"PlayAnimation animation=xqorbin healing spine 3",
                                     "PlayAnimation animation=xqorbin Starlight Passive"}));
    // 3 - 10 stops at 0. Reaching 0 stops the passive animation, and the healing one needs no
    // stop.
    starlight->AddStacks(-10);
    EXPECT_EQ(starlight->stacks, 0);
    EXPECT_EQ(Animations(), Strings{"StopAnimation animation=xqorbin Starlight Passive"});
    // With 0 stacks the query sends nothing.
    Refresh(card);
    EXPECT_TRUE(Named(card, "Starlight").empty());

    // Going from 1 back to 0 stops only the static animation; the other two records come from the
    // stack being added.
    auto* acid = StackingUpkeepEffect::FindOrAdd<AcidDebuff>(card);
    acid->AddStacks(1);
    acid->AddStacks(-1);
    EXPECT_EQ(Animations(), (Strings{"PlayAnimation animation=VZ Acid VFX 01 Static_",
                                     "PlayAnimation animation=VZ Acid VFX 02 Active",
                                     "StopAnimation animation=VZ Acid VFX 01 Static_"}));
    // Finds the component again although its stacks are 0, so a card does not collect a second
    // one.
    EXPECT_EQ(StackingUpkeepEffect::FindOrAdd<AcidDebuff>(card), acid);
}

TEST_F(StackingEffectTest, StarlightHealsByItsStacksEachUpkeep)
{
    UnitBehavior* unit = Place("TestUnit", 0, 0);
    StackingUpkeepEffect::FindOrAdd<StarlightBuff>(unit->GetOwner())->AddStacks(3);
    // Leaves 5 health, so the cap does not hide the healing: 5 + 3 = 8, + 2 = 10, + 1 = 11. One
    // stack goes at each upkeep, so the fourth heals nothing.
    unit->ChangeHealth(-15);
    for (const int health : {8, 10, 11, 11})
    {
        ThroughUpkeep();
        EXPECT_EQ(unit->currentHealth, health);
    }
}

TEST_F(StackingEffectTest, APreviewLeavesEveryStackCountAsItWasAndMadeStacksEndAtZero)
{
    UnitBehavior* grown = Place("GrowthUnit", 0, 0);
    UnitBehavior* plain = Place("TestUnit", 1, 0);
    recorder.Hear<PlayAnimationEvent>(grown->GetOwner(), "PlayAnimation");
    recorder.Hear<PlayAnimationEvent>(plain->GetOwner(), "PlayAnimation");
    FighterEffectBuff buff;
    buff.addGrowth = 2;
    buff.addStarlight = 4;

    // The flag goes up before the start event and comes down after the end event, so both the
    // added stacks and their undoing run as a preview and play no animation.
    SimulationRunning = true;
    Send("StartSimulation");
    buff.ApplyEffect(grown);
    buff.ApplyEffect(plain);
    // Own stacks and previewed ones add up, 5 + 2 = 7, while the plain unit gets a new component
    // holding 2. EXPECT goes on after a failure where ASSERT would return, so the flag below is
    // still lowered.
    EXPECT_EQ(grown->GetOwner()->GetComponent<GrowthBuff>()->stacks, 7);
    EXPECT_EQ(plain->GetOwner()->GetComponent<GrowthBuff>()->stacks, 2);
    Send("EndSimulation");
    SimulationRunning = false;

    EXPECT_EQ(grown->GetOwner()->GetComponent<GrowthBuff>()->stacks, 5);
    EXPECT_EQ(grown->GetOwner()->GetComponent<StarlightBuff>()->stacks, 0);
    // Made during the preview: still there, at 0.
    ASSERT_NE(plain->GetOwner()->GetComponent<GrowthBuff>(), nullptr);
    EXPECT_EQ(plain->GetOwner()->GetComponent<GrowthBuff>()->stacks, 0);
    EXPECT_EQ(plain->GetOwner()->GetComponent<StarlightBuff>()->stacks, 0);
    EXPECT_TRUE(Animations().empty());
}

// Cloned straight from the archetype's prototype, with no battle object around the copy. The
// caller owns what Clone returns.
TEST_F(StackingEffectTest, ACopyKeepsItsStacksAndTime)
{
    const GameObject* prototype = Archetypes::GetArchetype("AcidUnit");
    const auto* original = prototype->GetComponent<AcidDebuff>();
    std::unique_ptr<Component> copy(original->Clone());
    const auto* acid = dynamic_cast<AcidDebuff*>(copy.get());
    ASSERT_NE(acid, nullptr);
    EXPECT_EQ(acid->stacks, 4);
    EXPECT_FLOAT_EQ(acid->vfxTime, 0.1f);
    EXPECT_EQ(acid->unit, nullptr);
    // The copy must list its own fields exactly once. The size is asserted first because the next
    // lines index into the list.
    ASSERT_EQ(acid->fields.size(), 2u);
    EXPECT_EQ(acid->fields[0]->name, "acid");
    EXPECT_EQ(acid->fields[1]->name, "vfxTime");
}

// The effect list: answers merged by name, a line with an icon winning.
TEST_F(StackingEffectTest, TheListKeepsOneLinePerNameAndTheIconWins)
{
    // The unit's keyword answers with the icon, the effect's grant without; the effect
    // comes first on one card and second on the other.
    for (const auto& [archetype, order] :
         std::vector<std::pair<std::string, Strings>>{{"LightspeedKeywordUnit", {"Lightspeed", "Fighter"}},
                                                      {"LightspeedEffectFirstUnit", {"Fighter", "Lightspeed"}}})
    {
        // Names the archetype in a failure message, since both rounds run the same checks.
        SCOPED_TRACE(archetype);
        GameObject* card = Place(archetype, 2, 2)->GetOwner();
        const EffectDataContainer* container = card->GetComponent<EffectDataContainer>();
        // When the icon's answer is first, the plain one is dropped and the order holds. When it
        // is second, it replaces the plain line and stands last, so Fighter leads.
        EXPECT_EQ(EffectNames(card), order);
        const auto lightspeed = std::find_if(container->records.begin(), container->records.end(),
                                             [](const EffectData& r) { return r.effectName == "Lightspeed"; });
        // Stops here if the line is absent, because the iterator is dereferenced below.
        ASSERT_NE(lightspeed, container->records.end());
        EXPECT_EQ(lightspeed->iconPath, "Assets/Textures/Icons/LightspeedIcon.png.meta");
        EXPECT_EQ(lightspeed->description, "This unit attacks first in combat");
        // Both archetypes are placed on the same node, so the first card has to be gone, after one
        // step, before the next is placed.
        card->Destroy();
        Step();
    }
}

TEST_F(StackingEffectTest, MergingAnswersByTheTable)
{
    GameObject* card = Place("PlainUnit", 0, 0)->GetOwner();
    auto* container = card->GetComponent<EffectDataContainer>();
    const auto answer = [card](const std::string& name, const std::string& icon) {
        EventSystem::Send(card, new EffectQueryEvent("ReturnEffectData", name, name + " text", icon));
    };
    // Drops whatever the placed unit had already gathered, so the table starts empty.
    container->records.clear();
    answer("A", "");
    answer("B", "");
    answer("C", "c.meta");
    answer("A", "a.meta"); // takes A's place and stands last
    answer("B", "");       // dropped
    answer("C", "");       // dropped: C has an icon
    // Between two answers with icons the first stays, so C keeps c.meta.
    answer("C", "other.meta");
    answer("", ""); // stored as it came
    Strings lines;
    for (const EffectData& record : container->records)
        lines.push_back(record.effectName + "|" + record.iconPath);
    EXPECT_EQ(lines, (Strings{"B|", "C|c.meta", "A|a.meta", "|"}));
}

TEST_F(StackingEffectTest, RefreshesOnTheTimerAndAnnouncesOnceAfterTheAnswers)
{
    GameObject* card = Place("GrowthUnit", 0, 0)->GetOwner();
    auto* container = card->GetComponent<EffectDataContainer>();
    recorder.Hear<EffectQueryEvent>(card, "ReturnEffectData");
    recorder.Hear(card, "EffectsDataUpdated");
    container->refreshTimer = 0.3f;
    container->Update(0.5f);
    // 0.3 - 0.5 falls below 0 and triggers the refresh. The timer restarts at the full 1.0; the
    // overrun of 0.2 is not carried over.
    EXPECT_FLOAT_EQ(container->refreshTimer, 1.0f);
    EXPECT_EQ(recorder.Names(), (Strings{"ReturnEffectData", "EffectsDataUpdated"}));
    container->Update(0.5f);
    EXPECT_FLOAT_EQ(container->refreshTimer, 0.5f);
    // The second update only counts down, 1.0 - 0.5 = 0.5, so there is no new announcement.
    EXPECT_EQ(recorder.Count("EffectsDataUpdated"), 1);
    EventSystem::Send(card, new NamedEvent("UpdateEffects"));
    EXPECT_EQ(recorder.Count("EffectsDataUpdated"), 2);
    // A card play anywhere in the space refreshes it too (and the preview it reruns, again).
    Send("CardPlayed");
    EXPECT_GT(recorder.Count("EffectsDataUpdated"), 2);
    // A copy starts with an empty list and a full timer, so it gathers its own answers and does
    // not show those of the original.
    std::unique_ptr<Component> copy(container->Clone());
    EXPECT_TRUE(static_cast<EffectDataContainer*>(copy.get())->records.empty());
    EXPECT_FLOAT_EQ(static_cast<EffectDataContainer*>(copy.get())->refreshTimer, 1.0f);
}

} // namespace
