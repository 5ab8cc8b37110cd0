#include "Capture.h"
#include "GameProcess.h"
#include "SavedEnvironment.h"
#include "SoundFiles.h"
#include "WindowSystem.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

using Halvern::Testing::GameFolder;
using Halvern::Testing::ReadFile;
using Halvern::Testing::StartGame;
using Halvern::Testing::WaitForExit;

namespace
{
// The run ends with a failing status, the message box's text giving the reason,
// and the reason logged.
void ExpectFailedWith(pid_t pid, const std::string& logPath, const std::string& reason)
{
    EXPECT_EQ(WaitForExit(pid), EXIT_FAILURE);
    // Audio libraries may write to the error stream around the message box's text.
    const std::string err = ReadFile(logPath + ".err");
    EXPECT_NE(err.find("An error occurred within Halvern\nAn error ocurred in the engine!\nPlease check the info "
                       "log for more details:\n\n" +
                       reason + "\n"),
              std::string::npos)
        << err;
    EXPECT_NE(ReadFile(logPath).find("): " + reason + "\n"), std::string::npos) << ReadFile(logPath);
}
} // namespace

TEST(ProgramGL, OpensOneBorderlessWindowAndClosesCleanly)
{
    const std::string logPath = testing::TempDir() + "quennary_close.log";
    const pid_t pid = StartGame(logPath, "0");
    auto window = Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u) << "no window titled Quennary";
    // The window opens at its first size and is then made borderless over the monitor.
    for (int i = 0; i < 100 && window.width != 1920; ++i)
    {
        usleep(50000);
        window = Halvern::Testing::WaitForWindow(pid, "Quennary", 1.0);
    }
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, 1920);
    EXPECT_EQ(window.height, 1080);

    Halvern::Testing::SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);

    const std::string log = ReadFile(logPath);
    const std::size_t shutdown = log.find("Shutting down UILerpManager\n");
    const std::size_t lastShutdown = log.find("Shutting down Window\n");
    const std::size_t unload = log.find("Unloading UILerpManager\n");
    const std::size_t lastUnload = log.find("Unloading Window\n");
    EXPECT_NE(shutdown, std::string::npos) << log;
    EXPECT_LT(shutdown, log.find("Shutting down SteamManager\n"));
    EXPECT_LT(log.find("Shutting down SteamManager\n"), lastShutdown);
    EXPECT_LT(lastShutdown, unload);
    EXPECT_LT(log.find("Unloading SteamManager\n"), lastUnload);
    EXPECT_NE(lastUnload, std::string::npos);
}

// A corrupt or deeply nested achievements file does not keep the game from starting: it
// is set aside, the warning says where, and a second one is kept beside the first.
TEST(ProgramGL, StartsPastACorruptAchievementsFileAndKeepsEachOneSetAside)
{
    const Halvern::Testing::SavedEnvironment environment{"XDG_DATA_HOME"};
    const std::string home = Halvern::Testing::MakeTempFolder();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string file = home + "/Quennary/achievements.json";
    std::filesystem::create_directories(home + "/Quennary");
    const std::string contents[] = {std::string(1000000, '['),
                                    "{\"Achievements\": " + std::string(200000, '[') + std::string(200000, ']') + "}"};
    const std::string kept[] = {file + ".bad", file + ".bad.1"};
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        std::ofstream(file, std::ios::binary) << contents[start];
        const std::string logPath = testing::TempDir() + "quennary_achievements.log";
        const pid_t pid = StartGame(logPath, "0");
        ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(pid), 0);
        const std::string log = ReadFile(logPath);
        EXPECT_NE(log.find("Steam: the achievements file '" + file + "' "), std::string::npos) << log;
        EXPECT_NE(log.find("; it is kept as '" + kept[start] + "'"), std::string::npos) << log;
    }
    for (int start = 0; start < 2; ++start)
        EXPECT_TRUE(ReadFile(kept[start]) == contents[start]) << kept[start] << " holds the file it kept";
    std::filesystem::remove_all(home);
}

TEST(ProgramGL, TerminateSignalClosesLikeTheWindow)
{
    const std::string logPath = testing::TempDir() + "quennary_term.log";
    const pid_t pid = StartGame(logPath, "0");
    ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_NE(ReadFile(logPath).find("Unloading Window\n"), std::string::npos);
}

