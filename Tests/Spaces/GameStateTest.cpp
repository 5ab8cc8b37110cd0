/*
 * Checks how a space takes on, restarts, writes out and ends its game states. A test queues a
 * state or a file name on the space, and the next manager->Update carries out the switch, so
 * assertions come after that call. Traced states and the recorder objects append to one shared
 * call list, which StageCalls filters and empties, so the expected lists pin down the order across
 * states and objects. Later tests cover the audio that a switch stops and the look-ahead that
 * finds a state's pictures before it is read.
 */
#include "SpaceFixture.h"

#include "AudioSystem.h"
#include "Capture.h"
#include "GameState.h"
#include "ResourceManager.h"
#include "SoundFiles.h"
#include "Texture.h"
#include "TextureSource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// A game state that writes its stages into the recorders' call list; its Load and
// Init note the objects the space lets it find.
class TracedState : public GameState
{
public:
    explicit TracedState(const std::string& label) : label(label) {}
    // The tests never delete a state they queue, so this entry shows when the manager does.
    ~TracedState() override { Note("deleted"); }

    // The note goes in before the base class builds the objects, so "read" precedes their "Load"
    // entries in the list.
    void Deserialize(const JsonValue& value) override
    {
        Note("read");
        GameState::Deserialize(value);
    }
    void Load() override { Note("Load" + Findable()); }
    void Init() override { Note("Init" + Findable()); }
    void Update(float dt) override { Note("Update " + std::to_string(dt)); }
    void Shutdown() override { Note("Shutdown"); }
    void Unload() override { Note("Unload"); }

private:
    void Note(const std::string& stage) { Calls().push_back(label + " " + stage); }
    // Each name found brings its own leading space, so Load gives "S1 Load Near Far" with both
    // objects there and plain "S1 Load" with none. The names come in the order of the list below,
    // not in the space's order.
    std::string Findable() const
    {
        std::string found;
        for (const char* name : {"Near", "Far", "Other"})
            if (GetSpace()->FindObject(name))
                found += std::string(" ") + name;
        return found;
    }

    std::string label;
};

// The calls without the objects' per-frame ones.
Strings StageCalls()
{
    // Empties the shared list as well as returning it, so each call reports only what happened
    // since the last one. Tests also call it just to throw away the entries of their setup.
    Strings found;
    for (const std::string& call : Calls())
    {
        const std::string label = call.substr(0, call.find(' '));
        // Two searches are needed because " Update", with its leading space, does not match
        // "PostUpdate". "Near Update 0.100000" is dropped, while "S1 Update 0.100000" is kept for
        // its label, so a traced state must be called S1 or S2 for its updates to show.
        const bool perFrame =
            call.find(" Update") != std::string::npos || call.find(" PostUpdate") != std::string::npos;
        if (!perFrame || label == "S1" || label == "S2")
            found.push_back(call);
    }
    Calls().clear();
    return found;
}

// One object runs through all four stages before the next one loads, so Near has started before
// Far exists.
const Strings kNearAndFarStart = {"Near Load", "Near PostLoad", "Near Init", "Near Start",
                                  "Far Load",  "Far PostLoad",  "Far Init",  "Far Start"};
} // namespace

