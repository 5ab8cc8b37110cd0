/*
 * Plays the pause screen, the screens it opens and the credits roll from outside, by sending key
 * and named events, then checks the list of spaces, the paused flag and the running fades. A test
 * starts with a main space in state "Game" and the component of its "Pauser" at hand. Key and Tell
 * put input in, Frame or Run lets spaces and fades catch up, and Find, Open and MainHeadsFor read
 * the outcome. The paused flag can change while an event is being sent, but a space joins or
 * leaves the list only in a later frame, so the frames between steps matter.
 */
#include "ScreenFixture.h"

#include "Capture.h"
#include "Engine.h"
#include "PauseScreenComponent.h"
#include "PauseScreenSpaceComponent.h"
#include "ScrollCredits.h"
#include "Sprite.h"
#include "SpriteText.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEscape = 256;

// The fixture's "Game" in the main space, its "Pauser" deciding when to pause; the
// pause screen and the screens it opens are the fixture's plain ones.
class Pause : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base must come first: it registers the game's components and moves into the fixtures
        // directory.
        ScreenTest::SetUp();
        main = MakeSpace("MainSpace", "Game");
        Frame();
        // Relies on the "Game" fixture holding a "Pauser" object with this component; neither
        // lookup is checked.
        pauser = main->FindObject("Pauser")->GetComponent<PauseScreenComponent>();
    }

    static void Key(int key)
    {
        // The event goes straight to the InputManager's listeners and leaves the key table alone,
        // so no release has to follow.
        EventSystem::Send(InputManager::GetInstance(), new KeyboardButtonEvent("KeyTriggered", key));
    }
    static void Tell(HalvernObject* target, const char* name) { EventSystem::Send(target, new NamedEvent(name)); }
    void Run(float seconds)
    {
        // The small margin keeps rounding in the summed float from adding a frame. Run(0.1f) gives
        // 6 frames: after the sixth, t is about 0.1 and no longer below 0.0999.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            Frame(kFrame);
    }
    Space* Find(const char* name) const { return manager->FindSpace(name); }
    // Whether a space of that name stands in the list.
    bool Open(const char* name) const { return Find(name) != nullptr; }
    // The main space's fade to a game state, if one has begun.
    std::string MainHeadsFor() const
    {
        // The space id is compared so that fades of the pause screen itself don't count. An empty
        // result means that no change of game state is under way for the main space.
        for (const Transitioner::Transition& fade : Transitioner::GetInstance()->GetTransitions())
            if (fade.type == Transitioner::ChangeGameState && fade.spaceId == main->GetId())
                return fade.nextState;
        return "";
    }
    // Escape, and the pause screen up and faded in.
    void Paused()
    {
        Key(kEscape);
        Run(0.7f);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Open("PauseScreen"));
    }

    Space* main = nullptr;
    // Belongs to the objects of the current game state, so it has to be looked up again after main
    // changes state.
    PauseScreenComponent* pauser = nullptr;
};
} // namespace

TEST_F(Pause, EscapeOpensThePauseScreenOverThePausedGameAndEscapeAgainClosesIt)
{
    Key(kEscape);
    // Checked before any frame: the game stops during the event itself, while the space for the
    // screen comes with the next frame.
    EXPECT_TRUE(main->timeSpace.paused);
    EXPECT_TRUE(pauser->pauseOpen);
    Frame();
    Space* pause = Find("PauseScreen");
    ASSERT_NE(pause, nullptr);
    // One frame puts the space in the list; the second gives it the update in which it sets up its
    // backdrop.
    Frame();
    EXPECT_EQ(manager->GetSpaces().front(), pause);
    EXPECT_TRUE(pause->blocksInput);
    EXPECT_FLOAT_EQ(pause->FindObject("Backdrop")->GetComponent<Sprite>()->tint.a, 0.9f) << "from its first update";
    Run(0.7f);
    EXPECT_EQ(pause->tint, glm::vec4(1.0f)) << "faded in";

    Key(kEscape);
    EXPECT_EQ(manager->GetSpaces().size(), 2u) << "the game's own handler ignores it";
    Frame();
    EXPECT_FALSE(main->timeSpace.paused);
    EXPECT_FALSE(pauser->pauseOpen);
    EXPECT_EQ(MainHeadsFor(), "") << "Escape only continues";
    Run(0.7f);
    EXPECT_FALSE(Open("PauseScreen"));

    Key(kEscape);
    Frame();
    EXPECT_TRUE(Open("PauseScreen")) << "and pauses again";
}

