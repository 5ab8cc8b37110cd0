/*
 * Steps the splash sequence through its stages, by time and by key, and checks the stage number,
 * the alpha of pictures and texts, the jingle, the title's slide and the fade to the main menu.
 * Several tests write the stage directly to start where they need to. Keys change the stage at
 * once, while alphas, sound and movement follow in the next update, so a frame has to run before
 * those are read. Frame does not update the audio system, which the jingle test does by hand.
 */
#include "ScreenFixture.h"

#include "AudioSystem.h"
#include "Capture.h"
#include "SoundFiles.h"
#include "SplashScreen.h"
#include "Sprite.h"
#include "Text.h"

#include <cmath>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// The splash as the main space's first state, over the fixture's six plain objects.
class Splash : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        main = CreateSpace("MainSpace");
        splash = new SplashScreen();
        main->gameStateManager.SetNextGameState(splash, "Splash");
        // Brings the state and its objects up without letting time pass, so the first hold starts
        // at zero.
        Frame(0.0f);
    }
    void TearDown() override
    {
        // Only the jingle test starts the audio system, so only then is there something to shut
        // down.
        if (audioStarted)
            AudioSystem::GetInstance()->Shutdown();
        ScreenTest::TearDown();
    }

    void StartAudio()
    {
        // If this fails, the helper returns with audioStarted still false, and TearDown leaves the
        // audio system alone.
        ASSERT_TRUE(UseNullAudioDevice());
        AudioSystem::GetInstance()->Init();
        audioStarted = true;
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            Frame(kFrame);
    }
    static void Key(int key)
    {
        EventSystem::Send(InputManager::GetInstance(), new KeyboardButtonEvent("KeyTriggered", key));
    }

    float Alpha(const char* object) const { return main->FindObject(object)->GetComponent<Sprite>()->tint.a; }
    float TextAlpha(const char* object) const { return main->FindObject(object)->GetComponent<Text>()->tint.a; }
    int ChangesTo(const std::string& state) const
    {
        int count = 0;
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            count += fade.type == Transitioner::ChangeGameState && fade.nextState == state;
        return count;
    }

    Space* main = nullptr;
    SplashScreen* splash = nullptr;
    bool audioStarted = false;
};
} // namespace

TEST_F(Splash, ALongFirstFrameDoesNotShortenTheSchoolLogoAndTheLegalLineFadesWithIt)
{
    // One second in a single frame. If it counted in full, the run below would reach 2.9 s, past
    // the two-second hold, and the logo would already be fading.
    Frame(1.0f);
    Run(1.9f);
    EXPECT_EQ(splash->stage, 0);
    EXPECT_FLOAT_EQ(Alpha("Ambrevo"), 1.0f) << "1.9 s of short frames: still waiting";
    // About 2.4 s of short frames: 0.4 s of fading at 0.5 a second leaves an alpha near 0.8,
    // inside the two bounds.
    Run(0.5f);
    const float school = Alpha("Ambrevo");
    EXPECT_LT(school, 1.0f);
    EXPECT_GT(school, 0.7f) << "fades at 0.5 a second";
    EXPECT_FLOAT_EQ(TextAlpha("CopyrightText"), school);
    // Enough to take off the remaining 0.8, at which point the alpha stops at exactly 0 and the
    // next stage begins.
    Run(2.0f);
    EXPECT_EQ(splash->stage, 1);
    EXPECT_EQ(Alpha("Ambrevo"), 0.0f);
    EXPECT_EQ(TextAlpha("CopyrightText"), 0.0f);
}

TEST_F(Splash, AKeyInEachStageSkipsToTheNextPictureAtFullAlpha)
{
    struct Case
    {
        int stage;
        int after;
        const char* shown;
        const char* hidden;
    };
    for (const Case& c : {Case{0, 1, "FMOD", "Ambrevo"}, Case{1, 3, "Zorvex", "FMOD"}, Case{2, 3, "Zorvex", "FMOD"},
                          Case{3, 5, "SplashScreen", "Zorvex"}, Case{4, 5, "SplashScreen", "Zorvex"}})
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        splash->stage = c.stage;
        // A hold already partly used, so that its reset by the key can be seen.
        splash->holdTime = 1.5f;
        splash->soundPlayed = true; // no audio here
        Key('A');
        EXPECT_EQ(splash->stage, c.after);
        EXPECT_EQ(splash->holdTime, 0.0f) << "the hold starts afresh";
        Frame(kFrame);
        EXPECT_FLOAT_EQ(Alpha(c.shown), 1.0f);
        EXPECT_EQ(Alpha(c.hidden), 0.0f);
    }
    // The logo a key brought in is held its full two seconds.
    splash->stage = 0;
    Key('A');
    Run(1.9f);
    EXPECT_EQ(splash->stage, 1);
    Run(0.2f);
    EXPECT_EQ(splash->stage, 2);
}

TEST_F(Splash, F11NeverAdvancesTheSplash)
{
    // Stage 5 is included because there another key would start the fade to the menu.
    for (int stage = 0; stage <= 5; ++stage)
    {
        splash->stage = stage;
        Key(300);
        EXPECT_EQ(splash->stage, stage);
    }
    EXPECT_TRUE(Transitioner::GetInstance()->GetTransitions().empty());
}

