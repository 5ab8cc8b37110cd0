// The small event components battle levels are built from: event chains with their
// delays and targets, tutorial steps, units and archetypes spawned on events.
#include "BattleFixture.h"
#include "Logger.h"

#include "Battlefield.h"
#include "Capture.h"
#include "CardInfo.h"
#include "SendEventsOnEvent.h"
#include "SpaceManager.h"
#include "SpawnArchetypeOnEvent.h"
#include "SpawnHelpers.h"
#include "SpawnUnitsOnEvent.h"
#include "Transform.h"
#include "TutorialEventEffect.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

// Objects made here start on the next step, so the tests step between Make and the first event
// they send. What the components do is then read back from an EventRecorder, with times counted in
// the space's own clock.
class EventComponents : public BattleTest
{
protected:
    std::string BattleState() const override { return "Battlefield"; }

    void SetUp() override
    {
        BattleTest::SetUp();
        // Delayed events count the space's time, which runs once the battle has started.
        StartBattle();
        Step();
    }

    // A new object of the space carrying the components; started by the next step.
    GameObject* Make(const std::string& name, std::vector<Component*> components)
    {
        // The raw pointers are handed on: components go to the object and the object goes to the
        // space. A test keeps the returned pointer for sending and looking, and does not delete
        // it.
        auto* object = new GameObject(name);
        object->AddComponent(new Transform({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, 0.0f));
        for (Component* component : components)
            object->AddComponent(component);
        space->AddObject(object);
        return object;
    }

    // Builds a sender that still has to be given to an object. The delays and targets run parallel
    // to the events but may be shorter: the last delay covers the remaining events, no delays at
    // all means at once, and an event without a target entry goes to the space.
    static SendEventsOnEvent* Sender(const std::string& listen, std::vector<std::string> events,
                                     std::vector<float> delays = {}, std::vector<int> toObject = {})
    {
        auto* sender = new SendEventsOnEvent();
        sender->listenEvent = listen;
        sender->sendEvents = std::move(events);
        sender->sendDelays = std::move(delays);
        sender->sendsToObject = std::move(toObject);
        return sender;
    }

    // "<name>@<target>+<seconds after from>" for every record, in order of arrival.
    static std::vector<std::string> Heard(const EventRecorder& heardBy, float from)
    {
        std::vector<std::string> heard;
        for (const RecordedEvent& record : heardBy.events)
        {
            const float after = record.spaceTime - from;
            // Whole tenths: the queue delivers within a frame of the delay.
            char text[96];
            // A record 0.517 s after the start gives floor(5.17 + 0.25) = 5 and prints 0.5, and
            // one at 0.48 s gives floor(5.05) = 5 as well. So a time may fall 0.025 s short of its
            // tenth, or run almost 0.075 s past it, and still print as that tenth.
            std::snprintf(text, sizeof text, "%s@%s+%.1f", record.name.c_str(), record.target.c_str(),
                          std::floor(after * 10.0f + 0.25f) / 10.0f);
            heard.emplace_back(text);
        }
        return heard;
    }
};

TEST_F(EventComponents, SendEventsOnEventSendsEachEventAfterItsDelayToItsTarget)
{
    using Names = std::vector<std::string>;
    // Every case sends the same A, B and C. In the second, A waits 0, B waits 1, and C, with no
    // delay of its own, waits 1 too. In the last, the targets 0, 2, 0 show that a nonzero value
    // other than 1 also picks the object.
    const struct
    {
        const char* what;
        std::vector<float> delays;
        std::vector<int> toObject;
        Names heard;
    } cases[] = {
        {"one delay for all", {0.5f}, {}, {"A@MainSpace+0.5", "B@MainSpace+0.5", "C@MainSpace+0.5"}},
        {"the last delay for the rest", {0.0f, 1.0f}, {}, {"A@MainSpace+0.0", "B@MainSpace+1.0", "C@MainSpace+1.0"}},
        {"no delays", {}, {}, {"A@MainSpace+0.0", "B@MainSpace+0.0", "C@MainSpace+0.0"}},
        {"the first to the object", {1.0f}, {1}, {"A@Sender+1.0", "B@MainSpace+1.0", "C@MainSpace+1.0"}},
        {"zero means the space", {}, {0, 2, 0}, {"A@MainSpace+0.0", "B@Sender+0.0", "C@MainSpace+0.0"}},
    };
    for (const auto& c : cases)
    {
        GameObject* object = Make("Sender", {Sender("Go", {"A", "B", "C"}, c.delays, c.toObject)});
        Step();
        EventRecorder heard(clock);
        // The same names are heard on the space and on the object, so an event sent to the wrong
        // one shows up as a record with the wrong target instead of going unnoticed.
        heard.Hear(space, {"A", "B", "C"});
        heard.Hear(object, {"A", "B", "C"});
        const float from = clock.spaceTime;
        Send("Go");
        // A delay of exactly 0 is at once: before any step.
        const Names now = Heard(heard, from);
        // Longer than the largest delay in the table, 1 s, so late events are in before the lists
        // are compared.
        RunFor(1.5f);
        EXPECT_EQ(Heard(heard, from), c.heard) << c.what;
        // The first event is due at once when there are no delays or the first is 0. For the other
        // cases the early snapshot is not looked at.
        if (c.delays.empty() || c.delays.front() == 0.0f)
        {
            ASSERT_FALSE(now.empty()) << c.what;
            EXPECT_EQ(now.front(), c.heard.front()) << c.what << ": sent at once";
        }
        // The sender listens on the space, so one left over from this case would answer the next
        // case's "Go" as well and double its records.
        object->Destroy();
        Step();
    }
}

TEST_F(EventComponents, SendEventsOnEventHearsItsObjectAndItsSpaceAndOnInitSendsOnceAtStart)
{
    GameObject* object = Make("Sender", {Sender("Go", {"A"})});
    auto* once = Sender("", {"B"});
    once->onInit = true;
    GameObject* starter = Make("Starter", {once});
    // Connected before the step, because "B" goes out while the step starts the objects and a
    // later listener would miss it.
    recorder.Hear(space, {"A", "B"});
    Step();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"B"})) << "sent once during Init";

    // One "Go" reaches the sender through its own object and the next through the space. Each
    // brings one "A", which makes the two in the final list.
    EventSystem::Send(object, new NamedEvent("Go"));
    Send("Go");
    // Its own listen event is "", which nothing sends.
    EventSystem::Send(starter, new NamedEvent("Go"));
    RunFor(1.0f);
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"B", "A", "A"}));
}