TEST_F(Pause, APauseScreenClosedWhileItFadesInReallyCloses)
{
    // Both ways run on the same fixture, so the second round also shows that the first left the
    // pauser ready to open again.
    for (const char* how : {"Escape", "Continue"})
    {
        SCOPED_TRACE(how);
        Key(kEscape);
        // Two frames bring the screen up but leave its fade-in unfinished, which is the moment
        // under test.
        Frame();
        Frame();
        if (std::string(how) == "Escape")
            Key(kEscape);
        else
            Tell(Find("PauseScreen"), "PauseScreenButtonContinue");
        Run(0.7f);
        EXPECT_FALSE(Open("PauseScreen"));
        EXPECT_FALSE(main->timeSpace.paused);
        EXPECT_FALSE(pauser->pauseOpen);
        // An empty list shows that neither the interrupted fade-in nor the fade-out is left
        // running.
        EXPECT_TRUE(Transitioner::GetInstance()->GetTransitions().empty());
    }
}

TEST_F(Pause, EscapeRightAfterContinuingOpensANewPauseScreenThatStays)
{
    Paused();
    Tell(Find("PauseScreen"), "PauseScreenButtonContinue");
    // Two frames are enough for the game to run again, but not for the old screen to finish fading
    // out.
    Frame();
    Frame();
    ASSERT_FALSE(main->timeSpace.paused);
    Key(kEscape); // while the old screen still fades out
    // Well past the old screen's fade-out, for which 0.7 s is enough in the first test. Old and
    // new screen share a name, so if the end of the old fade took the new one away, the list would
    // hold one space instead of two.
    Run(1.5f);
    ASSERT_EQ(manager->GetSpaces().size(), 2u);
    EXPECT_EQ(manager->GetSpaces().front()->GetName(), "PauseScreen");
    EXPECT_TRUE(main->timeSpace.paused);
    EXPECT_TRUE(pauser->pauseOpen);
}

TEST_F(Pause, EscapeDuringLoadingOpensAtTheFirstTurnPhaseUnlessFocusCameBack)
{
    Tell(manager, "StartLoading");
    // During loading the key is only remembered: no pause and no screen until the first turn phase
    // begins.
    Key(kEscape);
    Frame();
    EXPECT_FALSE(Open("PauseScreen"));
    EXPECT_FALSE(main->timeSpace.paused);
    Tell(main, "EnterGameStartPhase");
    EXPECT_TRUE(main->timeSpace.paused);
    Frame();
    EXPECT_TRUE(Open("PauseScreen")) << "exactly at the first phase";
    // The remembered request was used up by the first phase event, so a second one must not open
    // another screen.
    Tell(main, "EnterGameStartPhase");
    Frame();
    EXPECT_EQ(manager->GetSpaces().size(), 2u) << "one screen";

    Tell(Find("PauseScreen"), "PauseScreenButtonContinue");
    // Lets the screen go completely, so the second half starts from an unpaused game with nothing
    // remembered.
    Run(1.0f);
    ASSERT_FALSE(Open("PauseScreen"));
    Tell(manager, "StartLoading");
    // Losing focus while loading also leaves a request, and it is the WindowFocused after it that
    // withdraws it. Outside loading the same pair opens the screen, as the next test shows.
    Tell(main, "WindowUnfocused");
    Tell(main, "WindowFocused");
    Tell(main, "EnterGameStartPhase");
    Frame();
    EXPECT_FALSE(Open("PauseScreen")) << "focus regained while loading drops the request";
    EXPECT_FALSE(main->timeSpace.paused);
}

TEST_F(Pause, LosingFocusPausesWithoutTheScreenAndRegainingItOpensIt)
{
    for (const char* lost : {"WindowUnfocused", "WindowIconified"})
    {
        SCOPED_TRACE(lost);
        Tell(main, lost);
        Frame();
        EXPECT_TRUE(main->timeSpace.paused);
        EXPECT_FALSE(Open("PauseScreen"));
        // Regained focus brings up the screen but does not resume the game; only the Continue
        // button below does that.
        Tell(main, "WindowFocused");
        Frame();
        EXPECT_TRUE(Open("PauseScreen"));
        Run(1.0f);
        EXPECT_TRUE(main->timeSpace.paused) << "until the player continues";
        Tell(Find("PauseScreen"), "PauseScreenButtonContinue");
        Run(1.0f);
        EXPECT_FALSE(main->timeSpace.paused);
        EXPECT_FALSE(Open("PauseScreen"));
    }
}

