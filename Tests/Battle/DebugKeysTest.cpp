// The developer keys: Left Shift held, each key acting once in the frame it goes down,
// the first group only outside combat.
#include "BattleFixture.h"
#include "Logger.h"

#include "Battlefield.h"
#include "Capture.h"
#include "CheatCodeManager.h"
#include "Engine.h"
#include "GameState.h"
#include "InputManager.h"
#include "UnitBehavior.h"
#include "Window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Halvern::Testing
{
namespace
{

class DebugKeys : public BattleTest
{
protected:
    std::string BattleState() const override { return "Battlefield"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
        ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
        auto* object = new GameObject("CheatCodeManager");
        cheats = new CheatCodeManager();
        // One scene is named and the other left empty, so the scene test can see both a change and
        // the warning.
        cheats->winSceneName = "NextLevel";
        cheats->loseSceneName = "";
        object->AddComponent(cheats);
        space->AddObject(object);
        Frame();
        field = Find<Battlefield>("Battlefield");
        recorder.Hear<ManaChangedEvent>(space, "ManaChanged");
    }
    void TearDown() override
    {
        // The key table is static and outlives the test, so a key left down here would still be
        // held in the next one.
        for (KeyState& state : InputManager::keyStates)
            state = KeyState();
        Engine* engine = Engine::GetInstance();
        engine->debug = false;
        // The D test hands the engine a window; in the others the pointer is null and the delete
        // does nothing.
        delete engine->window;
        engine->window = nullptr;
        BattleTest::TearDown();
    }

    // One frame in the loop's order: the spaces, then the key table's own update.
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The space has to read the keys first. The update afterwards ages a fresh press into
            // a held key, so swapping the two would hide the press from the manager.
            Step();
            InputManager::GetInstance()->Update(kDt);
        }
    }
    static void Down(int key) { InputManager::OnKey(nullptr, key, 0, GLFW_PRESS, 0); }
    static void Up(int key) { InputManager::OnKey(nullptr, key, 0, GLFW_RELEASE, 0); }
    // Left Shift held, the key pressed for a few frames and released.
    void ShiftTap(int key, int heldFrames = 3)
    {
        // Shift gets a frame of its own, because a key that goes down before it does not act.
        Down(GLFW_KEY_LEFT_SHIFT);
        Frame();
        Down(key);
        Frame(heldFrames);
        Up(key);
        Frame();
        Up(GLFW_KEY_LEFT_SHIFT);
        Frame();
    }

    // Like PlaceUnit, but runs a full frame so the unit has started and the key table stays in
    // step.
    UnitBehavior* Place(const std::string& archetype, int row, int column, bool playerSide)
    {
        GameObject* unit = PlaceUnit(archetype, field->GetNodeObject(row, column, playerSide));
        Frame();
        return unit->GetComponent<UnitBehavior>();
    }

    CheatCodeManager* cheats = nullptr;
    Battlefield* field = nullptr;
};

TEST_F(DebugKeys, ManaKeysActOncePerPressWithShiftFirstAndNeverInCombat)
{
    const int mana = Mana()->mana;
    ShiftTap(GLFW_KEY_UP, 10);
    EXPECT_EQ(recorder.Count("ManaChanged"), 1) << "held ten frames, acted once";
    EXPECT_EQ(Mana()->mana, mana + 1);
    // Two presses up and one down in all: three events, and a total one above the start.
    ShiftTap(GLFW_KEY_UP);
    ShiftTap(GLFW_KEY_DOWN);
    EXPECT_EQ(recorder.Count("ManaChanged"), 3);
    EXPECT_EQ(recorder.Of("ManaChanged").back().payload, "delta=-1");
    EXPECT_EQ(Mana()->mana, mana + 1);

    // The key before Shift: nothing.
    Down(GLFW_KEY_UP);
    Frame();
    Down(GLFW_KEY_LEFT_SHIFT);
    Frame(3);
    Up(GLFW_KEY_UP);
    Up(GLFW_KEY_LEFT_SHIFT);
    Frame();
    // Without Shift: nothing.
    Down(GLFW_KEY_UP);
    Frame(2);
    Up(GLFW_KEY_UP);
    Frame();
    EXPECT_EQ(recorder.Count("ManaChanged"), 3);

    // The same press that worked above is now ignored because of the phase alone.
    ASSERT_TRUE(EndTurnAndRunTo(PhaseManager::CombatDamage));
    ShiftTap(GLFW_KEY_UP);
    EXPECT_EQ(recorder.Count("ManaChanged"), 3) << "not in combat";
}

