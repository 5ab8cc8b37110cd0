// The combat preview: when it runs, what it predicts, that it puts everything back,
// and that on random boards it predicts what the real combat then does.
#include "CombatFixture.h"

#include "AudioSystem.h"
#include "Deck.h"
#include "GrowthBuff.h"
#include "SoundFiles.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

using Strings = std::vector<std::string>;

// Everything a preview may touch, in words, so two states compare whole.
std::string UnitState(const UnitBehavior& u)
{
    std::ostringstream out;
    const UnitBehavior::Keywords& k = u.keywords;
    const UnitBehavior::TempKeywords& t = u.tempKeywords;
    out << u.attack << "/" << u.currentHealth << "/" << u.health << " shield " << u.shield << " x" << u.attacksPerTurn
        << " kw " << k.lightspeed << k.piercing << k.superPiercing << k.conservation << k.ranged << k.rebirth << " "
        << k.unbreakable << "," << k.gravity << "," << k.shock << " temp " << t.tempAttack << "," << t.tempStriker
        << "," << t.tempLightspeed << t.tempPiercing << " links " << (k.unit == &u) << (t.unit == &u) << " flags "
        << u.died << u.inCombat << u.simulating << " target " << (u.target != nullptr) << u.targetId;
    return out.str();
}

class PreviewTest : public CombatTest
{
protected:
    std::string BoardState() const
    {
        std::ostringstream out;
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c)
                {
                    const GameObject* node = field->GetNodeObject(r, c, player);
                    out << (player ? "P" : "E") << r << c << " " << node->GetComponent<UnitNode>()->desolated << " "
                        << node->GetChildren().size() << " ";
                    for (const GameObject* child : node->GetChildren())
                        out << child->IsDestroyed();
                    if (const UnitBehavior* unit = Battlefield::UnitOnNode(node))
                        out << " " << UnitState(*unit);
                    out << "\n";
                }
        out << "ship " << UnitState(*ship) << "\nboss " << UnitState(*boss) << "\n";
        out << "field " << field->simulating << " running " << SimulationRunning << " combat " << combat->running
            << combat->simulating << combat->attackOrder.size() << " deck " << DeckPile()->cards.size() << "\n";
        return out.str();
    }

    int Predicted(int row, int column, bool player) const
    {
        return (player ? field->playerPredicted
                       : field->enemyPredicted)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
};

// Hears one object's "CardDeath" and notes the unit's health at that moment.
struct DeathNote : HalvernObject
{
    DeathNote(UnitBehavior* unit) : HalvernObject("DeathNote"), unit(unit)
    {
        EventSystem::Connect(unit->GetOwner(), this, "CardDeath", &DeathNote::OnDeath);
    }
    void OnDeath(const NamedEvent*)
    {
        ++deaths;
        health = unit->currentHealth;
    }
    UnitBehavior* unit;
    int deaths = 0;
    int health = 0;
};

// Sends an event on the space the first time it hears one there.
struct Echo : HalvernObject
{
    Echo(Space* space, const std::string& heard, std::string sent)
        : HalvernObject("Echo"), space(space), sent(std::move(sent))
    {
        EventSystem::Connect(space, this, heard, &Echo::OnHeard);
    }
    void OnHeard(const NamedEvent*)
    {
        if (!done)
        {
            done = true;
            EventSystem::Send(space, new NamedEvent(sent));
        }
    }
    Space* space;
    std::string sent;
    bool done = false;
};

// Throws the first time it hears its event on the space, as a faulty listener would.
struct Thrower : HalvernObject
{
    Thrower(Space* space, const std::string& heard) : HalvernObject("Thrower")
    {
        EventSystem::Connect(space, this, heard, &Thrower::OnHeard);
    }
    void OnHeard(const NamedEvent* event)
    {
        if (!done)
        {
            done = true;
            throw std::runtime_error("Thrower heard " + event->name);
        }
    }
    bool done = false;
};

} // namespace