TEST(ProgramGL, StartsTheMainSpaceWithTheFirstGameStateOfTheLaunchSettings)
{
    // The game's own first state: the four pictures of the title screen.
    const std::string logPath = testing::TempDir() + "quennary_first.log";
    // A close request lets the frame under way finish, and the first frame starts the state.
    pid_t pid = StartGame(logPath, "0");
    ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("MainSpace starts its game state with 6 objects"), std::string::npos) << log;
    EXPECT_LT(log.find("Initialising UILerpManager\n"),
              log.find("Reading the game state \"SplashScreen\" into MainSpace"));
    EXPECT_EQ(log.find("Failed to create a game object"), std::string::npos) << log;

    // A first state whose objects can all be built.
    const std::string folder = GameFolder("quennary_state", "Board", {{"Board", R"({"GameState": {"Objects": {
        "Left": {"Components": {"Transform": {"translation": [-1.0, 0.0], "scale": [1.0, 1.0], "rotation": 0.0,
                                              "zPos": 0.0}, "Reactive": {"blocksEvents": true}}},
        "Right": {"Components": {"Transform": {"translation": [1.0, 0.0], "scale": [1.0, 1.0], "rotation": 0.0,
                                               "zPos": 1.0}}}}}})"}});
    pid = StartGame(logPath, "0", folder);
    ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    log = ReadFile(logPath);
    EXPECT_NE(log.find("Reading the game state \"Board\" into MainSpace"), std::string::npos) << log;
    EXPECT_NE(log.find("MainSpace starts its game state with 2 objects"), std::string::npos);
    EXPECT_EQ(log.find("Failed to create a game object"), std::string::npos) << log;
}

// A first state nested far past the object reader's limit is refused by that reader, with
// its error, and the game runs on: neither the picture look-ahead nor the read overflows.
TEST(ProgramGL, AFirstStateNestedTooDeepIsRefusedAndTheGameRunsOn)
{
    std::string deep = R"({"GameState": {"Objects": {"Shallow": {}, "L0": {"Children": {)";
    for (int level = 1; level < 50000; ++level)
        deep += "\"L" + std::to_string(level) + "\": {\"Children\": {";
    deep += R"("Last": {"Components": {"Sprite": {"textureDir": "Assets/Textures/White.hvt"}}})";
    deep += std::string(2 * 50000 + 3, '}');
    const std::string folder = GameFolder("quennary_deep", "Deep", {{"Deep", deep}});
    const std::string logPath = testing::TempDir() + "quennary_deep.log";
    const pid_t pid = StartGame(logPath, "0", folder);
    ASSERT_NE(Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0).id, 0u);
    // Running on: the state has been read and its frames go by.
    std::string log;
    for (int i = 0; i < 200 && log.find("MainSpace starts its game state with 1 objects") == std::string::npos; ++i)
    {
        usleep(50000);
        log = ReadFile(logPath);
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    log = ReadFile(logPath);
    EXPECT_NE(log.find("The children of \"L1000\" are nested more than 1000 levels deep."), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to create a game object: \"L0\""), std::string::npos);
    EXPECT_NE(log.find("MainSpace starts its game state with 1 objects"), std::string::npos);
}

TEST(ProgramGL, AnUnknownFirstGameStateEndsTheRunWithTheParsersMessage)
{
    const std::string folder = GameFolder("quennary_unknown", "Nowhere", {});
    const std::string logPath = testing::TempDir() + "quennary_unknown.log";
    const pid_t pid = StartGame(logPath, "1", folder);
    ExpectFailedWith(pid, logPath, "Failed to load the file: \"Assets/GameStates/Nowhere.gstate\" for reading!");
}

// The title screen's texts need the font's faces: a ".font" naming a TrueType file
// that is not there ends the run at start-up with FreeType's reason.
TEST(ProgramGL, AFontNamingAMissingFaceEndsTheRunWithTheFaceError)
{
    namespace fs = std::filesystem;
    const std::string folder = GameFolder("quennary_font", "SplashScreen", {});
    const fs::path fonts = fs::path(folder) / "Assets" / "Fonts";
    fs::remove(fonts);
    fs::create_directory(fonts);
    std::ofstream(fonts / "OpenSans.font") << R"({"OpenSans": {"normalFontPath": "Assets/Fonts/Missing.ttf",
        "italicFontPath": "", "boldFontPath": "", "boldItalicFontPath": ""}})";
    fs::copy_file("Assets/GameStates/SplashScreen.gstate", fs::path(folder) / "Assets/GameStates/SplashScreen.gstate");
    const std::string logPath = testing::TempDir() + "quennary_font.log";
    const pid_t pid = StartGame(logPath, "1", folder);
    ExpectFailedWith(pid, logPath, "Failed to create font face Assets/Fonts/Missing.ttf. (cannot open resource)");
}