TEST_F(DebugKeys, KKillsEveryEnemyUnitHHealsAndBStrengthensThePlayersUnits)
{
    // Ids are kept instead of pointers, since the units are gone after the key and only an id can
    // still be asked for.
    const std::string foes[] = {Place("EasyFoe", 0, 0, false)->GetOwner()->GetId(),
                                Place("HardFoe", 2, 1, false)->GetOwner()->GetId()};
    UnitBehavior* ship = field->PlayerShipUnit();
    const int shipHealth = ship->currentHealth;
    ShiftTap(GLFW_KEY_K);
    for (const std::string& foe : foes)
        EXPECT_EQ(HalvernObject::FindById(foe), nullptr);
    EXPECT_TRUE(field->GetEnemyUnits().empty());
    // The ship is on the player's side and must not lose health to the key.
    EXPECT_EQ(ship->currentHealth, shipHealth);

    // attack, health, shield, current health -> after B: attack, health, current.
    const struct
    {
        const char* what;
        int attack, health, shield, current;
        int attackAfter, healthAfter, currentAfter;
        bool dies;
    } cases[] = {
        {"wounded", 10, 20, 2, 7, 15, 25, 12, false},
        {"at full health", 3, 4, 0, 4, 8, 9, 9, false},
        {"attack weakened below 0", -8, 6, 0, 6, 0, 11, 11, false},
        {"health lowered to nothing", 2, -7, 1, -7, 7, -2, 0, true},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        // Cases 0 to 2 use column 0 of rows 0 to 2, and case 3 goes to row 0, column 1, so no case
        // reuses a node.
        UnitBehavior* unit = Place("TestUnit", row % 3, row / 3, true);
        const std::string id = unit->GetOwner()->GetId();
        ++row;
        // Written after the unit has started, so these values are the ones the key finds. It adds
        // 5 to each: a wounded 7 becomes 12, and an attack of -8 ends at 0 because -3 is not
        // allowed. The shield takes no part.
        unit->attack = c.attack;
        unit->health = c.health;
        unit->shield = c.shield;
        unit->currentHealth = c.current;
        ShiftTap(GLFW_KEY_B);
        // Health of -7 rises to -2, which is still nothing to live on, so the unit dies. Its
        // remaining table values are not compared, as the unit no longer exists.
        EXPECT_EQ(HalvernObject::FindById(id) == nullptr, c.dies) << c.what;
        if (c.dies)
            continue;
        EXPECT_EQ(unit->attack, c.attackAfter) << c.what;
        EXPECT_EQ(unit->health, c.healthAfter) << c.what;
        EXPECT_EQ(unit->currentHealth, c.currentAfter) << c.what;
        // Removed so that the next press of B meets only the next case's unit.
        unit->GetOwner()->Destroy();
        Frame();
    }

    UnitBehavior* hurt = Place("TestUnit", 1, 0, true);
    // Wounded directly, without an attack, so the heal is the only thing that can change it back.
    hurt->currentHealth = 3;
    ShiftTap(GLFW_KEY_H);
    EXPECT_EQ(hurt->currentHealth, hurt->health);
}

TEST_F(DebugKeys, ATogglesWhetherEnemiesAttackAndPWhoGoesFirst)
{
    ShiftTap(GLFW_KEY_A);
    EXPECT_FALSE(DebugEnemiesAttack);
    ShiftTap(GLFW_KEY_A);
    EXPECT_TRUE(DebugEnemiesAttack);
    ShiftTap(GLFW_KEY_P);
    EXPECT_TRUE(DebugPlayerFirst);
    // Both belong to the first group.
    ASSERT_TRUE(EndTurnAndRunTo(PhaseManager::CombatDamage));
    ShiftTap(GLFW_KEY_P);
    ShiftTap(GLFW_KEY_A);
    // Both toggles keep the values from before the combat.
    EXPECT_TRUE(DebugPlayerFirst);
    EXPECT_TRUE(DebugEnemiesAttack);
}