TEST_F(PreviewTest, RunsOnTurnStartSwapsAndCardPlaysBracketedByItsEvents)
{
    recorder.Hear(space, {"StartSimulation", "CombatEnded", "ExitCombatDamagePhase", "EnterResolutionUpkeepPhase",
                          "EndSimulation", "AttackResolved"});
    Place(0, 0, true);
    Place(0, 0, false);
    Send("SwappedUnits");
    EXPECT_EQ(recorder.Names(), (Strings{"StartSimulation", "AttackResolved", "AttackResolved", "CombatEnded",
                                         "ExitCombatDamagePhase", "EnterResolutionUpkeepPhase", "EndSimulation"}));
    Send("CardPlayed");
    EXPECT_EQ(recorder.Count("StartSimulation"), 2);
    // A typed card-play event to the space is the card's business, not a board change.
    EventSystem::Send(space, new CardPlayedEvent("CardPlayed", nullptr));
    EXPECT_EQ(recorder.Count("StartSimulation"), 2);
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions));
    EXPECT_EQ(recorder.Count("StartSimulation"), 3);
    EXPECT_EQ(recorder.Count("EndSimulation"), 3);
    EXPECT_FALSE(SimulationRunning);
}

TEST_F(PreviewTest, PredictsUnitsShipAndBossAndPutsEverythingBack)
{
    // Row 0: a fight; row 1: the player's unit faces an empty row and strikes the boss;
    // row 2: the enemy's faces an empty row and strikes the ship; a shielded, gravity-bound
    // unit and a dying one with Unbreakable spent.
    Place(0, 0, true, [](UnitBehavior& u) {
        u.attack = 6;
        u.shield = 2;
        u.keywords.gravity = 1;
    });
    Place(0, 0, false, [](UnitBehavior& u) {
        u.attack = 4;
        u.health = 5;
        u.keywords.unbreakable = 1;
        u.keywords.lightspeed = true;
    });
    Place(1, 0, true, [](UnitBehavior& u) { u.attack = 7; });
    Place(2, 0, false, [](UnitBehavior& u) {
        u.attack = 3;
        u.attacksPerTurn = 2;
    });
    const std::string before = BoardState();
    Send("SwappedUnits");
    EXPECT_EQ(BoardState(), before);
    // The enemy hits first: 4 on a shield of 2. The player's 6 less gravity 1 is blocked
    // once by Unbreakable; a single attack, so the enemy stands.
    EXPECT_EQ(Predicted(0, 0, true), -2);
    EXPECT_EQ(Predicted(0, 0, false), 0);
    EXPECT_EQ(field->enemyBossPredicted, -7);
    EXPECT_EQ(field->playerShipPredicted, -6);
    EXPECT_EQ(Predicted(1, 1, true), 0);
    EXPECT_EQ(Predicted(2, 0, false), 0);
}

TEST_F(PreviewTest, AUnitRemovedOnDeathDiesOnceInAPreviewTheShipAtEveryResolution)
{
    // A Multistriker keeps hitting its dead target; its death effects run once.
    UnitBehavior* victim = Place(0, 0, false, [](UnitBehavior& u) { u.health = 5; });
    Place(0, 0, true, [](UnitBehavior& u) {
        u.attacksPerTurn = 3;
        u.keywords.lightspeed = true;
    });
    Place(1, 0, false, [](UnitBehavior& u) { u.attack = 40; });
    Place(2, 0, false, [](UnitBehavior& u) { u.attack = 40; });
    DeathNote victimDeaths(victim);
    DeathNote shipDeaths(ship);
    Send("SwappedUnits");
    EXPECT_EQ(victimDeaths.deaths, 1);
    EXPECT_EQ(Predicted(0, 0, false), -30);
    // Dead after the first enemy's attack: the second's resolution and the last one's
    // report it again, as the real combat does.
    EXPECT_EQ(shipDeaths.deaths, 2);
    EXPECT_EQ(field->playerShipPredicted, -80);
    EXPECT_EQ(ship->currentHealth, 30);
    EXPECT_FALSE(victim->died);
}