TEST_F(SpaceTest, ASwitchClearsTheSpaceThenReadsTheFileBeforeTheNewStateLoadsAndInits)
{
    Space* space = MakeSpace("Main");
    space->gameStateManager.SetNextGameState(new TracedState("S1"), "First");
    // Set to a nonzero value so that the zero after the update can only come from the switch.
    space->particleManager.liveCount = 7;
    manager->Update(0.1f);
    Strings expected = {"S1 read"};
    expected.insert(expected.end(), kNearAndFarStart.begin(), kNearAndFarStart.end());
    // The state's own update runs in the frame of the switch.
    expected.insert(expected.end(), {"S1 Load Near Far", "S1 Init Near Far", "S1 Update 0.100000"});
    EXPECT_EQ(StageCalls(), expected);
    EXPECT_EQ(space->particleManager.liveCount, 0);
    // The file name is used up by the switch, and next equal to current is how the manager looks
    // with nothing queued.
    EXPECT_EQ(space->gameStateManager.pendingFile, "");
    EXPECT_EQ(space->gameStateManager.next, space->gameStateManager.current);

    manager->Update(0.1f);
    // With no switch due, the raw list shows a whole frame: each object's Update and PostUpdate,
    // then the state's Update last. Comparing Calls() leaves it filled, hence the clear that
    // follows.
    EXPECT_EQ(Calls(), (Strings{"Far Update 0.100000", "Far PostUpdate 0.100000", "Near Update 0.100000",
                                "Near PostUpdate 0.100000", "S1 Update 0.100000"}));
    Calls().clear();

    // Given only a file name, the space makes a state of its own, which leaves no entries. The
    // list therefore shows the old objects ending first, then S1 ending and being deleted, and
    // only then the new objects loading.
    space->SetNextGameState("Second");
    space->particleManager.liveCount = 3;
    manager->Update(0.1f);
    EXPECT_EQ(StageCalls(),
              (Strings{"Far Shutdown", "Far Unload", "Near Shutdown", "Near Unload", "S1 Shutdown", "S1 Unload",
                       "S1 deleted", "Other Load", "Other PostLoad", "Other Init", "Other Start"}));
    EXPECT_EQ(space->particleManager.liveCount, 0);
    EXPECT_FLOAT_EQ(space->timeSpace.timeScale, 0.5f);
    EXPECT_FALSE(space->graphicsSpace.renders);
    EXPECT_EQ(space->FindObject("Near"), nullptr);
}

TEST_F(SpaceTest, OfTwoQueuedStatesOnlyTheSecondIsReadAndTheFirstIsDeletedUnread)
{
    Space* space = MakeSpace("Main");
    space->gameStateManager.SetNextGameState(new TracedState("S1"), "First");
    auto* second = new TracedState("S2");
    space->gameStateManager.SetNextGameState(second, "First");
    // Queuing the same pointer again must not delete it as a replaced state, or the manager would
    // be left holding a dead one.
    space->gameStateManager.SetNextGameState(second, "Second"); // queued again: only the file changes
    // The replaced state goes at once, before any update, and without Shutdown or Unload because
    // it never became current.
    EXPECT_EQ(StageCalls(), (Strings{"S1 deleted"}));
    manager->Update(0.1f);
    EXPECT_EQ(StageCalls(), (Strings{"S2 read", "Other Load", "Other PostLoad", "Other Init", "Other Start",
                                     "S2 Load Other", "S2 Init Other", "S2 Update 0.100000"}));
}

TEST_F(SpaceTest, ARestartAfterASwitchReadsNoFileAndRunsOnlyShutdownAndInitAgain)
{
    Space* space = MakeSpace("Main");
    space->gameStateManager.SetNextGameState(new TracedState("S1"), "First");
    manager->Update(0.1f);
    GameState* state = space->gameStateManager.current;
    StageCalls();

    // A restart ends the objects but rebuilds none, since the first switch emptied the pending
    // file. The state gets Shutdown and Init without Unload and Load, and "S1 Init" carries no
    // names because the space is empty by then.
    space->gameStateManager.RequestRestart();
    space->particleManager.liveCount = 4;
    manager->Update(0.1f);
    EXPECT_EQ(StageCalls(), (Strings{"Far Shutdown", "Far Unload", "Near Shutdown", "Near Unload", "S1 Shutdown",
                                     "S1 Init", "S1 Update 0.100000"}));
    EXPECT_EQ(space->gameStateManager.current, state);
    EXPECT_EQ(space->gameStateManager.next, state);
    EXPECT_TRUE(space->objectManager.GetActiveObjects().empty());
    EXPECT_EQ(space->particleManager.liveCount, 0);

    // A restart with a file still pending reads it into the same state.
    space->gameStateManager.RequestRestart();
    space->gameStateManager.pendingFile = "First";
    manager->Update(0.0f);
    // No object entries come first, as the restart before left the space empty. Load is absent
    // here too: even with a file to read, the state is kept and only initialized again.
    Strings expected = {"S1 Shutdown", "S1 read"};
    expected.insert(expected.end(), kNearAndFarStart.begin(), kNearAndFarStart.end());
    expected.insert(expected.end(), {"S1 Init Near Far", "S1 Update 0.000000"});
    EXPECT_EQ(StageCalls(), expected);
}