TEST_F(DebugKeys, NMovesThePhaseOnInAnyPhaseUnlessThePhasesWait)
{
    PhaseManager* phases = Phases();
    // Held for a single frame, so few steps pass before the phase is read and the result is the
    // press's own doing.
    ShiftTap(GLFW_KEY_N, 1);
    EXPECT_EQ(phases->currentPhase, PhaseManager::ActionEnd);

    ASSERT_TRUE(RunToPhase(PhaseManager::CombatDamage));
    Send("StartWaiting");
    ShiftTap(GLFW_KEY_N);
    EXPECT_EQ(phases->currentPhase, PhaseManager::CombatDamage);
    // A press during the wait is dropped, not saved: otherwise the phase would jump as soon as the
    // waiting stops.
    EXPECT_FALSE(phases->advanceRequested);
    Send("StopWaiting");
    // The second group works in combat too.
    Down(GLFW_KEY_LEFT_SHIFT);
    Frame();
    // Pressed by hand to read the phase right after the one frame in which the key acts.
    Down(GLFW_KEY_N);
    Frame();
    EXPECT_NE(phases->currentPhase, PhaseManager::CombatDamage);
}

TEST_F(DebugKeys, WAndLGoToTheirScenesEToTheWinScreenAndAnEmptySceneOnlyWarns)
{
    GameStateManager& states = space->gameStateManager;
    {
        LogCapture capture(Logger::WARNING);
        Down(GLFW_KEY_LEFT_SHIFT);
        Frame();
        Down(GLFW_KEY_L);
        // Only the step runs here, so the state and the log are read before the key table moves
        // on.
        Step();
        EXPECT_EQ(states.next, states.current);
        EXPECT_NE(capture.Text().find("Shift+L has no scene to go to"), std::string::npos) << capture.Text();
        InputManager::GetInstance()->Update(kDt);
    }
    // Shift is still held from the block above. W uses the scene name set on the manager, while E
    // leads to its own fixed scene.
    for (const auto& [key, scene] : {std::pair{GLFW_KEY_W, "NextLevel"}, std::pair{GLFW_KEY_E, "WinScreen"}})
    {
        Down(key);
        // Asked in the space's update; read at its next one, which these files would fail.
        space->objectManager.Update(kDt);
        EXPECT_NE(states.next, states.current) << scene;
        EXPECT_EQ(states.pendingFile, scene);
        Up(key);
        // Takes the request back, leaving no pending change, so the next key starts from the same
        // state and no scene is loaded.
        states.RequestRestart();
        states.next = states.current;
        states.pendingFile.clear();
        InputManager::GetInstance()->Update(kDt);
    }
}

TEST_F(DebugKeys, RStartsTheLevelAgainFromItsFile)
{
    // A level switched to normally, then restarted: its objects come back.
    space->SetNextGameState("Battlefield");
    Frame();
    StartBattle();
    Frame();
    // The level switch replaced the objects SetUp had added, its manager among them, so the keys
    // need a new one.
    auto* object = new GameObject("CheatCodeManager");
    object->AddComponent(new CheatCodeManager());
    space->AddObject(object);
    Frame();
    const GameObject* before = Object("Battlefield");
    ASSERT_NE(before, nullptr);
    // Copied, because the restart destroys the object the pointer refers to.
    const std::string beforeId = before->GetId();
    // Counted with the new manager included, which is not in the level's file.
    const std::size_t objects = space->objectManager.GetActiveObjects().size();

    Down(GLFW_KEY_LEFT_SHIFT);
    Frame();
    Down(GLFW_KEY_R);
    Frame();
    const GameObject* after = Object("Battlefield");
    ASSERT_NE(after, nullptr) << "the restart left the space empty";
    // A new id shows that the battlefield was built again and not simply kept.
    EXPECT_NE(after->GetId(), beforeId);
    // The file's objects and the battlefield's nodes; the added manager is gone.
    EXPECT_EQ(space->objectManager.GetActiveObjects().size(), objects - 1);
}

TEST_F(DebugKeys, DFlipsTheDebugModeAndSwitchingItOffPutsTheTitleBack)
{
    Engine* engine = Engine::GetInstance();
    // The engine holds the window from here on, and TearDown deletes it.
    engine->window = new Window("Quennary - 58 FPS");
    ShiftTap(GLFW_KEY_D);
    EXPECT_TRUE(engine->debug);
    // Switching the mode on leaves the title as it was; switching it off cuts it back to the bare
    // name.
    EXPECT_EQ(engine->window->title, "Quennary - 58 FPS");
    ShiftTap(GLFW_KEY_D);
    EXPECT_FALSE(engine->debug);
    EXPECT_EQ(engine->window->title, "Quennary");
}

} // namespace
} // namespace Halvern::Testing