TEST_F(EventComponents, AnEventThatSendsItselfAtOnceIsStoppedWithAnErrorNamingIt)
{
    // The sender listens for the very name it sends, without a delay, so every send calls the next
    // one inside itself until the nesting limit ends it.
    Make("Echo", {Sender("Echo", {"Echo"})});
    Step();
    recorder.Hear(space, "Echo");
    LogCapture capture(Logger::ERROR);
    Send("Echo");
    // The first send and the sends nested in it.
    EXPECT_EQ(recorder.Count("Echo"), SendEventsOnEvent::kMaxNesting + 1);
    const std::string log = capture.Text();
    EXPECT_NE(log.find("\"Echo\" set off its own sending"), std::string::npos) << log;
    // Each send after the stop is a fresh chain.
    recorder.Clear();
    // The same count again shows that the nesting level went back to its start when the first
    // chain unwound. A level left at the limit would cut this chain short.
    Send("Echo");
    EXPECT_EQ(recorder.Count("Echo"), SendEventsOnEvent::kMaxNesting + 1);
}

// The sender beside each effect plays the part of the visuals: it answers "StartTutorialEffect"
// with "FinishedTutorialEffect" on the same object. Step one's finish event is step two's start
// event, so a single send on the space runs both.
TEST_F(EventComponents, ATutorialStepStartsOnItsSpaceEventAndFinishesOnTheSpaceAfterItsWait)
{
    auto* step = new TutorialEventEffect();
    step->startEventListen = "TutorialStepOne";
    step->finishEventDispatch = "TutorialStepTwo";
    GameObject* one = Make("StepOne", {step, Sender("StartTutorialEffect", {"FinishedTutorialEffect"}, {1.0f}, {1})});
    auto* second = new TutorialEventEffect();
    second->startEventListen = "TutorialStepTwo";
    second->finishEventDispatch = "TutorialDone";
    second->finishWaitTime = 0.0f;
    GameObject* two = Make("StepTwo", {second, Sender("StartTutorialEffect", {"FinishedTutorialEffect"}, {}, {1})});
    Step();
    // "StartTutorialEffect" is heard on the space as well, though none is expected there: one sent
    // to the space instead of the object would add a line to the list below.
    recorder.Hear(space, {"TutorialStepOne", "TutorialStepTwo", "TutorialDone", "StartTutorialEffect"});
    recorder.Hear(one, {"StartTutorialEffect", "FinishedTutorialEffect"});
    recorder.Hear(two, {"StartTutorialEffect", "FinishedTutorialEffect"});

    // The start is heard on the space only.
    EventSystem::Send(one, new NamedEvent("TutorialStepOne"));
    EXPECT_EQ(recorder.Count("StartTutorialEffect"), 0);

    const float from = clock.spaceTime;
    Send("TutorialStepOne");
    RunFor(2.0f);
    // Sorted: what one send sets off at once is heard before the send itself.
    std::vector<std::string> heard = Heard(recorder, from);
    // Compares the text from the "+" on, so records go by time, and the stable sort keeps arrival
    // order within a tenth. Comparing as text works while the seconds have one digit; "+10.0"
    // would sort before "+2.0".
    std::stable_sort(heard.begin(), heard.end(), [](const std::string& a, const std::string& b) {
        return a.substr(a.find('+')) < b.substr(b.find('+'));
    });
    // Step one's sender finishes after 1 s and the default wait adds 0.5 s, which puts
    // "TutorialStepTwo" at 1.5. Step two has no delays, so its four records share that time, the
    // innermost send first: "TutorialDone" is heard before the finish that caused it.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "StartTutorialEffect@StepOne+0.0",
                         "TutorialStepOne@MainSpace+0.0",
                         "FinishedTutorialEffect@StepOne+1.0",
                         // finishWaitTime's default, then a wait of 0: at once.
                         "TutorialDone@MainSpace+1.5",
                         "FinishedTutorialEffect@StepTwo+1.5",
                         "StartTutorialEffect@StepTwo+1.5",
                         "TutorialStepTwo@MainSpace+1.5",
                     }));
}