TEST_F(Pause, TheButtonsAndConfirmationsCloseOntoTheirGameStates)
{
    struct Case
    {
        const char* button;
        const char* confirmationSpace;
        const char* answer;
        const char* target;
    };
    for (const Case& c :
         {Case{"PauseScreenButtonContinue", nullptr, nullptr, ""},
          Case{"PauseScreenButtonCredits", "CreditsConfirmationScreenSpace", "ConfirmationOfGoToCredits", "Credits"},
          Case{"PauseScreenButtonMainMenu", "MainMenuConfirmationScreen", "ConfirmationOfGoToMainMenu",
               "MainMenuScreen"}})
    {
        SCOPED_TRACE(c.button);
        // The previous case left main in another state, or in a used "Game". Loading it anew
        // replaces the objects, which is why the pauser is fetched again below.
        main->SetNextGameState("Game");
        Frame();
        pauser = main->FindObject("Pauser")->GetComponent<PauseScreenComponent>();
        Paused();
        Tell(Find("PauseScreen"), c.button);
        // After this frame a confirmation stands in front, or, for Continue, the pause screen has
        // begun to close.
        Frame();
        if (c.confirmationSpace != nullptr)
        {
            ASSERT_TRUE(Open(c.confirmationSpace));
            EXPECT_EQ(manager->GetSpaces().front(), Find(c.confirmationSpace));
            Tell(Find(c.confirmationSpace), c.answer);
            Frame();
            EXPECT_FALSE(Open(c.confirmationSpace));
        }
        // The answer took one frame to close the confirmation; this one lets the pause screen
        // resume the game and start main's fade.
        Frame();
        EXPECT_FALSE(main->timeSpace.paused);
        // Has to be read before the longer run below, because a finished fade no longer tells
        // where main was heading.
        EXPECT_EQ(MainHeadsFor(), c.target);
        Run(1.2f);
        EXPECT_FALSE(Open("PauseScreen"));
        // Continue has the empty target and stays in "Game". The other two are recognised by an
        // object of the state they lead to: "Roll" for the credits, "MainMenuScreen" for the menu.
        if (*c.target != '\0')
        {
            EXPECT_NE(main->FindObject(c.target == std::string("Credits") ? "Roll" : "MainMenuScreen"), nullptr);
        }
    }
}

TEST_F(Pause, CancellingAConfirmationRemovesOnlyItAndEscapeClosesAFrontScreenFirst)
{
    // Opened once for all eight cases, so each of them must leave the pause screen usable for the
    // next.
    Paused();
    struct Case
    {
        const char* button;
        const char* space;
        const char* cancel; // null: closed by Escape
    };
    for (const Case& c : {Case{"PauseScreenButtonCredits", "CreditsConfirmationScreenSpace", "CancelGoToCredits"},
                          Case{"PauseScreenButtonMainMenu", "MainMenuConfirmationScreen", "CancelGoToMainMenu"},
                          Case{"PauseScreenButtonQuitGame", "QuitConfirmationScreenSpace", "QuitGameCanceled"},
                          Case{"PauseScreenButtonCredits", "CreditsConfirmationScreenSpace", nullptr},
                          Case{"PauseScreenButtonMainMenu", "MainMenuConfirmationScreen", nullptr},
                          Case{"PauseScreenButtonQuitGame", "QuitConfirmationScreenSpace", nullptr},
                          Case{"PauseScreenButtonHowToPlay", "HowToPlayScreen", nullptr},
                          Case{"PauseScreenButtonOptions", "OptionsScreen", nullptr}})
    {
        SCOPED_TRACE(std::string(c.space) + (c.cancel ? " cancelled" : " escaped"));
        Tell(Find("PauseScreen"), c.button);
        Run(0.1f);
        ASSERT_TRUE(Open(c.space));
        if (c.cancel != nullptr)
            Tell(Find(c.space), c.cancel);
        else
            Key(kEscape);
        Run(0.1f);
        EXPECT_FALSE(Open(c.space));
        EXPECT_TRUE(Open("PauseScreen"));
        EXPECT_TRUE(main->timeSpace.paused);
    }
    Key(kEscape);
    Run(1.0f);
    EXPECT_FALSE(Open("PauseScreen")) << "with nothing in front, Escape closes the pause screen";
    EXPECT_FALSE(main->timeSpace.paused);
}

TEST_F(Pause, TheQuitScreenGetsItsWarningOnceAndConfirmingEndsTheLoop)
{
    Paused();
    Tell(Find("PauseScreen"), "PauseScreenButtonQuitGame");
    Frame();
    SpriteText* line = Find("QuitConfirmationScreenSpace")->FindObject("TextObject2")->GetComponent<SpriteText>();
    EXPECT_EQ(line->text, "Progress will be lost.");
    // Emptied by hand: had the screen written its warning in every update, the 12 frames of the
    // next run would bring it back.
    line->text = "";
    Run(0.2f);
    EXPECT_EQ(line->text, "") << "written once";

    // No loop runs in a test, so the flag is raised by hand; the confirmation must clear it while
    // the event is sent, without a frame.
    Engine::GetInstance()->running = true;
    Tell(Find("QuitConfirmationScreenSpace"), "QuitGameConfirmed");
    EXPECT_FALSE(Engine::GetInstance()->running);
}