// The game as a person starts it, on a 1920 x 1080 screen of its own: the splash
// opens on the school's logo over the legal line; three keys bring the title picture
// centred on black, as the space's targets, its post effects and the composite put
// it on the window, with its prompt below.
TEST(ProgramGL, ShowsTheSplashAndKeysBringTheTitle)
{
    Halvern::Testing::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const std::string logPath = testing::TempDir() + "quennary_title.log";
    const pid_t pid = StartGame(logPath, "1");
    auto window = Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    Halvern::Testing::WindowPicture picture;
    const auto lightIn = [&picture](int x0, int y0, int x1, int y1) {
        int light = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (picture.At(x, y)[1] > 120)
                    ++light;
        return light;
    };
    // The first frames after the switch to the monitor's size may still be drawn into
    // the old, smaller back buffer: wait for a settled one.
    bool legal = false;
    for (int attempt = 0; attempt < 100 && !legal; ++attempt)
    {
        usleep(50000);
        picture = Halvern::Testing::GrabWindow(window.id);
        legal = picture.width == 1920 && picture.height == 1080 && lightIn(660, 1015, 1260, 1045) > 600;
    }
    ASSERT_TRUE(legal) << "no legal line under the school's logo";
    EXPECT_EQ(lightIn(0, 1015, 660, 1045) + lightIn(1260, 1015, 1920, 1045), 0) << "the legal line is centred";

    for (int key = 0; key < 3; ++key)
        ASSERT_TRUE(Halvern::Testing::Xdotool("keydown space sleep 0.1 keyup space sleep 0.2"));

    // The picture is 1728 x 768 pixels from (96, 156), brought in 48 pixels to the left
    // of its place to slide there; gold only lies in its letters, its card and its rule.
    int gold = 0, goldOutside = 0, prompt = 0;
    for (int attempt = 0; attempt < 100 && (gold < 20000 || goldOutside > 0 || prompt <= 1500); ++attempt)
    {
        usleep(100000);
        picture = Halvern::Testing::GrabWindow(window.id);
        if (picture.width != 1920 || picture.height != 1080)
            continue;
        gold = goldOutside = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const unsigned char* c = picture.At(x, y);
                if (c[0] > 150 && c[0] > c[2] + 60)
                    ++(x >= 48 && x < 1824 && y >= 156 && y < 924 ? gold : goldOutside);
            }
        // The prompt pulses: bright at the top of its beat.
        prompt = lightIn(650, 845, 1220, 890);
    }
    EXPECT_GT(gold, 20000);
    EXPECT_EQ(goldOutside, 0);
    EXPECT_GT(prompt, 1500) << "the prompt";
    if (picture.width == 1920)
    {
        for (auto [x, y] : {std::pair{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}, {960, 100}, {960, 980}})
            EXPECT_EQ(picture.At(x, y)[0] + picture.At(x, y)[1] + picture.At(x, y)[2], 0) << x << ", " << y;
        // The blue glow behind the word.
        EXPECT_GT(picture.At(912, 520)[2], picture.At(912, 520)[0] + 30);
        EXPECT_EQ(lightIn(0, 845, 650, 890) + lightIn(1220, 845, 1920, 890), 0) << "the prompt is centred";
        EXPECT_EQ(lightIn(0, 1015, 1920, 1045), 0) << "the legal line went with the school's logo";
    }
    if (testing::Test::HasFailure() && picture.width > 0)
        std::printf("The window showed %s\n", picture.WritePng("ProgramGL.ShowsTheSplashAndKeysBringTheTitle").c_str());

    Halvern::Testing::SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
}