// Two differences the preview keeps: a Striker goes on hitting its dead target, and an
// enemy Striker that clears its row turns on the ship; the real combat loses those blows.
TEST_F(PreviewTest, StrikersKeepStrikingInThePreviewWhereTheRealCombatLosesTheirBlows)
{
    const auto striker = [](UnitBehavior& u) {
        u.attacksPerTurn = 3;
        u.keywords.lightspeed = true;
    };
    Place(0, 0, false, striker);
    Place(0, 0, true, [](UnitBehavior& u) {
        u.health = 5;
        u.attack = 0;
    });
    Place(1, 0, true, striker);
    UnitBehavior* dead = Place(1, 0, false, [](UnitBehavior& u) {
        u.health = 5;
        u.attack = 0;
    });
    Place(1, 1, false);
    Send("SwappedUnits");
    EXPECT_EQ(Predicted(0, 0, true), -10);
    EXPECT_EQ(field->playerShipPredicted, -20);
    EXPECT_EQ(Predicted(1, 0, false), -30);

    DeathNote death(dead);
    EnterCombat();
    FinishCombat();
    EXPECT_EQ(ship->currentHealth, 30);
    EXPECT_EQ(death.health, -5);
}

// An action card's kill and its "CardPlayed" come in one call, before the space deletes
// the dead unit: the preview sees the row as empty and the attacker going for the boss.
TEST_F(PreviewTest, APreviewInTheFrameOfAKillSeesTheNodeEmpty)
{
    Place(0, 0, true, [](UnitBehavior& u) { u.attack = 7; });
    UnitBehavior* enemy = Place(0, 0, false, [](UnitBehavior& u) { u.health = 5; });
    Send("CardPlayed");
    EXPECT_EQ(field->enemyBossPredicted, 0);
    enemy->ChangeHealth(-10);
    Send("CardPlayed");
    EXPECT_EQ(field->enemyBossPredicted, -7);
    Step();
    Send("CardPlayed");
    EXPECT_EQ(field->enemyBossPredicted, -7);
}

TEST_F(PreviewTest, APreviewAskedForInsideAPreviewDoesNotRun)
{
    Place(0, 0, true);
    UnitBehavior* enemy = Place(0, 0, false, [](UnitBehavior& u) { u.health = 5; });
    const std::string before = BoardState();
    Echo echo(space, "StartSimulation", "SwappedUnits");
    recorder.Hear(space, "StartSimulation");
    Send("CardPlayed");
    EXPECT_EQ(recorder.Count("StartSimulation"), 1);
    EXPECT_EQ(BoardState(), before);
    EXPECT_EQ(Predicted(0, 0, false), -10);
    EXPECT_FALSE(enemy->GetOwner()->IsDestroyed());
}

// An error inside a preview leaves it at once, and nothing behind in preview mode: the
// board as it was, every flag down, the next preview whole. A unit and its stacks that
// start listening after the faulty listener miss a start that fails, and keep theirs.
TEST_F(PreviewTest, AnErrorInsideThePreviewLeavesNoPreviewModeBehind)
{
    Place(0, 0, true);
    Place(0, 0, false, [](UnitBehavior& u) { u.health = 5; });
    int row = 1;
    for (const char* heard : {"AttackResolved", "StartSimulation"})
    {
        SCOPED_TRACE(heard);
        Thrower thrower(space, heard);
        GameObject* late = PlaceUnit("GrowthUnit", field->GetNodeObject(row++, 0, true));
        Step();
        const std::string before = BoardState();
        EXPECT_THROW(field->RunSimulation(), std::runtime_error);
        EXPECT_EQ(BoardState(), before);
        EXPECT_EQ(late->GetComponent<GrowthBuff>()->stacks, 5);
        field->RunSimulation();
        EXPECT_EQ(BoardState(), before);
        EXPECT_EQ(Predicted(0, 0, false), -10);
        EXPECT_EQ(Predicted(0, 0, true), -10);
    }
}

TEST_F(PreviewTest, NoPreviewRunsDuringARealCombat)
{
    DebugEnemiesAttack = false;
    Place(0, 0, true);
    Place(1, 0, true);
    UnitBehavior* first = Place(0, 0, false, [](UnitBehavior& u) { u.health = 50; });
    UnitBehavior* second = Place(1, 0, false, [](UnitBehavior& u) { u.health = 50; });
    recorder.Hear(space, "StartSimulation");
    EnterCombat();
    ASSERT_TRUE(StepUntil([&] { return first->currentHealth < 50; }, 5.0f));
    Send("CardPlayed");
    Send("SwappedUnits");
    EXPECT_EQ(recorder.Count("StartSimulation"), 0);
    EXPECT_TRUE(combat->running);
    FinishCombat();
    EXPECT_EQ(second->currentHealth, 40);
}