using PauseAlone = ScreenTest;

TEST_F(PauseAlone, AMissingBackdropOrSpaceIsNamedInAnError)
{
    LogCapture capture(Logger::ERROR);
    Space* pause = manager->CreateSpace(SpaceRequest{"PauseScreen", "PauseScreenWithoutBackdrop"});
    Frame();
    Frame();
    EXPECT_NE(capture.Text().find("\"Backdrop\" has no Sprite"), std::string::npos) << capture.Text();

    // This suite makes no main space, so the button finds nothing to resume and has to report
    // that.
    EventSystem::Send(pause, new NamedEvent("PauseScreenButtonContinue"));
    Frame();
    EXPECT_NE(capture.Text().find("no space \"MainSpace\""), std::string::npos) << capture.Text();
}

using HowToPlay = Pause;

// The alias gives the test a suite name of its own on the Pause fixture, so the "Game" space is
// present here too.
TEST_F(HowToPlay, ItsBackdropIsOpaqueAndItsCloseEventRemovesIt)
{
    manager->AddSpace("HowToPlayScreen", "HowToPlayScreen");
    Frame();
    Space* screen = Find("HowToPlayScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->FindObject("Backdrop")->GetComponent<Sprite>()->tint.a, 1.0f);
    Tell(screen, "HowToPlayScreenClosed");
    Frame();
    EXPECT_FALSE(Open("HowToPlayScreen"));
}

using Credits = Pause;

TEST_F(Credits, TheRollLeavesOnceWhenItsTailPassesTheEndHeightOrAtAnyKeyOrClick)
{
    for (const char* how : {"tail", "key", "click"})
    {
        SCOPED_TRACE(how);
        main->SetNextGameState("Credits");
        Frame();
        ASSERT_NE(main->FindObject("Roll"), nullptr);
        const Transform* tail = main->FindObject("Tail")->GetComponent<Transform>();
        if (std::string(how) == "tail")
        {
            // The fixture's roll reaches its end height between 2.9 and 3.1 s: no fade just
            // before, exactly one just after.
            Run(2.9f);
            EXPECT_EQ(MainHeadsFor(), "") << "tail at " << tail->translation.y;
            Run(0.2f);
        }
        else if (std::string(how) == "key")
        {
            // Two keys in a row, to show that the second does not add another fade.
            Key(300);
            Key('A');
        }
        else
        {
            // Several button events before any frame must still make one fade. The left button
            // stays down; TearDown clears the key table.
            Press(1);
            Release(1);
            Press(0);
        }
        EXPECT_EQ(MainHeadsFor(), "MainMenuScreen");
        EXPECT_EQ(Transitioner::GetInstance()->GetTransitions().size(), 1u) << "one fade";
        Run(1.2f);
        EXPECT_NE(main->FindObject("MainMenuScreen"), nullptr);
        // Lets the fade end fully, since the next round counts on finding exactly one in the list.
        Run(0.1f);
    }
}

TEST_F(Credits, AMissingTailIsAnErrorWithItsText)
{
    LogCapture capture(Logger::ERROR);
    main->SetNextGameState("CreditsWithoutTail");
    try
    {
        // Only the frame is inside the try: asking for the state is harmless, and the error comes
        // when its objects start up.
        Frame();
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Did not find the object with the specified tail name in the scroll credits.");
    }
    EXPECT_NE(capture.Text().find("Did not find the object with the specified tail name"), std::string::npos);
}

TEST_F(Credits, ACloneKeepsTheRollsFields)
{
    ScrollCredits original;
    original.endHeight = 3.5f;
    original.transitionFadeTime = 1.5f;
    original.transitionTo = "MainMenuScreen";
    original.tailName = "Tail";
    // Clone returns a base pointer that the caller owns, hence the cast and the unique_ptr.
    std::unique_ptr<ScrollCredits> copy(static_cast<ScrollCredits*>(original.Clone()));
    EXPECT_EQ(copy->endHeight, 3.5f);
    EXPECT_EQ(copy->transitionFadeTime, 1.5f);
    EXPECT_EQ(copy->transitionTo, "MainMenuScreen");
    EXPECT_EQ(copy->tailName, "Tail");
    EXPECT_EQ(copy->tail, nullptr) << "found afresh at Init";
}
