/*
 * Clicks on and hovers over buttons that carry relay components, and checks which event reaches
 * which target: a named object, the space, an engine system or an audio bus. Relay and Button set
 * up the scene, ClickAt and Play feed in the mouse one frame per step, and the log objects record
 * what arrives. A log connects to its target when it is built, so it must exist before the click
 * it should hear. The engine and the audio system are shared, so a test that adds to them takes
 * its additions back at the end.
 */
#include "ScreenFixture.h"

#include "AudioSystem.h"
#include "Capture.h"
#include "Engine.h"
#include "GamestateChanger.h"
#include "NamedEventLog.h"
#include "OnClickChangeVolume.h"
#include "OnClickEvent.h"
#include "OnClickEventSystems.h"
#include "OnHoverEvent.h"
#include "SoundFiles.h"
#include "Window.h"

#include <functional>
#include <sstream>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The game states that changers send to a target.
struct GamestateLog : HalvernObject
{
    explicit GamestateLog(HalvernObject* target) : HalvernObject("GamestateLog")
    {
        EventSystem::Connect(target, this, "ChangeGamestate", &GamestateLog::OnEvent);
    }
    // Copies the name out, since the event is not kept beyond the call.
    void OnEvent(const ChangeGamestateEvent* event) { states.push_back(event->gameState); }

    Strings states;
};

// The bus changes sent to a target, as "<bus> <volume>".
struct VolumeLog : HalvernObject
{
    explicit VolumeLog(HalvernObject* target) : HalvernObject("VolumeLog")
    {
        EventSystem::Connect(target, this, "ChangeVolumeEvent", &VolumeLog::OnEvent);
    }
    void OnEvent(const ChangeVolumeEvent* event)
    {
        std::ostringstream line;
        // Default stream formatting drops trailing zeros, so 0.25 is logged as "0.25" and 1.5 as
        // "1.5".
        line << event->bus << " " << event->volume;
        lines.push_back(line.str());
    }

    Strings lines;
};

// Returns the relay it was given, so that it can be filled in within the call to Button. An empty
// listener name sends the event to the space.
OnClickEvent* Relay(OnClickEvent* relay, const std::string& eventName, const std::string& listenerName)
{
    relay->eventName = eventName;
    relay->listenerName = listenerName;
    return relay;
}

class Relays : public ScreenTest
{
protected:
    // A left click on the point, a frame for each step, as a person makes it.
    void ClickAt(glm::vec2 at)
    {
        // The pixel is worked out for the front space, so the button to click has to be in that
        // one.
        const glm::vec2 pixel = PixelOf(manager->GetSpaces().front(), at);
        PointAt(pixel.x, pixel.y);
        // Hover reaches objects with a frame, so the cursor must have arrived before the button
        // goes down.
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }

    // Each word is one input followed by a frame: "on" and "off" move the cursor onto
    // the button at the origin or away, "press"/"release" use the left button,
    // "press1"/"release1" the right one.
    void Play(const std::string& steps)
    {
        std::istringstream words(steps);
        for (std::string word; words >> word;)
        {
            // Buttons are 2 x 1 around their position, so (0.3, 0.2) lies on the one at the origin
            // and (10, 10) far off it.
            if (word == "on")
                PointAt(0.3f, 0.2f);
            else if (word == "off")
                PointAt(10.0f, 10.0f);
            else if (word.starts_with("press"))
                Press(word == "press1" ? 1 : 0);
            else if (word.starts_with("release"))
                Release(word == "release1" ? 1 : 0);
            else
                ADD_FAILURE() << "no step " << word;
            Frame();
        }
    }
};
} // namespace

