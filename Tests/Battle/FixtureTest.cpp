#include "BattleFixture.h"

#include "Random.h"
#include "SpaceManager.h"

#include <gtest/gtest.h>

namespace Halvern::Testing
{
namespace
{

using P = PhaseManager;

class Fixture : public BattleTest
{};

// The clock the recorder writes down: frames count every step, the space's time
// only the steps in which the battle space runs; a delayed event sent into the
// space arrives once its delay has run in that time, before the space's objects
// update in the same frame.
TEST_F(Fixture, TheClockFollowsTheSpaceAndDelayedEventsArriveInItsTime)
{
    recorder.Hear(space, "Ping");
    EventSystem::SendDelayed(space, new NamedEvent("Ping"), 0.5f);
    Step(60);
    EXPECT_EQ(clock.frame, 60);
    EXPECT_EQ(clock.spaceTime, 0.0f) << "paused behind the loading screen";
    EXPECT_TRUE(recorder.events.empty()) << "held while the space is paused";

    StartBattle();
    const int started = clock.frame;
    RunFor(1.0f);
    ASSERT_EQ(recorder.Count("Ping"), 1);
    const RecordedEvent ping = recorder.events[0];
    EXPECT_EQ(ping.type, "NamedEvent");
    EXPECT_EQ(ping.target, kSpaceName);
    EXPECT_NEAR(ping.spaceTime, 0.5f, 2.5f * kDt);
    EXPECT_GE(ping.spaceTime, 0.5f - 1e-4f);
    EXPECT_NEAR(clock.spaceTime, (clock.frame - started) * kDt, 1e-4f);

    // The space's time scale counts too.
    space->timeSpace.timeScale = 0.5f;
    const float before = clock.spaceTime;
    Step(60);
    EXPECT_NEAR(clock.spaceTime - before, 0.5f, 1e-4f);
}

// The archetypes the battle's components answer "StartLoading" with are loaded
// before "FinishedLoading", and unknown ones are skipped as the loader skips them.
TEST_F(Fixture, StartBattleLoadsWhatTheBattleAsksFor)
{
    struct Asker : HalvernObject
    {
        Asker() : HalvernObject("Asker")
        {
            EventSystem::Connect(SpaceManager::GetInstance(), this, "StartLoading", &Asker::Heard);
        }
        void Heard(const NamedEvent*)
        {
            EventSystem::Send(SpaceManager::GetInstance(),
                              new LoadArchetypesEvent(std::vector<std::string>{"Ranger", "Nobody", "Spark"}));
        }
    };
    recorder.Hear(SpaceManager::GetInstance(), {"StartLoading", "FinishedLoading"});
    recorder.Hear<LoadArchetypesEvent>(SpaceManager::GetInstance(), "LoadArchetypes");
    Asker asker;
    StartBattle();
    EXPECT_EQ(loadedArchetypes, (std::vector<std::string>{"Ranger", "Nobody", "Spark"}));
    ASSERT_EQ(recorder.Names(), (std::vector<std::string>{"StartLoading", "LoadArchetypes", "FinishedLoading"}));
    EXPECT_EQ(recorder.events[1].payload, "archetypes=Ranger,Nobody,Spark");
    EXPECT_EQ(recorder.events[1].target, "SpaceManager");
    EXPECT_EQ(recorder.events[0].frame, 1) << "one step made the loading space";
}

// Fresh seeds come from the installed counter: the same start gives the same seeds.
TEST_F(Fixture, SeedsAreExactAndStartAgainOnRequest)
{
    UseSeeds(40);
    Random first("Random Seed");
    Random second("Random Seed");
    UseSeeds(40);
    Random again("Random Seed");
    EXPECT_NE(first.seed, second.seed);
    EXPECT_EQ(again.seed, first.seed);
    EXPECT_EQ(again.Next(), first.Next());
    EXPECT_TRUE(Random::HasSeedProvider());
}

// The piles were seeded by the counter as the state was read, so two runs of a
// battle shuffle alike.
TEST_F(Fixture, ThePilesOfEveryBattleShuffleAlike)
{
    std::vector<std::string> cards;
    for (int i = 0; i < 20; ++i)
        cards.push_back("Card" + std::to_string(i));
    DeckPile()->cards = cards;
    DeckPile()->Shuffle();
    const std::vector<std::string> shuffled = DeckPile()->cards;
    EXPECT_NE(shuffled, cards);

    TearDown();
    SetUp();
    DeckPile()->cards = cards;
    DeckPile()->Shuffle();
    EXPECT_EQ(DeckPile()->cards, shuffled);
    EXPECT_NE(Discard()->random.seed, DeckPile()->random.seed);
}

} // namespace
} // namespace Halvern::Testing