// The battlefield's nodes of one side as rows of text: each node's unit archetype, "."
// for an empty node.
std::vector<std::string> Board(const Battlefield& field, bool playerSide)
{
    std::vector<std::string> rows;
    for (int row = 0; row < field.rows; ++row)
    {
        std::string text;
        for (int column = 0; column < field.columns; ++column)
        {
            const GameObject* node = field.GetNodeObject(row, column, playerSide);
            text += column ? " " : "";
            // Shows the first child alone, so a second unit on the same node would not appear in
            // the text.
            text += node->GetChildren().empty() ? "." : node->GetChildren().front()->GetArchetypeName();
        }
        rows.push_back(text);
    }
    return rows;
}

TEST_F(EventComponents, SpawnedUnitsGoRowByRowOntoTheFirstNodesWithoutAChildAndActAsPlayed)
{
    auto* field = Find<Battlefield>("Battlefield");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->rows, 3);
    // Row 1 is full; row 2's front node is desolated, which does not keep a unit off it.
    for (int column = 0; column < 3; ++column)
        PlaceUnit("TestUnit", field->GetNodeObject(1, column, false));
    field->GetNodeObject(2, 0, false)->GetComponent<UnitNode>()->desolated = true;
    auto* spawn = new SpawnUnitsOnEvent();
    // The index in the list picks the row, modulo the three rows: EasyFoe 0, the empty name 1,
    // MediumFoe 2, HardFoe 3 % 3 = 0, EasyFoe 4 % 3 = 1. The empty name uses up its turn without a
    // unit, and the last EasyFoe is dropped because row 1 is full.
    spawn->unitsToSpawn = {"EasyFoe", "", "MediumFoe", "HardFoe", "EasyFoe"};
    spawn->spawnPlayerSide = false;
    spawn->spawnEvent = "Reinforce";
    GameObject* spawner = Make("Spawner", {spawn});
    Step();

    EventSystem::Send(spawner, new NamedEvent("Reinforce"));
    EXPECT_EQ(Board(*field, false), (std::vector<std::string>{
                                        "EasyFoe HardFoe .",
                                        "TestUnit TestUnit TestUnit",
                                        "MediumFoe . .",
                                    }));
    EXPECT_EQ(Board(*field, true), (std::vector<std::string>{". . .", ". . .", ". . ."}));

    GameObject* node = field->GetNodeObject(0, 1, false);
    GameObject* unit = node->GetChildren().front();
    // The unit is already on its node but its "CardPlayed" comes after a delay, so there is still
    // time to listen for it here.
    recorder.Hear(unit, "CardPlayed");
    const auto* info = unit->GetComponent<CardInfo>();
    EXPECT_EQ(info->cardType, CardInfo::PLACED_UNIT);
    EXPECT_FALSE(info->movable);
    const auto* transform = unit->GetComponent<Transform>();
    EXPECT_EQ(transform->translation, node->GetComponent<Transform>()->translation);
    EXPECT_FLOAT_EQ(transform->localZPos, -0.1f);
    // Read before time runs on, since the play that follows resizes the card.
    const glm::vec2 scaleBefore = transform->scale;

    RunFor(0.5f);
    ASSERT_EQ(recorder.Count("CardPlayed"), 1);
    EXPECT_GE(recorder.events.front().spaceTime, kSpawnedPlayedDelay);
    // Its CardGfx took the play: the card was sized to fit its node.
    EXPECT_NE(transform->scale, scaleBefore);
    // The three TestUnits placed by hand plus EasyFoe, HardFoe and MediumFoe from the spawner.
    EXPECT_EQ(field->GetEnemyUnits().size(), 6u);

    // Heard on the space too; the full rows take nothing more.
    Send("Reinforce");
    // The same list again: EasyFoe takes the last node of row 0 and MediumFoe the second of row 2.
    // HardFoe then finds row 0 full and the last EasyFoe finds row 1 full, so neither appears.
    EXPECT_EQ(Board(*field, false), (std::vector<std::string>{
                                        "EasyFoe HardFoe EasyFoe",
                                        "TestUnit TestUnit TestUnit",
                                        "MediumFoe MediumFoe .",
                                    }));
    // The first of these fills row 2 with a third MediumFoe; the second finds no free node and
    // must change nothing.
    Send("Reinforce");
    Send("Reinforce");
    EXPECT_EQ(Board(*field, false)[0], "EasyFoe HardFoe EasyFoe");
    EXPECT_EQ(Board(*field, false)[2], "MediumFoe MediumFoe MediumFoe");
}