// The same press rules for the click relay and the scene changer.
TEST_F(Relays, AClickIsALeftPressAndReleaseOnTheButtonAndAPressStaysAfterIt)
{
    // The last two cases show what becomes of a press after a click. In the first, the click
    // counts 1 and its press stays set, so a press made elsewhere and released on the button
    // counts again: 2. In the second, press and release both happen off the button, which clears
    // the old press, so the last release on it adds nothing: 1.
    const struct
    {
        const char* what;
        const char* steps;
        int clicks;
    } cases[] = {
        {"click", "on press release", 1},
        {"press on, release off", "on press off release", 0},
        {"come back and release without a new press", "on press off release on release", 0},
        {"right button", "on press1 release1", 0},
        {"a press elsewhere dragged onto it", "off press on release", 0},
        {"held over frames", "on press on on release", 1},
        // A release stays in the key table for two frames: the cursor leaves after that.
        {"the press stays set after a click", "on press release on off press on release", 2},
        {"a release elsewhere clears it", "on press release on off press release on release", 1},
    };
    // Functions instead of finished components, because every case needs a fresh one for its own
    // space.
    const struct
    {
        const char* kind;
        std::function<Component*()> make;
    } kinds[] = {
        {"OnClickEvent", [] { return Relay(new OnClickEvent(), "Clicked", ""); }},
        {"GamestateChanger",
         [] {
             auto* changer = new GamestateChanger();
             changer->gamestateName = "Second";
             return changer;
         }},
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases)
        {
            Space* space = MakeSpace("Menu");
            NamedEventLog clicks({"Clicked"}, space);
            GamestateLog changes(space);
            Button(space, "Button", {0.0f, 0.0f}, kind.make());
            Frame();
            Play(c.steps);
            // Each kind feeds only one of the two logs, so the sum is the number of clicks for
            // either.
            const std::size_t heard = clicks.names.size() + changes.states.size();
            EXPECT_EQ(heard, static_cast<std::size_t>(c.clicks)) << kind.kind << ": " << c.what;
            for (const std::string& state : changes.states)
                EXPECT_EQ(state, "Second");
            manager->RemoveSpace("Menu");
            Frame();
            // The key table is static and outlives the space. A release stays in it for two frames
            // and only one has passed, so without the reset the next case would start with it.
            for (KeyState& state : InputManager::keyStates)
                state = KeyState();
        }
}

TEST_F(Relays, TheClickGoesToTheFirstLiveObjectOfItsNameElseToTheSpace)
{
    Space* space = MakeSpace("Menu");
    Button(space, "Ring", {0.0f, 0.0f}, Relay(new OnClickEvent(), "Open", "Door"));
    GameObject* door = Button(space, "Door", {5.0f, 5.0f}, new Reactive());
    Frame();
    NamedEventLog atSpace({"Open"}, space);
    NamedEventLog atDoor({"Open"}, door);

    ClickAt({0.0f, 0.0f});
    // While the listener is found, the space itself hears nothing.
    EXPECT_EQ(atDoor.names, Strings{"Open"});
    EXPECT_TRUE(atSpace.names.empty());

    // Going: no longer found, so the space hears it.
    door->Destroy();
    ClickAt({0.0f, 0.0f});
    EXPECT_EQ(atDoor.names.size(), 1u);
    EXPECT_EQ(atSpace.names, Strings{"Open"});
}

TEST_F(Relays, TheSystemRelaySwitchesTheWindowLookAndLogsASystemNotFound)
{
    // The window's two handlers, as its Init connects them, without opening it.
    Window window("Quennary");
    EventSystem::Connect<NamedEvent>(&window, &window, "FullscreenWindow", &Window::OnFullscreenWindow);
    EventSystem::Connect<NamedEvent>(&window, &window, "DecorateWindow", &Window::OnDecorateWindow);
    Engine* engine = Engine::GetInstance();
    // The shared engine now points at a local variable, so the pointer has to be cleared before
    // the test returns.
    engine->window = &window;
    engine->systems.push_back(AudioSystem::GetInstance());

    Space* space = MakeSpace("Options");
    // The buttons stand 3 units apart and are 2 wide, so a click lands on one only.
    Button(space, "Bordered", {0.0f, 0.0f}, Relay(new OnClickEventSystems(), "DecorateWindow", "Window"));
    Button(space, "Fullscreen", {3.0f, 0.0f}, Relay(new OnClickEventSystems(), "FullscreenWindow", "Window"));
    Button(space, "Mystery", {6.0f, 0.0f}, Relay(new OnClickEventSystems(), "NoSuchEvent", "AudioSystem"));
    // Misspelt on purpose, to reach the branch where no system has that name.
    Button(space, "Misspelt", {9.0f, 0.0f}, Relay(new OnClickEventSystems(), "DecorateWindow", "Windw"));
    Frame();
    NamedEventLog atSpace({"DecorateWindow", "FullscreenWindow", "NoSuchEvent"}, space);
    NamedEventLog atAudio({"NoSuchEvent"}, AudioSystem::GetInstance());

    // Starts from false so that the first click has a visible effect; the second has to turn it
    // back.
    window.decorated = false;
    ClickAt({0.0f, 0.0f});
    EXPECT_TRUE(window.decorated);
    ClickAt({3.0f, 0.0f});
    EXPECT_FALSE(window.decorated);

    {
        // A capture per block, so that each holds only the log of its own click.
        LogCapture capture(3);
        ClickAt({6.0f, 0.0f});
        EXPECT_EQ(atAudio.names, Strings{"NoSuchEvent"}) << "delivered, and nothing listens to it";
        EXPECT_EQ(capture.Text(), "");
    }
    {
        LogCapture capture(3);
        ClickAt({9.0f, 0.0f});
        EXPECT_NE(capture.Text().find("Failed to find the system to send the event to \"Windw\"\n"), std::string::npos)
            << capture.Text();
    }
    EXPECT_FALSE(window.decorated);
    EXPECT_TRUE(atSpace.names.empty()) << "systems only";

    // Removes the audio system added above; this works only while nothing else has been pushed
    // since.
    engine->systems.pop_back();
    engine->window = nullptr;
}

