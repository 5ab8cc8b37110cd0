// Card sounds in a running battle: none while the combat preview runs, each on its
// event in the real combat. The game's own audio project plays them, silently.
#include "CombatFixture.h"

#include "AudioSystem.h"
#include "Capture.h"
#include "CardSfx.h"
#include "SoundFiles.h"

#include <filesystem>
#include <map>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// These paths do double duty: they are handed to the sound component and then looked up in the
// log, so both sides have to use the same strings.
constexpr const char* kAttack = "event:/SFX/Card_SFX/Card_Attack";
constexpr const char* kDefend = "event:/SFX/Card_SFX/Card_Defend";
constexpr const char* kDeath = "event:/SFX/Card_SFX/Card_Death";

// Counts whole log lines. The newline is part of the search text, so an event whose path merely
// begins with this one is not counted.
int Started(const std::string& log, const std::string& path)
{
    const std::string line = "Audio event started: " + path + "\n";
    int count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    return count;
}

class CardSound : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        if (!UseNullAudioDevice())
            GTEST_SKIP() << "no null audio device";
        // The audio project is the game's own, read from the repository root.
        const std::filesystem::path here = std::filesystem::current_path();
        // Init finds the project relative to the working directory, so the directory is switched
        // for this one call and put back before the test goes on.
        std::filesystem::current_path(Root());
        audio->Init();
        std::filesystem::current_path(here);
        // Without a loaded attack event every count of started sounds would be 0 and the silence
        // checks would pass for nothing.
        ASSERT_EQ(audio->eventInstances.count(kAttack), 1u);
    }
    void TearDown() override
    {
        // GoogleTest runs this after a skipped SetUp as well, so Shutdown can be reached without
        // Init having run.
        audio->Shutdown();
        CombatTest::TearDown();
    }

    // Gives the unit its sounds after it has been placed and returns the same unit, so a call can
    // wrap Place.
    UnitBehavior* WithSounds(UnitBehavior* unit)
    {
        auto* sounds = new CardSfx();
        sounds->onAttack = kAttack;
        sounds->onDefend = kDefend;
        sounds->onDeath = kDeath;
        unit->GetOwner()->AddComponent(sounds);
        return unit;
    }

    AudioSystem* audio = AudioSystem::GetInstance();
};
} // namespace

TEST_F(CardSound, ThePreviewIsSilentAndTheRealCombatSoundsEachEvent)
{
    // An attack of 5 against a health of 1: the first blow kills, which makes one death certain in
    // the preview and one in the real combat.
    UnitBehavior* striker = WithSounds(Place(1, 0, true, [](UnitBehavior& u) { u.attack = 5; }));
    UnitBehavior* victim = WithSounds(Place(1, 0, false, [](UnitBehavior& u) {
        u.attack = 0;
        u.health = 1;
    }));
    for (UnitBehavior* unit : {striker, victim})
        recorder.Hear(unit->GetOwner(), {"CardAttack", "CardDefend", "CardDeath"});

    {
        LogCapture capture(0);
        // The capture lives in its own block, so what the preview logs stays apart from the log of
        // the real combat.
        field->RunSimulation();
        Step(30);
        const std::string log = capture.Text();
        EXPECT_EQ(Started(log, kAttack) + Started(log, kDefend) + Started(log, kDeath), 0) << log;
    }
    // The recorder keeps counting from the preview into the combat. These counts are subtracted
    // below: with 1 death heard here and 2 at the end, the real combat accounts for 1 sound.
    const std::map<std::string, int> inPreview = {{kAttack, recorder.Count("CardAttack")},
                                                  {kDefend, recorder.Count("CardDefend")},
                                                  {kDeath, recorder.Count("CardDeath")}};
    // Shows that events really were sent in the preview, so its silence comes from the sounds
    // being held back.
    EXPECT_GE(inPreview.at(kDeath), 1) << "the preview's victim dies too";

    LogCapture capture(0);
    EnterCombat();
    // FinishCombat gives -1 when the combat does not end in time, which this check catches.
    ASSERT_GE(FinishCombat(), 0.0f);
    const std::string log = capture.Text();
    EXPECT_EQ(Started(log, kAttack), recorder.Count("CardAttack") - inPreview.at(kAttack));
    EXPECT_EQ(Started(log, kDefend), recorder.Count("CardDefend") - inPreview.at(kDefend));
    EXPECT_EQ(Started(log, kDeath), recorder.Count("CardDeath") - inPreview.at(kDeath));
    EXPECT_GE(Started(log, kAttack), 1);
    EXPECT_EQ(Started(log, kDeath), 1) << "the victim died";
}

// The same events while the flag is up make no sound.
TEST_F(CardSound, EventsDuringTheSimulationFlagAreSilent)
{
    UnitBehavior* unit = WithSounds(Place(0, 0, true));
    // The same unit and events run under both values. The second pass is the control: it shows the
    // component does sound once the flag is down.
    for (const bool simulating : {true, false})
    {
        SimulationRunning = simulating;
        LogCapture capture(0);
        for (const char* name : {"CardAttack", "CardDefend", "CardDeath"})
            EventSystem::Send(unit->GetOwner(), new NamedEvent(name));
        const std::string log = capture.Text();
        const int expected = simulating ? 0 : 1;
        EXPECT_EQ(Started(log, kAttack), expected) << simulating;
        EXPECT_EQ(Started(log, kDefend), expected) << simulating;
        EXPECT_EQ(Started(log, kDeath), expected) << simulating;
    }
    SimulationRunning = false;
}
