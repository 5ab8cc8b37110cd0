// The window's focus, iconify and resize changes: events at the SpaceManager and muted buses.

#include "WindowStateManager.h"
#include "AudioSystemFixture.h"
#include "Engine.h"
#include "Event.h"
#include "EventSystem.h"
#include "NamedEventLog.h"
#include "Window.h"

#include <map>

using namespace Halvern;
using namespace Halvern::Testing;
using Names = std::vector<std::string>;

namespace
{
// Fires the window's callback slots by hand and compares the events logged and the bus volumes
// before and after. The window must be in the Engine before Init runs: Init takes no argument, and
// the first test expects it to fill that window's slots.
class WindowState : public GameAudio
{
protected:
    void SetUp() override
    {
        GameAudio::SetUp();
        Engine::GetInstance()->window = window;
        WindowStateManager::GetInstance()->Init();
    }
    void TearDown() override
    {
        // The Engine's pointer is cleared before the delete, so nothing in the base TearDown can
        // reach a freed window through it.
        Engine::GetInstance()->window = nullptr;
        delete window;
        GameAudio::TearDown();
    }

    // As GLFW's callbacks do: the window stores its state, then runs its slot.
    void Focus(bool focused)
    {
        window->focused = focused;
        window->focusCallback(window, focused);
    }

    std::map<std::string, float> Volumes()
    {
        // Keyed by path, so two snapshots compare with one ==. That comparison is exact: a
        // restored volume has to be the same float, not a close one.
        std::map<std::string, float> volumes;
        for (auto& [path, bus] : audio->buses)
            volumes[path] = BusVolume(path);
        return volumes;
    }

    void SetVolumes(float base)
    {
        // A different volume for each bus shows up a restore that mixes them up. From a base of
        // 0.5, four buses get about 0.5, 0.6, 0.7 and 0.8.
        float volume = base;
        for (auto& [path, bus] : audio->buses)
        {
            ASSERT_EQ(bus->setVolume(volume), FMOD_OK);
            volume += 0.1f;
        }
    }

    Window* window = new Window("Quennary");
    NamedEventLog log{{"WindowFocused", "WindowUnfocused", "WindowIconified", "WindowResized"}};
};
} // namespace

TEST_F(WindowState, InitFillsTheResizeFocusAndIconifySlots)
{
    EXPECT_EQ(window->resizeCallback, &WindowStateManager::OnResized);
    EXPECT_EQ(window->focusCallback, &WindowStateManager::OnFocusChanged);
    EXPECT_EQ(window->iconifyCallback, &WindowStateManager::OnIconifyChanged);
}

TEST_F(WindowState, EachChangeSendsItsEventToTheSpaceManagerAndARestoreSendsNone)
{
    window->resizeCallback(window);
    window->iconifyCallback(window, true);
    window->iconifyCallback(window, false);
    Focus(false);
    Focus(true);
    // Five calls give four names, as iconify with false adds none.
    EXPECT_EQ(log.names, (Names{"WindowResized", "WindowIconified", "WindowUnfocused", "WindowFocused"}));
}

TEST_F(WindowState, LosingTheFocusSilencesEveryBusAndRegainingItRestoresThem)
{
    ASSERT_EQ(audio->buses.size(), 4u);
    SetVolumes(0.5f);
    const auto before = Volumes();

    Focus(false);
    for (auto& [path, volume] : Volumes())
        EXPECT_FLOAT_EQ(volume, 0.0f) << path;
    EXPECT_EQ(audio->savedBusVolumes.size(), audio->buses.size());

    Focus(true);
    EXPECT_EQ(Volumes(), before);
    EXPECT_TRUE(audio->savedBusVolumes.empty());
}

TEST_F(WindowState, TwoLossesSaveTwiceYetTheFirstVolumesComeBack)
{
    SetVolumes(0.2f);
    const auto before = Volumes();
    Focus(false);
    Focus(false);
    // With four buses that is eight entries. The second four were saved from silenced buses, so
    // restoring must let the earlier entries win.
    EXPECT_EQ(audio->savedBusVolumes.size(), 2 * audio->buses.size());
    Focus(true);
    EXPECT_EQ(Volumes(), before);
    EXPECT_TRUE(audio->savedBusVolumes.empty());
}

TEST_F(WindowState, AChangeInTheBackgroundIsOverwrittenAndAGainWithNothingSavedChangesNothing)
{
    SetVolumes(0.3f);
    const auto before = Volumes();
    Focus(false);
    EventSystem::Send(audio, new ChangeVolumeEvent("bus:/Master Bus/Music", 0.9f));
    Focus(true);
    EXPECT_EQ(Volumes(), before);

    SetVolumes(0.4f);
    const auto now = Volumes();
    // The gain above emptied the saved volumes, so this one has nothing to write back and the
    // volumes set from 0.4 stay.
    Focus(true);
    EXPECT_EQ(Volumes(), now);
}