TEST_F(SpaceTest, ObjectsThatFailToBuildAreDroppedWithAWarningAndTheRestLoad)
{
    Space* space = CreateSpace("Main", "Mixed");
    // Both settings are given values before the file is read, so the checks at the end can tell
    // that it left them alone.
    space->timeSpace.timeScale = 2.0f;
    space->graphicsSpace.renders = false;
    LogCapture log(Logger::WARNING);
    manager->Update(0.0f);
    const std::string text = log.Text();

    Strings names;
    for (const GameObject* object : space->objectManager.GetActiveObjects())
        names.push_back(object->GetComponent<Recorder>()->label);
    // Sorted because this test is about which objects survive, not about their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Good1", "Good2"}));
    EXPECT_NE(text.find("Failed to create a game object: \"Picture\" (Failed to create the componentPtr for "
                        "\"Hologram\"."),
              std::string::npos)
        << text;
    // A child that fails takes its whole object with it.
    EXPECT_NE(text.find("Failed to create a game object: \"Parent\" ("), std::string::npos) << text;
    EXPECT_EQ(space->FindObject("Kid"), nullptr);
    // Settings that are no objects are not read.
    EXPECT_NE(text.find("The game state's \"TimeSpace\" is not an object"), std::string::npos) << text;
    EXPECT_NE(text.find("The game state's \"GraphicsSpace\" is not an object"), std::string::npos) << text;
    EXPECT_FLOAT_EQ(space->timeSpace.timeScale, 2.0f);
    EXPECT_FALSE(space->graphicsSpace.renders);
}

TEST_F(SpaceTest, SettingsMissingFromTheFileStayAsThePreviousStateLeftThem)
{
    Space* space = MakeSpace("Main", "Second");
    manager->Update(0.0f);
    space->SetNextGameState("First");
    manager->Update(0.0f);
    // The values set by "Second" survive, as "First" gives neither of them.
    EXPECT_FLOAT_EQ(space->timeSpace.timeScale, 0.5f);
    EXPECT_FALSE(space->graphicsSpace.renders);
    EXPECT_FALSE(space->timeSpace.paused);

    // A state that pauses its space is switched to, and then nothing switches until unpaused.
    space->SetNextGameState("Paused");
    manager->Update(0.0f);
    EXPECT_TRUE(space->timeSpace.paused);
    // The request made during the pause is kept, not dropped: Near is still missing after this
    // update and appears in the first one after unpausing, with no second request.
    space->SetNextGameState("First");
    manager->Update(0.0f);
    EXPECT_EQ(space->FindObject("Near"), nullptr);
    space->timeSpace.paused = false;
    manager->Update(0.0f);
    EXPECT_NE(space->FindObject("Near"), nullptr);
}

TEST_F(SpaceTest, AFileThatCannotBeReadEndsTheUpdateWithTheParsersError)
{
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"Missing", "Failed to load the file: \"Assets/GameStates/Missing.gstate\" for reading!"},
        {"NoState", "Failed to read : \"GameState\"!"},
    };
    for (const auto& c : cases)
    {
        // Each case gets a space named after its file, which starts out with that file as its
        // state.
        Space* space = CreateSpace(c.file, c.file);
        LogCapture log(Logger::ERROR);
        try
        {
            manager->Update(0.0f);
            ADD_FAILURE() << c.file << " was read";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_NE(log.Text(), "") << c.file;
        // The removal takes effect in the update below. That update stands outside the try block,
        // so an error from a space that was still running would fail the test.
        manager->RemoveSpace(space->GetName());
        manager->Update(0.0f);
    }
}