TEST_F(EventComponents, SpawnersNameTheirArchetypesForLoadingAndBadDataIsLoggedNotThrown)
{
    auto* units = new SpawnUnitsOnEvent();
    units->unitsToSpawn = {"EasyFoe", "Nobody"};
    units->spawnEvent = "Spawn";
    auto* thing = new SpawnArchetypeOnEvent();
    thing->archetypeToSpawn = "UnitDeathVFX";
    thing->listenEvent = "Spawn";
    Make("Spawner", {units, thing});
    Step();
    // Drops whatever was loaded earlier, so the list holds just what the two spawners name.
    // "Nobody" is expected in it too: names are passed on for loading without a check that they
    // exist.
    loadedArchetypes.clear();
    EventSystem::Send(SpaceManager::GetInstance(), new NamedEvent("StartLoading"));
    EXPECT_EQ(loadedArchetypes, (std::vector<std::string>{"EasyFoe", "Nobody", "UnitDeathVFX"}));

    auto* field = Find<Battlefield>("Battlefield");
    {
        LogCapture capture(Logger::ERROR);
        Send("Spawn");
        EXPECT_NE(capture.Text().find("\"Nobody\""), std::string::npos) << capture.Text();
    }
    // The unknown name in second place leaves row 1 empty and does not stop the EasyFoe before it.
    EXPECT_EQ(Board(*field, true), (std::vector<std::string>{"EasyFoe . .", ". . .", ". . ."}));

    // No rows: nothing, and an error rather than a division by zero.
    field->rows = 0;
    {
        LogCapture capture(Logger::ERROR);
        Send("Spawn");
        EXPECT_NE(capture.Text().find("no rows"), std::string::npos) << capture.Text();
    }
    // Put back before Board is called, which loops over this same field: with 0 rows it would
    // return an empty list and [0] would read past its end.
    field->rows = 3;
    EXPECT_EQ(Board(*field, true)[0], "EasyFoe . .");

    // The unit spawner on this object hears "Spawn" too and logs "Nobody" itself, so the check
    // looks for the other component's class name. Changing the name after the start works because
    // it is read when the event arrives.
    for (const char* name : {"", "Nobody"})
    {
        thing->archetypeToSpawn = name;
        LogCapture capture(Logger::ERROR);
        EventSystem::Send(thing->GetOwner(), new NamedEvent("Spawn"));
        EXPECT_NE(capture.Text().find("SpawnArchetypeOnEvent"), std::string::npos) << name;
    }
}

TEST_F(EventComponents, SpawnArchetypeOnEventPlacesOneTopLevelObjectForEachDelivery)
{
    auto* spawn = new SpawnArchetypeOnEvent();
    spawn->archetypeToSpawn = "UnitDeathVFX";
    spawn->spawnPos = {1.5f, -2.0f};
    spawn->spawnZPos = 0.3f;
    spawn->listenEvent = "Show";
    GameObject* spawner = Make("Spawner", {spawn});
    Step();
    // Adds 1 for each match, as a bool counts as 0 or 1. Objects already marked destroyed are left
    // out even while the space still lists them.
    auto count = [&] {
        int n = 0;
        for (const GameObject* object : space->objectManager.GetActiveObjects())
            n += object->GetArchetypeName() == "UnitDeathVFX" && !object->IsDestroyed();
        return n;
    };
    const int before = count();
    // One delivery through the space and one through the spawner's own object, so two new objects
    // are expected on top of those counted before.
    Send("Show");
    EventSystem::Send(spawner, new NamedEvent("Show"));
    Step();
    EXPECT_EQ(count(), before + 2);
    for (const GameObject* object : space->objectManager.GetActiveObjects())
        if (object->GetArchetypeName() == "UnitDeathVFX")
        {
            EXPECT_EQ(object->GetParentObject(), nullptr);
            const auto* transform = object->GetComponent<Transform>();
            EXPECT_EQ(transform->translation, glm::vec2(1.5f, -2.0f));
            EXPECT_FLOAT_EQ(transform->zPos, 0.3f);
        }
}

} // namespace
} // namespace Halvern::Testing