TEST_F(Splash, TheJinglePlaysOnceEvenWhenAKeySkipsIntoItsStage)
{
    StartAudio();
    AudioSystem* audio = AudioSystem::GetInstance();
    // Two keys lead from stage 0 to 1 and on to 3, without the time-driven step through 2.
    Key('A');
    Key('A');
    EXPECT_EQ(splash->stage, 3);
    EXPECT_FALSE(audio->IsEventPlaying(SplashScreen::kJingle));
    Frame(kFrame);
    audio->Update(kFrame);
    EXPECT_TRUE(audio->IsEventPlaying(SplashScreen::kJingle)) << "at the next update";
    // Stopped on purpose: if the splash only asked whether the jingle is playing, it would start
    // it again during the next second. The stage is checked afterwards to show that it had the
    // chance throughout.
    audio->StopEvent(SplashScreen::kJingle);
    audio->Update(kFrame);
    Run(1.0f);
    audio->Update(kFrame);
    EXPECT_EQ(splash->stage, 3);
    EXPECT_FALSE(audio->IsEventPlaying(SplashScreen::kJingle)) << "not started a second time";
}

TEST_F(Splash, TheContinueLineShowsFaintlyLateInEachHoldAndPulsesOnTheTitle)
{
    Key('A');
    Run(1.2f);
    // The line's alpha begins below zero and climbs during the hold, so it becomes visible only
    // late.
    EXPECT_LT(TextAlpha("ContinueText"), 0.0f) << "hidden early in the hold";
    Run(0.5f);
    EXPECT_GT(TextAlpha("ContinueText"), 0.0f) << "faint after 1.4 s";
    EXPECT_LT(TextAlpha("ContinueText"), 0.75f);

    // From stage 1 these two keys lead to 3 and then to the title at 5.
    Key('A');
    Key('A');
    // Both start outside the range of the pulse, so the first frame replaces them.
    float low = 2.0f, high = -2.0f;
    // 240 frames are 4 s, long enough for the pulse to reach both its lowest and its highest
    // point.
    for (int frame = 0; frame < 240; ++frame)
    {
        Frame(kFrame);
        low = std::min(low, TextAlpha("ContinueText"));
        high = std::max(high, TextAlpha("ContinueText"));
    }
    EXPECT_NEAR(low, 0.25f, 0.01f);
    EXPECT_GE(high, 1.0f);
}

TEST_F(Splash, TheTitleSlidesInAFixedStepAFrameOnceFullyShown)
{
    const Transform* title = main->FindObject("SplashScreen")->GetComponent<Transform>();
    EXPECT_FLOAT_EQ(title->translation.x, -0.25f);
    splash->stage = 4;
    splash->soundPlayed = true;
    Key('A');
    // Frame times alternate between 0.001 and 0.1 s. A slide of 0.0002 per frame gives 0.02 after
    // 100 frames, so x goes from -0.25 to -0.23 however long the frames were.
    for (int frame = 0; frame < 100; ++frame)
        Frame(frame % 2 ? 0.001f : 0.1f);
    EXPECT_NEAR(title->translation.x, -0.25f + 100 * 0.0002f, 1e-4f) << "whatever the frame time";
    // The whole way of 0.25 takes 1250 steps; 1400 frames in all show that the title stops at 0
    // and does not run past it.
    for (int frame = 0; frame < 1300; ++frame)
        Frame(kFrame);
    EXPECT_NEAR(title->translation.x, 0.0f, 2e-4f);
    EXPECT_EQ(title->translation.y, 0.0f);
}

TEST_F(Splash, KeysOnTheTitleStartExactlyOneFadeToTheMainMenu)
{
    splash->stage = 5;
    // Two keys before the frame and one after it, so a repeat is tried both before and after the
    // fade has had an update.
    Key('A');
    Key(' ');
    Frame(kFrame);
    Key('B');
    EXPECT_EQ(ChangesTo("MainMenuScreen"), 1);
    EXPECT_EQ(Transitioner::GetInstance()->GetTransitions().size(), 1u);
    Run(1.2f);
    EXPECT_NE(main->FindObject("MainMenuScreen"), nullptr);
}

using SplashFirstState = ScreenTest;

TEST_F(SplashFirstState, AFirstStateWithoutTheSplashObjectsWarnsOnceAndRunsAsItIs)
{
    LogCapture capture(Logger::WARNING);
    Space* main = CreateSpace("MainSpace");
    auto* splash = new SplashScreen();
    // The splash runs here over a state file that has none of its pictures.
    main->gameStateManager.SetNextGameState(splash, "MainMenuScreen");
    // 300 frames are 5 s, longer than the first logo needs to hold and fade, so a running sequence
    // would have left stage 0.
    for (int frame = 0; frame < 300; ++frame)
        Frame(kFrame);
    EventSystem::Send(InputManager::GetInstance(), new KeyboardButtonEvent("KeyTriggered", 'A'));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("\"Ambrevo\", \"FMOD\", \"Zorvex\", \"SplashScreen\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"SplashScreen\", \"ContinueText\", \"CopyrightText\";"), std::string::npos) << text;
    // First and last position agree only if the word does not occur twice.
    EXPECT_EQ(text.find("lacks"), text.rfind("lacks")) << "one warning: " << text;
    EXPECT_EQ(splash->stage, 0);
    EXPECT_NE(main->FindObject("MainMenuScreen"), nullptr) << "the state runs";
    EXPECT_TRUE(Transitioner::GetInstance()->GetTransitions().empty());
}
