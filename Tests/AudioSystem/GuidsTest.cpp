// The identifier list: which lines load which banks, events and buses.

#include "AudioSystemFixture.h"
#include "DataFiles.h"
#include "Event.h"
#include "Logger.h"

using namespace Halvern;
using namespace Halvern::Testing;
using Names = std::vector<std::string>;

// Folders inside a bank path are dropped: "bank:/Music/Forest" becomes Forest.bank directly in the
// build folder. Two bank paths with the same last part therefore mean the same file.
TEST(AudioSystemBanks, ABankPathNamesItsFileByTheTextAfterTheLastSlash)
{
    EXPECT_EQ(AudioSystem::BankFilePath("bank:/Master"), "Assets/Audio/Project/Build/Desktop/Master.bank");
    EXPECT_EQ(AudioSystem::BankFilePath("bank:/Music/Forest"), "Assets/Audio/Project/Build/Desktop/Forest.bank");
}

TEST_F(AudioProject, LinesOfEveryShapeLoadWhatTheyNameAndBlankShortAndCrlfLinesDoNotEndStartUp)
{
    // The bank holds one event more than the list names. Being in a loaded bank is not enough, so
    // "event:/Unlisted" must not turn up in the maps below.
    Bank("Master", {"event:/SFX/Click", "event:/SFX/Hover", "event:/Unlisted"},
         {"bus:/Master Bus", "bus:/Master Bus/SFX"});
    // The text between the braces is not checked, so free text and even empty braces are accepted;
    // what follows them decides what is loaded. Both kinds of line end are mixed on purpose, and a
    // carriage return left on a path would spoil its map key.
    Guids("{49c843be-c71a-4c6a-96b1-551d1be9bb68} bank:/Master\r\n"
          "\n"
          "{any text at all} event:/SFX/Click\r\n"
          "{} bus:/Master Bus/SFX\n"
          "{9a33fe87-99e8-445f-89be-fd0b33304286} bus:/Master Bus\n"
          // Without braces the first character goes, so this names nothing.
          "event:/SFX/Hover\n"
          "{cut short}\n"
          "{01966ae5-6850-4825-bca4-394f3633e195} snapshot:/Quiet\n"
          "{01966ae5-6850-4825-bca4-394f3633e196} event:/SFX/Missing\n"
          "\r\n");
    LogCapture warnings(Logger::WARNING);
    ASSERT_NO_THROW(audio->Init());
    const std::string text = warnings.Text();

    EXPECT_EQ(Keys(audio->banks), Names{"Assets/Audio/Project/Build/Desktop/Master.bank"});
    EXPECT_EQ(Keys(audio->eventDescriptions), Names{"event:/SFX/Click"});
    EXPECT_EQ(Keys(audio->eventInstances), Names{"event:/SFX/Click"});
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(Keys(audio->buses), (Names{"bus:/Master Bus", "bus:/Master Bus/SFX"}));
    EXPECT_NE(audio->eventInstances.at("event:/SFX/Click"), nullptr);

    EXPECT_NE(text.find("Skipped the line \"{cut short}\" of the GUIDs file: it holds no path."), std::string::npos)
        << text;
    EXPECT_NE(text.find("The FMOD studio event \"event:/SFX/Missing\" of the GUIDs file was not loaded"),
              std::string::npos)
        << text;
    // One line of log for the cut-short entry and one for the missing event. Blank lines, the
    // snapshot and the line without braces are passed over silently.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "nothing else: " << text;

    audio->PlayEvent("event:/SFX/Click");
    EXPECT_TRUE(audio->IsEventPlaying("event:/SFX/Click"));
}