namespace
{
// The combat space with the audio system over the game's own audio project, silent.
class CombatMusicTest : public PreviewTest
{
protected:
    void SetUp() override
    {
        Root();
        // When OpenAL has chosen its output already, the case runs alone in a fresh process.
        if (!UseNullAudioDevice())
            return;
        audio->Init();
        PreviewTest::SetUp();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        PreviewTest::TearDown();
        audio->Shutdown();
    }
    static float Music()
    {
        float value = -1.0f;
        EXPECT_EQ(AudioSystem::GetInstance()
                      ->eventInstances.at(CombatManager::kMusicEvent)
                      ->getParameterByName(CombatManager::kMusicParameter, &value),
                  FMOD_OK);
        return value;
    }
    void SetMusic(float value)
    {
        audio->SetEventParameter(CombatManager::kMusicEvent, CombatManager::kMusicParameter, value);
    }

    AudioSystem* audio = AudioSystem::GetInstance();
};
} // namespace

TEST_F(CombatMusicTest, TheCombatRaisesTheMusicsTurnTransitionAndLowersItAtItsEndThePreviewLeavesIt)
{
    Place(0, 0, true);
    Place(0, 0, false);
    EXPECT_EQ(Music(), 0.0f);
    // The music as each event finds it, after the combat manager has heard it.
    struct MusicNotes : HalvernObject
    {
        explicit MusicNotes(Space* space) : HalvernObject("MusicNotes")
        {
            for (const char* name :
                 {"StartSimulation", "EndSimulation", "CombatStarted", "FinishedCombat1", "CombatEnded"})
                EventSystem::Connect(space, this, name, &MusicNotes::OnEvent);
        }
        void OnEvent(const NamedEvent* event) { notes.emplace_back(event->name, Music()); }
        std::vector<std::pair<std::string, float>> notes;
    } music(space);
    // The preview's "CombatEnded" leaves the music as it finds it.
    SetMusic(1.0f);
    Send("CardPlayed");
    SetMusic(0.0f);
    EnterCombat();
    FinishCombat();
    Step();
    EXPECT_EQ(music.notes, (std::vector<std::pair<std::string, float>>{{"StartSimulation", 1.0f},
                                                                       {"CombatEnded", 1.0f},
                                                                       {"EndSimulation", 1.0f},
                                                                       {"CombatStarted", 1.0f},
                                                                       {"FinishedCombat1", 1.0f},
                                                                       {"CombatEnded", 0.0f}}));
}