TEST_F(Relays, TheVolumeRelaySetsTheBusThroughTheAudioSystemClampedToOne)
{
    // The null device has to be chosen before Init, so that the test needs no sound hardware.
    UseNullAudioDevice();
    AudioSystem* audio = AudioSystem::GetInstance();
    audio->Init();
    Engine::GetInstance()->systems.push_back(audio);
    VolumeLog sent(audio);

    const auto volumeButton = [](float volume) {
        auto* relay = new OnClickChangeVolume();
        relay->listenerName = "AudioSystem";
        // This relay sends a ChangeVolumeEvent with bus and volume; the name set here plays no
        // part in the result.
        relay->eventName = "Unused";
        relay->busName = "bus:/Master Bus/Music";
        relay->volume = volume;
        return relay;
    };
    Space* space = MakeSpace("Options");
    Button(space, "Quieter", {0.0f, 0.0f}, volumeButton(0.25f));
    Button(space, "Louder", {3.0f, 0.0f}, volumeButton(1.5f));
    Frame();

    const auto busVolume = [audio] {
        // Starts at a value that no expectation uses, so a failed read cannot pass for a volume.
        float volume = -1.0f;
        EXPECT_EQ(audio->buses.at("bus:/Master Bus/Music")->getVolume(&volume), FMOD_OK);
        return volume;
    };
    ClickAt({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(busVolume(), 0.25f);
    ClickAt({3.0f, 0.0f});
    EXPECT_FLOAT_EQ(busVolume(), 1.0f);
    // The event still carries 1.5 while the bus reads 1.0: the limit is applied on the receiving
    // side, not by the relay.
    EXPECT_EQ(sent.lines, (Strings{"bus:/Master Bus/Music 0.25", "bus:/Master Bus/Music 1.5"}));

    Engine::GetInstance()->systems.pop_back();
    audio->Shutdown();
}

TEST_F(Relays, TheHoverRelaySendsOncePerEntry)
{
    Space* space = MakeSpace("Menu");
    auto* hover = new OnHoverEvent();
    hover->eventName = "Glow";
    hover->listenerName = "Lamp";
    Button(space, "Card", {0.0f, 0.0f}, hover);
    GameObject* lamp = Button(space, "Lamp", {5.0f, 5.0f}, new Reactive());
    Frame();
    NamedEventLog atLamp({"Glow"}, lamp);

    // All three points lie within the card's 2 x 1 area, so together they make one entry.
    for (glm::vec2 at : {glm::vec2{0.0f, 0.0f}, {0.5f, 0.2f}, {-0.8f, -0.4f}})
    {
        PointAt(at.x, at.y);
        Frame();
    }
    EXPECT_EQ(atLamp.names.size(), 1u) << "moving within the object";
    // Outside the card, whose right edge is at x = 1, and the frame lets the leaving be noticed.
    PointAt(3.0f, 0.0f);
    Frame();
    PointAt(0.0f, 0.0f);
    Frame();
    // One more frame at rest on the card, which must not send the event again.
    Frame();
    EXPECT_EQ(atLamp.names.size(), 2u) << "leaving and coming back";
}