TEST_F(AudioProject, LinesAreHandledInFileOrderSoAnEventBeforeItsBankIsNotFound)
{
    Bank("Late", {"event:/Early", "event:/Later"});
    // The bank holds both events, yet the first is looked up before the bank has been loaded and
    // is dropped. It is not tried again later, so a list must name a bank ahead of its events.
    Guids("{1} event:/Early\n"
          "{2} bank:/Some/Folder/Late\n"
          "{3} event:/Later\n");
    LogCapture log;
    audio->Init();
    EXPECT_EQ(Keys(audio->banks), Names{"Assets/Audio/Project/Build/Desktop/Late.bank"});
    EXPECT_EQ(Keys(audio->eventInstances), Names{"event:/Later"});
    EXPECT_NE(log.Text().find("\"event:/Early\" of the GUIDs file was not loaded"), std::string::npos);
    EXPECT_EQ(ThrownText([&] { audio->PlayEvent("event:/Early"); }), "Tried to play an unknown FMOD studio event.");
}

TEST_F(AudioProject, AMissingListIsAnErrorOnlyAndLeavesEveryEventUnknown)
{
    LogCapture log;
    // The fixture has made the folders but no list. Init still completes, with empty maps, so the
    // failure shows up later as unknown events.
    ASSERT_NO_THROW(audio->Init());
    EXPECT_NE(log.Text().find("Invalid GUIDs file"), std::string::npos);
    EXPECT_TRUE(audio->banks.empty());
    EXPECT_TRUE(audio->eventInstances.empty());
    EXPECT_TRUE(audio->buses.empty());
    EXPECT_EQ(ThrownText([&] { audio->PlayEvent("event:/SFX/UI_SFX/ZorvexLogo"); }),
              "Tried to play an unknown FMOD studio event.");
}

TEST_F(AudioProject, ABankThatCannotBeLoadedEndsStartUpWithTheLayersDetail)
{
    Guids("{1} bank:/Absent\n");
    LogCapture log;
    // Unlike a missing event, a missing bank is not skipped: the FMOD error is logged and then
    // thrown out of Init.
    const std::string thrown = ThrownText([&] { audio->Init(); });
    EXPECT_EQ(thrown, FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND));
    const std::string text = log.Text();
    EXPECT_NE(text.find("FMOD ERROR: " + thrown), std::string::npos) << text;
    EXPECT_NE(text.find("Audio: cannot find the bank file 'Assets/Audio/Project/Build/Desktop/Absent.bank'"),
              std::string::npos)
        << text;
}

TEST_F(AudioProject, EscapeWithoutTheMusicEventsOnlyWarnsTwice)
{
    Bank("Master", {"event:/SFX/Click"});
    Guids("{1} bank:/Master\n{2} event:/SFX/Click\n");
    audio->Init();
    LogCapture log(Logger::WARNING);
    KeyboardButtonEvent escape("KeyTriggered", 256);
    // The handler is called directly, without the event system. It sets the parameter on both
    // music events, neither of which is loaded here, and setting a parameter on an unknown event
    // warns without throwing.
    EXPECT_NO_THROW(audio->OnKeyTriggered(&escape));
    const std::string text = log.Text();
    const std::string warning = "Tried to play an unknown FMOD studio event.";
    const std::size_t first = text.find(warning);
    ASSERT_NE(first, std::string::npos) << text;
    // Each search starts one character after the last hit, so the three searches together prove
    // exactly two warnings, one per music event.
    const std::size_t second = text.find(warning, first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, second + 1), std::string::npos) << text;
}

TEST_F(AudioProject, AOneShotTurnsToStoppedAfterItsLength)
{
    Bank("Master", {"event:/SFX/Blip"});
    Guids("{1} bank:/Master\n{2} event:/SFX/Blip\n");
    audio->Init();
    audio->PlayEvent("event:/SFX/Blip");
    EXPECT_TRUE(audio->IsEventPlaying("event:/SFX/Blip"));
    const double took = UpdateUntil([&] { return !audio->IsEventPlaying("event:/SFX/Blip"); });
    // With the default tone of 0.25 s the event must stop between 0.225 s and 0.75 s; the -1 of a
    // timeout fails here as well.
    EXPECT_GE(took, seconds * 0.9);
    EXPECT_LT(took, seconds + 0.5);
}
