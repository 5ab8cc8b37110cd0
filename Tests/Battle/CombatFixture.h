#pragma once

#include "BattleFixture.h"

#include "Battlefield.h"
#include "CombatManager.h"
#include "UnitBehavior.h"

#include <functional>
#include <set>
#include <string>

namespace Halvern::Testing
{

// The battle space with the battlefield and its combat manager, in the player's
// phase of the first turn when a test begins.
class CombatTest : public BattleTest
{
protected:
    std::string BattleState() const override { return "Combat"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
        field = Find<Battlefield>("Battlefield");
        combat = Find<CombatManager>("Battlefield");
        ship = Find<UnitBehavior>("PlayerShip");
        boss = Find<UnitBehavior>("EnemyBoss");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(combat, nullptr);
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(boss, nullptr);
    }

    // A test unit on that node, its settings changed by `setup` before it starts.
    UnitBehavior* Place(int row, int column, bool player, const std::function<void(UnitBehavior&)>& setup = {})
    {
        GameObject* unit = PlaceUnit("TestUnit", field->GetNodeObject(row, column, player));
        UnitBehavior* behavior = unit->GetComponent<UnitBehavior>();
        if (setup)
            setup(*behavior);
        Step();
        return behavior;
    }

    // Ends the player's turn and runs into the combat; the space time it began at.
    float EnterCombat()
    {
        HearOnce("CombatStarted");
        HearOnce("FinishedCombat" + std::to_string(combat->combatCount + 1));
        const std::size_t before = recorder.Of("CombatStarted").size();
        EXPECT_TRUE(EndTurnAndRunTo(PhaseManager::CombatDamage));
        const auto started = recorder.Of("CombatStarted");
        EXPECT_GT(started.size(), before);
        return started.empty() ? 0.0f : started.back().spaceTime;
    }

    // Steps until `done` holds, at most `seconds`; whether it came to hold.
    bool StepUntil(const std::function<bool()>& done, float seconds = 60.0f)
    {
        for (float run = 0.0f; run < seconds; run += kDt)
        {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // Runs the combat to its end ("FinishedCombat<n>"); the space time it ended at, -1 when it never did.
    float FinishCombat(int number = 1, float seconds = 120.0f)
    {
        const std::string name = "FinishedCombat" + std::to_string(number);
        HearOnce(name);
        if (!StepUntil([&] { return recorder.Count(name) > 0; }, seconds))
            return -1.0f;
        return recorder.Of(name).front().spaceTime;
    }

    // Hears a name on the space unless already heard there by these helpers.
    void HearOnce(const std::string& name)
    {
        if (heard.insert(name).second)
            recorder.Hear(space, name);
    }

    std::set<std::string> heard;
    Battlefield* field = nullptr;
    CombatManager* combat = nullptr;
    UnitBehavior* ship = nullptr;
    UnitBehavior* boss = nullptr;
};

} // namespace Halvern::Testing