// Each board: in every row each side has at most one attacker (its front, or a ranged
// unit behind an empty front), so no attacker meets a unit that died earlier in the
// combat, where the preview, keeping the dead on the board, strikes them and the real
// combat loses the attack. Strikers have no piercing, and a row facing an enemy Striker
// keeps a sturdy unit at its back, so no Striker clears its row: the preview would turn
// its remaining blows on the ship, the real combat loses them. The ship and the boss
// never fall. What is left is the dead: the preview may strike a dead Striker's target
// again, so a unit that dies is predicted dead, at least as deep.
TEST_F(PreviewTest, OnRandomBoardsThePreviewPredictsTheRealCombat)
{
    constexpr int kBoards = 100;
    int deathsSeen = 0;
    int shipHits = 0;
    int bossHits = 0;
    for (int board = 0; board < kBoards; ++board)
    {
        SCOPED_TRACE("board " + std::to_string(board));
        std::mt19937 random(static_cast<unsigned>(board) * 7919u + 17u);
        const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
        const auto number = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

        for (UnitBehavior* unit : {ship, boss})
        {
            unit->health = 1000;
            unit->currentHealth = 1000;
        }
        DebugPlayerFirst = chance(0.2);
        DebugEnemiesAttack = !chance(0.1);

        struct Placed
        {
            UnitBehavior* unit;
            int row, column;
            bool player;
            int start;
        };
        std::vector<Placed> placed;
        const auto place = [&](int row, int column, bool player, bool attacker, bool sturdy) {
            UnitBehavior* unit = Place(row, column, player, [&](UnitBehavior& u) {
                u.attack = number(0, 12);
                u.health = sturdy ? 500 : number(1, 15);
                u.shield = chance(0.3) ? number(1, 4) : 0;
                u.attacksPerTurn = attacker && chance(0.3) ? number(2, 3) : 1;
                u.keywords.lightspeed = chance(0.3);
                u.keywords.ranged = column == 1 && attacker;
                u.keywords.unbreakable = chance(0.2) ? number(1, 2) : 0;
                u.keywords.gravity = chance(0.2) ? number(1, 3) : 0;
                u.keywords.shock = chance(0.2) ? number(1, 2) : 0;
                u.keywords.conservation = chance(0.3);
                u.keywords.rebirth = chance(0.2);
                if (u.attacksPerTurn == 1 && chance(0.35))
                {
                    u.keywords.piercing = chance(0.5);
                    u.keywords.superPiercing = !u.keywords.piercing;
                }
            });
            if (chance(0.1))
                unit->tempKeywords.SetTempLightspeed(true);
            if (chance(0.2))
                unit->tempKeywords.tempAttack = number(-3, 3);
            placed.push_back({unit, row, column, player, unit->currentHealth});
            return unit;
        };
        for (int r = 0; r < field->rows; ++r)
        {
            bool enemyStriker = false;
            for (const bool player : {false, true})
            {
                const int kind = number(0, 3); // none, front, ranged behind an empty front, front and one behind
                if (kind == 1 || kind == 3)
                {
                    UnitBehavior* front = place(r, 0, player, true, false);
                    enemyStriker = enemyStriker || (!player && front->attacksPerTurn > 1);
                }
                if (kind == 2 || kind == 3)
                {
                    UnitBehavior* behind = place(r, 1, player, kind == 2, false);
                    enemyStriker = enemyStriker || (!player && behind->attacksPerTurn > 1);
                }
                if ((player && enemyStriker) || chance(0.3))
                    place(r, 2, player, false, player && enemyStriker);
            }
        }

        // The preview, and the board exactly as it was after it.
        const std::string before = BoardState();
        Send("SwappedUnits");
        ASSERT_EQ(BoardState(), before);
        std::vector<int> predicted;
        for (const Placed& p : placed)
            predicted.push_back(Predicted(p.row, p.column, p.player));
        const int shipPredicted = field->playerShipPredicted;
        const int bossPredicted = field->enemyBossPredicted;

        std::vector<std::unique_ptr<DeathNote>> notes;
        for (const Placed& p : placed)
            notes.push_back(std::make_unique<DeathNote>(p.unit));
        const int shipBefore = ship->currentHealth;
        const int bossBefore = boss->currentHealth;
        const int combatNumber = combat->combatCount + 1;
        EnterCombat();
        ASSERT_GT(FinishCombat(combatNumber), 0.0f);

        for (std::size_t i = 0; i < placed.size(); ++i)
        {
            const Placed& p = placed[i];
            SCOPED_TRACE(std::string(p.player ? "player" : "enemy") + " unit at " + std::to_string(p.row) + ", " +
                         std::to_string(p.column));
            const int predictedHealth = p.start + predicted[i];
            if (notes[i]->deaths > 0)
            {
                ++deathsSeen;
                EXPECT_LE(predictedHealth, 0);
                EXPECT_LE(predictedHealth, notes[i]->health);
            }
            else
                EXPECT_EQ(predictedHealth, p.unit->currentHealth);
        }
        EXPECT_EQ(shipPredicted, ship->currentHealth - shipBefore);
        EXPECT_EQ(bossPredicted, boss->currentHealth - bossBefore);
        shipHits += shipPredicted != 0;
        bossHits += bossPredicted != 0;

        // A clean board for the next one, in the next turn's player phase.
        notes.clear();
        ASSERT_TRUE(PlayTo(PhaseManager::ActionPlayerActions));
        for (const bool player : {true, false})
            for (int r = 0; r < field->rows; ++r)
                for (int c = 0; c < field->columns; ++c)
                {
                    GameObject* node = field->GetNodeObject(r, c, player);
                    for (GameObject* child : node->GetChildren())
                        child->Destroy();
                    UnitNode* unitNode = node->GetComponent<UnitNode>();
                    unitNode->desolated = false;
                }
        Step();
    }
    // The boards did show deaths, and attacks on the ship and the boss.
    EXPECT_GT(deathsSeen, kBoards / 3);
    EXPECT_GT(shipHits, kBoards / 10);
    EXPECT_GT(bossHits, kBoards / 10);
}