// A skeleton file the runtime rejects ends the start-up with its reason, never a crash.
TEST(ProgramGL, ARejectedSkeletonEndsTheStartWithTheRuntimesReason)
{
    const std::string folder = GameFolder("quennary_skeleton", "Hangar", {{"Hangar", R"({"GameState": {"Objects": {
        "PlayerShip": {"Components": {"Transform": {"translation": [0.0, 0.0], "scale": [1.0, 1.0], "rotation": 0.0,
                                                    "zPos": 0.0},
                                      "SkeletonAnim": {"skeletonPath": "Broken/Ship.skeleton"}}}}}})"}});
    std::filesystem::create_directories(folder + "/Broken");
    std::ofstream(folder + "/Broken/Ship.skeleton")
        << R"({"Ship": {"atlasPath": "Assets/Skeletons/Ship/Ship.atlas", "skeletonPath": "Broken/Ship.json"}})";
    std::ofstream(folder + "/Broken/Ship.json")
        << R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}, {"name": "hull", "parent": "keel"}]})";
    const std::string logPath = testing::TempDir() + "quennary_skeleton.log";
    const pid_t pid = StartGame(logPath, "1", folder);
    EXPECT_EQ(WaitForExit(pid), EXIT_FAILURE);
    const std::string err = ReadFile(logPath + ".err");
    const std::string log = ReadFile(logPath);
    const std::string text = "log for more details:\n\nFailed to load from the skeleton: ";
    const std::size_t at = err.find(text);
    ASSERT_NE(at, std::string::npos) << err;
    // The runtime's reason names the file and the missing bone; the log has the same line.
    const std::size_t start = at + text.size();
    const std::string reason = err.substr(start, err.find('\n', start) - start);
    EXPECT_NE(reason.find("keel"), std::string::npos) << reason;
    EXPECT_NE(log.find("): Failed to load from the skeleton: " + reason + "\n"), std::string::npos) << log;
}

// The game's loading screen as the first state of the main space: the gilded name
// above a turning ring of beads and the label on the night sky. Its loader's
// minimum time is raised far beyond the test, since the first frame's time counts
// the reading of the state, which a busy machine can make longer than the two
// seconds; the headless tests see the loader remove the space.
TEST(ProgramGL, ShowsTheLoadingScreenWithItsRingTurning)
{
    Halvern::Testing::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty());
    std::string state = ReadFile("Assets/GameStates/LoadingScreen.gstate");
    const std::size_t minimum = state.find("\"minLoadTime\": 2.0");
    ASSERT_NE(minimum, std::string::npos);
    state.replace(minimum, std::strlen("\"minLoadTime\": 2.0"), "\"minLoadTime\": 600.0");
    const std::string folder = GameFolder("quennary_loading", "LoadingScreen", {{"LoadingScreen", state}});
    const std::string logPath = testing::TempDir() + "quennary_loading.log";
    const pid_t pid = StartGame(logPath, "1", folder);
    auto window = Halvern::Testing::WaitForWindow(pid, "Quennary", 20.0);
    ASSERT_NE(window.id, 0u);

    // Gold: the name lies in the band y 170..330 around the middle, the beads in the
    // square of the ring below it.
    const auto gold = [](const Halvern::Testing::WindowPicture& p, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const unsigned char* c = p.At(x, y);
                count += c[0] > 150 && c[0] > c[2] + 60;
            }
        return count;
    };
    Halvern::Testing::WindowPicture first, later;
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        usleep(50000);
        first = Halvern::Testing::GrabWindow(window.id);
        if (first.width == 1920 && first.height == 1080 && gold(first, 480, 170, 1440, 330) > 10000)
            break;
    }
    ASSERT_EQ(first.width, 1920);
    EXPECT_GT(gold(first, 480, 170, 1440, 330), 10000) << "the name";
    EXPECT_GT(gold(first, 760, 440, 1160, 840), 2000) << "the beads and the star";
    EXPECT_EQ(gold(first, 0, 900, 1920, 1080), 0);
    // The word "Loading" in light letters under the ring.
    int light = 0;
    for (int y = 862; y < 910; ++y)
        for (int x = 840; x < 1080; ++x)
            light += first.At(x, y)[1] > 150;
    EXPECT_GT(light, 300) << "the label";
    // The sky is opaque: dark blue to its corners, never the black behind it.
    const unsigned char* corner = first.At(5, 5);
    EXPECT_GT(corner[2], corner[0]);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 0);
    const unsigned char* middle = first.At(960, 700);
    EXPECT_GT(middle[2], 40);

    int moved = 0;
    for (int attempt = 0; attempt < 50 && moved <= 500; ++attempt)
    {
        usleep(100000);
        later = Halvern::Testing::GrabWindow(window.id);
        ASSERT_EQ(later.width, 1920);
        moved = 0;
        for (int y = 440; y < 840; ++y)
            for (int x = 760; x < 1160; ++x)
                moved += std::abs(first.At(x, y)[0] - later.At(x, y)[0]) > 40;
    }
    EXPECT_GT(moved, 500) << "the ring turns";
    if (testing::Test::HasFailure())
        std::printf("The window showed %s\n", first.WritePng("ProgramGL.LoadingScreen").c_str());

    Halvern::Testing::SendCloseRequest(window.id);
    EXPECT_EQ(WaitForExit(pid), 0);
}