TEST(GameStateSpace, GetSpaceNeedsAManagerThatAnObjectSpaceOwns)
{
    GameState loose;
    GameStateManager manager;
    GameState held;
    // GetSpace climbs from state to manager to space. The loose state fails at the first step, and
    // this one gets past it only to fail at the second, because its manager belongs to no space.
    held.parent = &manager;
    const struct
    {
        const GameState* state;
        const char* text;
    } cases[] = {
        {&loose, "EXCEPTION: GameState requires GameStateManager parent (SetNextGameState)."},
        {&held, "EXCEPTION: GameStateManager requires Space parent (SetNextGameState)."},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.state->GetSpace();
            ADD_FAILURE() << c.text;
        }
        catch (const std::logic_error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST_F(SpaceTest, AtShutdownTheStateEndsBeforeTheObjects)
{
    Space* space = MakeSpace("Main");
    space->gameStateManager.SetNextGameState(new TracedState("S1"), "First");
    manager->Update(0.0f);
    StageCalls();
    manager->Shutdown();
    // The reverse of a switch, where the objects shut down before their state.
    EXPECT_EQ(StageCalls(), (Strings{"S1 Shutdown", "S1 Unload", "S1 deleted", "Far Shutdown", "Far Unload",
                                     "Near Shutdown", "Near Unload"}));
    EXPECT_TRUE(manager->GetSpaces().empty());
}

TEST_F(SpaceTest, SerializeWritesTheSettingsAndTheActiveRootObjects)
{
    Space* space = MakeSpace("Main", "First");
    manager->Update(0.0f);
    GameObject* kid = new GameObject("Kid");
    space->FindObject("Near")->AddChild(kid);
    // The kid is both a child of Near and an object of the space, so after the update it is active
    // yet no root. It must appear under Near's "Children" and not at the top level.
    space->AddObject(kid);
    manager->Update(0.0f);
    // No update follows, so this object is still waiting to join and must be missing from the
    // written objects.
    Add(space, "Pending", 0.0f);

    // Owns the allocator that the written value takes its memory from, so it is declared first and
    // outlives it.
    JsonDocument document;
    JsonValue written(rapidjson::kObjectType);
    space->gameStateManager.current->Serialize(written, document.GetAllocator());
    Strings keys;
    for (const auto& member : written.GetObject())
        keys.push_back(member.name.GetString());
    EXPECT_EQ(keys, (Strings{"TimeSpace", "GraphicsSpace", "Objects"}));
    Strings objects;
    for (const auto& member : written["Objects"].GetObject())
        objects.push_back(member.name.GetString());
    EXPECT_EQ(objects, (Strings{"Far", "Near"}));
    EXPECT_TRUE(written["TimeSpace"]["Paused"].IsBool());
    EXPECT_TRUE(written["GraphicsSpace"]["Renders"].GetBool());
    EXPECT_TRUE(written["Objects"]["Near"]["Children"].HasMember("Kid"));
}

// The game's own audio project, silent; its events are started before the test
// moves into the fixture folder.
class MainSpaceAudio : public SpaceTest
{
protected:
    void SetUp() override
    {
        if (!UseNullAudioDevice())
            return;
        AudioSystem::GetInstance()->Init();
        SpaceTest::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown for a skipped test too. SetUp returned early then, so there is
        // neither a fixture nor an audio system to take down.
        if (IsSkipped())
            return;
        SpaceTest::TearDown();
        AudioSystem::GetInstance()->Shutdown();
    }

    // From the repository root, where the sounds are.
    void Play(const std::string& event)
    {
        // The current directory belongs to the whole process, so it is put back for the relative
        // paths the spaces read afterwards.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(Root());
        audio->PlayEvent(event);
        std::filesystem::current_path(here);
    }

    AudioSystem* audio = AudioSystem::GetInstance();
    const std::string music = "event:/MUSIC/ForestMap/AdaptiveForestMusic";
    const std::string click = "event:/SFX/UI_SFX/UI_Click";
};

TEST_F(MainSpaceAudio, OnlyASwitchOfTheMainSpaceStopsEveryAudioEvent)
{
    Space* other = MakeSpace("Overlay", "First");
    Space* main = MakeSpace("MainSpace", "First");
    manager->Update(0.0f);

    Play(music);
    Play(click);
    other->SetNextGameState("First");
    manager->Update(0.0f);
    EXPECT_TRUE(audio->IsEventPlaying(music));
    EXPECT_TRUE(audio->IsEventPlaying(click));

    // The running file again: the objects are rebuilt and the audio stops.
    const std::string before = main->FindObject("Near")->GetId();
    main->SetNextGameState("First");
    manager->Update(0.0f);
    EXPECT_FALSE(audio->IsEventPlaying(music));
    EXPECT_FALSE(audio->IsEventPlaying(click));
    ASSERT_NE(main->FindObject("Near"), nullptr);
    EXPECT_NE(main->FindObject("Near")->GetId(), before);
}

// The pictures a state's objects show, found before the state is read, so
// they can decode ahead; a state that cannot be read names none and says nothing.
TEST_F(SpaceTest, ThePicturesOfAStateAreFoundBeforeItIsRead)
{
    namespace fs = std::filesystem;
    const fs::path folder = MakeTempFolder();
    fs::create_directories(folder / "Assets/GameStates");
    fs::create_directories(folder / "Assets/Textures");
    fs::copy_file(Root() / "Tests/Render/Fixtures/Checker.png", folder / "Assets/Textures/Dot.png");
    // ASSERT_NE returns from the function it stands in, which must return void. Here it leaves
    // only the lambda, not the test.
    const auto write = [&](const char* path, const char* text) {
        std::FILE* file = std::fopen((folder / path).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    };
    write("Assets/Textures/Dot.png.meta",
          R"({ "Dot.png": { "diffuseDir": "Assets/Textures/Dot.png", "specularDir": "", "normalDir": "" } })");
    // The same picture hangs on a root object and on a nested child. The expected list names it
    // twice, so the search goes into children and keeps duplicates.
    write("Assets/GameStates/Pictured.gstate", R"(// a comment, as the game's states have
{ "GameState": { "Objects": { "Picture": { "Components": {
    "Sprite": { "textureDir": "Assets/Textures/Dot.png.meta" } } },
    "Group": { "Children": { "Inner": { "Components": {
    "Sprite": { "textureDir": "Assets/Textures/Dot.png.meta" } } } } } } } })");
    write("Assets/GameStates/Broken.gstate", R"({ "GameState": { "Objects": )");
    // Nesting as deep as the file likes: the look-ahead neither overflows nor stops short.
    std::string deep = R"({ "GameState": { "Objects": { "L0": { "Children": {)";
    for (int level = 1; level < 50000; ++level)
        deep += "\"L" + std::to_string(level) + "\": { \"Children\": {";
    deep += R"("Last": { "Components": { "Sprite": { "textureDir": "Assets/Textures/Dot.png.meta" } } })";
    // Each of the 50000 levels L0 to L49999 opened two braces, its own and that of its "Children".
    // The other three close "Objects", "GameState" and the document, while "Last" closed its own.
    deep += std::string(2 * 50000 + 3, '}');
    write("Assets/GameStates/Deep.gstate", deep.c_str());
    // A million arrays opened and never closed: invalid text that a parser recursing once per
    // bracket could run out of stack on.
    write("Assets/GameStates/Brackets.gstate", std::string(1000000, '[').c_str());
    // State files and textures are looked up relative to the current directory, so this must come
    // before the first lookup.
    fs::current_path(folder);

    LogCapture capture(0);
    EXPECT_EQ(GameState::PicturesOf("Pictured"), Strings({"Assets/Textures/Dot.png", "Assets/Textures/Dot.png"}));
    EXPECT_TRUE(GameState::PicturesOf("Missing").empty());
    EXPECT_TRUE(GameState::PicturesOf("Broken").empty());
    EXPECT_EQ(GameState::PicturesOf("Deep"), Strings({"Assets/Textures/Dot.png"}));
    EXPECT_TRUE(GameState::PicturesOf("Brackets").empty());
    EXPECT_EQ(capture.Text(), "");

    // Decoded ahead, the picture reaches the texture as it does read on the spot.
    GameState::DecodePicturesAhead("Pictured");
    // The load must come after the decoding above, as it is what picks up the prepared pixels. It
    // also puts the picture in the cache, which is why the same lookup that gave two entries
    // before gives none below.
    TextureSource* source = ResourceManager::GetInstance()->Get<TextureSource>("Assets/Textures/Dot.png.meta");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->diffuse, nullptr);
    EXPECT_EQ(source->diffuse->width, 2);
    EXPECT_EQ(source->diffuse->pixels.size(), 16u);
    EXPECT_TRUE(GameState::PicturesOf("Pictured").empty()) << "a cached picture is not decoded again";
    Texture::DropDecodedAhead();
}
