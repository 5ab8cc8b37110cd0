#include "Capture.h"
#include "GameProcess.h"
#include "WindowPoints.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>
#include <string>

using namespace Halvern::Testing;

namespace
{
// A plain coloured box of the white texture; with the fields a changer or relay needs
// for a button.
std::string Box(const std::string& name, float x, float y, float w, float h, const char* rgb,
                const std::string& button = "")
{
    char transform[256];
    std::snprintf(transform, sizeof transform,
                  R"("Transform": {"translation": [%.1f, %.1f], "scale": [%.1f, %.1f], "rotation": 0.0, "zPos": 0.5})",
                  x, y, w, h);
    std::string text = "\"" + name + "\": {\"Components\": {" + transform +
                       R"(, "Sprite": {"currentFrame": 0, "tint": [)" + rgb +
                       R"(, 1.0], "shape": "RECT", "fillMode": "FILL", "textureDir": "Assets/Textures/White.hvt",)"
                       R"( "shaderDir": "Assets/Shaders/Default.hvs"})";
    if (!button.empty())
        text += R"(, "Reactive": {"blocksEvents": true}, )" + button;
    return text + "}}";
}

std::string State(const std::vector<std::string>& objects)
{
    std::string text = R"({"GameState": {"Objects": {)";
    for (std::size_t i = 0; i < objects.size(); ++i)
        text += (i ? ", " : "") + objects[i];
    return text + "}}}\n";
}

bool IsRed(Colour c)
{
    return c.r > 180 && c.g < 60 && c.b < 60;
}
bool IsGreen(Colour c)
{
    return c.g > 180 && c.r < 60 && c.b < 60;
}
bool IsViolet(Colour c)
{
    return c.r > 120 && c.b > 180 && c.g < 80;
}
} // namespace

// Real clicks on the game's window: a menu whose "Overlay" button opens a panel
// on top that fades in and closes by its own button, and whose "Play" button
// fades the main space over to the next state.
TEST(ButtonsX, ClickedButtonsOpenAndCloseAnOverlayAndChangeTheMainSpacesState)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const std::string menu = State({
        Box("Play", -2.0f, 0.0f, 2.0f, 1.0f, "1.0, 0.0, 0.0",
            R"("GamestateChanger": {"Gamestate Name": "Board", "Creates New Space": false})"),
        Box("Options", 2.0f, 0.0f, 2.0f, 1.0f, "0.0, 0.0, 1.0",
            R"("GamestateChanger": {"Gamestate Name": "Overlay", "Creates New Space": true})"),
    });
    const std::string overlay = State({
        Box("Panel", 0.0f, 1.5f, 4.0f, 1.0f, "0.0, 1.0, 0.0"),
        Box("Close", 0.0f, -1.5f, 2.0f, 1.0f, "1.0, 1.0, 0.0",
            R"("OnClickEvent": {"EventName": "DestroySpace", "ListenerName": ""})"),
    });
    const std::string board = State({Box("Board", 0.0f, 0.0f, 4.0f, 2.0f, "0.6, 0.1, 1.0")});
    const std::string folder =
        GameFolder("quennary_buttons", "Menu", {{"Menu", menu}, {"Overlay", overlay}, {"Board", board}});
    const std::string logPath = testing::TempDir() + "quennary_buttons.log";
    const pid_t pid = StartGame(logPath, "1", folder);
    const ForeignWindow window = WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    WindowPicture picture;
    ASSERT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return IsRed(At(p, -2.0f, 0.0f)); }, 10.0, picture))
        << "no menu";

    // The overlay on top (its half-second fade in is timed by the headless tests).
    ASSERT_TRUE(ClickAt(2.0f, 0.0f));
    EXPECT_TRUE(WaitForPicture(
        window.id, [](const WindowPicture& p) { return IsGreen(At(p, 0.0f, 1.5f)) && At(p, 0.0f, -1.5f).r > 180; },
        10.0, picture))
        << "no overlay";

    // Its own button closes it with a fade out; the menu stays.
    ASSERT_TRUE(ClickAt(0.0f, -1.5f));
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [](const WindowPicture& p) {
            const Colour panel = At(p, 0.0f, 1.5f);
            return panel.r + panel.g + panel.b == 0 && IsRed(At(p, -2.0f, 0.0f));
        },
        10.0, picture))
        << "the overlay stayed";

    ASSERT_TRUE(ClickAt(-2.0f, 0.0f));
    EXPECT_TRUE(WaitForPicture(
        window.id,
        [](const WindowPicture& p) {
            return IsViolet(At(p, 0.0f, 0.0f)) && !IsRed(At(p, -2.0f, 0.0f)) && At(p, 2.0f, 0.0f).b < 60;
        },
        10.0, picture))
        << "the main space did not change to the board";
    if (testing::Test::HasFailure() && picture.width > 0)
        std::printf("The window showed %s\n", picture.WritePng("ButtonsX").c_str());

    SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(log.find("Failed to create"), std::string::npos) << log;
}
