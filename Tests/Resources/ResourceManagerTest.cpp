/*
 * Pins down how ResourceManager hands out resources by path. A first request opens the file,
 * builds the object, reads its fields, caches it and then loads it; later requests get the cached
 * object. The cases watch the returned objects, the manager's log lines, and the Journal, in which
 * the test resources record being built, loaded and deleted. Manager and Journal are shared by the
 * whole process, so the fixture resets both around each case, and cases clear the Journal midway
 * to look at one step alone.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "TestResources.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;
using Lines = std::vector<std::string>;

namespace
{
const std::string kNote = kFixtures + "Note.note";
const std::string kSecond = kFixtures + "Second.note";

// This and the next two helpers spell out the manager's log lines, which the cases compare whole,
// so a change of wording there has to be repeated here.
std::string Request(const std::string& path)
{
    return "Attempting to find resource " + Quoted(path) + "...";
}
std::string Hit(const std::string& path)
{
    return "Found the resource " + Quoted(path) + " already cached!";
}
std::string Created(const std::string& path)
{
    return "Created the resource " + Quoted(path) + " and cached it!";
}

ResourceManager* Manager()
{
    return ResourceManager::GetInstance();
}

// Ends every case as the engine does, so nothing is left to leak.
class ResourceManagerTest : public testing::Test
{
protected:
    // Cleared before a case and not after it, because the Shutdown in TearDown still adds the
    // deletes of the case that just ended.
    void SetUp() override { Journal().clear(); }
    void TearDown() override { Manager()->Shutdown(); }
};
} // namespace

TEST(Resource, StemOfAPath)
{
    // The name starts after the last '/', or after the last '\' when there is no '/', and ends
    // before its last dot. Fewer than two characters after the separator give Untitled, and that
    // test precedes the cut: "Assets/a" gives Untitled, while "Assets/a.b" has three characters
    // left and gives "a". A dot in a folder, as in v1.2, does not count.
    const struct
    {
        std::string path;
        std::string name;
    } cases[] = {
        {"Assets/Shaders/Default.hvs", "Default"},
        {"Assets//Shaders//Chromatic.hvs", "Chromatic"},
        {"Assets\\Textures\\Interface\\AttackIcon.png.meta", "AttackIcon.png"},
        {"Assets/Textures/Icons/AcidIcon.png.meta", "AcidIcon.png"},
        {"Assets/Fonts/OpenSans.font", "OpenSans"},
        {"Assets/x\\y.hvt", "x\\y"}, // '/' wins over a later '\'
        {"Assets/v1.2/card", "card"},
        {"Assets/a", "Untitled"},
        {"Assets/", "Untitled"},
        {"a", "Untitled"},
        {"", "Untitled"},
        {"Assets/a.b", "a"},
        {"ab", "ab"},
        {"plain", "plain"},
        {"Assets/.hvt", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resource::Stem(c.path), c.name) << c.path;
}

TEST(Resource, Construction)
{
    const Blob untitled("");
    const Note note("Assets/Notes/First.note");
    EXPECT_EQ(note.GetName(), "First");
    EXPECT_EQ(note.GetPath(), "Assets/Notes/First.note");
    EXPECT_TRUE(note.HasPath());

    struct Plain : Resource
    {
        void Bind() override {}
    } plain;
    EXPECT_EQ(plain.GetName(), "Untitled");
    EXPECT_EQ(plain.GetPath(), "");
    EXPECT_FALSE(plain.HasPath());
    EXPECT_TRUE(plain.fields.empty());
    EXPECT_EQ(untitled.GetName(), "Untitled");
    EXPECT_TRUE(untitled.HasPath());
}

TEST_F(ResourceManagerTest, FirstRequestReadsCachesAndLoadsLaterOnesHitTheCache)
{
    // A copy of its own, removed after the first request: the hit must not need the file.
    const std::string path = WriteDataFile("Notes/Note.note", ReadFile(kNote));
    LogCapture capture(0);
    Note* note = Manager()->Get<Note>(path);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetName(), "Note");
    EXPECT_EQ(note->GetPath(), path);
    EXPECT_EQ(note->text, "hello");
    EXPECT_EQ(note->count, 3);
    EXPECT_EQ(Journal(), (Lines{"new Note", "load Note"}));
    EXPECT_EQ(ManagerLines(capture.Text()), (Lines{Request(path), Created(path)}));

    std::filesystem::remove(path);
    // Marks the end of the log so far, so that the substr below holds the second request alone.
    const std::size_t logged = capture.Text().size();
    EXPECT_EQ(Manager()->Get<Note>(path), note);
    EXPECT_EQ(note->loads, 1);
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(ManagerLines(capture.Text().substr(logged)), (Lines{Request(path), Hit(path)}));

    // All of them at info level.
    LogCapture warnings(Logger::WARNING);
    Manager()->Get<Note>(path);
    // Not cached yet at this point, so the silence covers a first request as well as the hit
    // above.
    Manager()->Get<Note>(kNote);
    EXPECT_EQ(warnings.Text(), "");
}

TEST_F(ResourceManagerTest, EachSpellingOfAPathIsItsOwnEntry)
{
    // The path's text is the cache key, so three spellings of one file give three objects, each
    // loaded once and each found again under its own spelling.
    const std::string spellings[] = {kNote, "Tests/Resources/Fixtures//Note.note",
                                     "Tests\\Resources\\Fixtures\\Note.note"};
    std::vector<Note*> notes;
    for (const std::string& path : spellings)
        notes.push_back(Manager()->Get<Note>(path));
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE(spellings[i]);
        EXPECT_EQ(notes[i]->GetName(), "Note");
        EXPECT_EQ(notes[i]->GetPath(), spellings[i]); // kept as written, backslashes too
        EXPECT_EQ(notes[i]->text, "hello");
        EXPECT_EQ(notes[i]->loads, 1);
        EXPECT_EQ(Manager()->Get<Note>(spellings[i]), notes[i]);
    }
    EXPECT_NE(notes[0], notes[1]);
    EXPECT_NE(notes[0], notes[2]);
    EXPECT_NE(notes[1], notes[2]);
}

TEST_F(ResourceManagerTest, RequestForABaseClassFindsTheDerivedResource)
{
    LoudNote* loud = Manager()->Get<LoudNote>(kNote);
    LogCapture capture(0);
    // What counts is the cached object's real class: a LoudNote is a Note, so it is handed out
    // without a second load. The reverse is refused, as PathCachedAsAnotherClassThrowsNamingBoth
    // shows.
    EXPECT_EQ(Manager()->Get<Note>(kNote), loud);
    EXPECT_EQ(ManagerLines(capture.Text()), (Lines{Request(kNote), Hit(kNote)}));
    EXPECT_EQ(loud->loads, 1);
}

TEST_F(ResourceManagerTest, FailedReadIsLoggedAndTheResourceStillCachedAndLoaded)
{
    const struct
    {
        std::string file;
        std::string readError; // the text in the read-failure line; empty: any
        // With "none" and -1 the file has set nothing. BadField.note ends with "kept" and -1: its
        // text was read before the bad field, while count stayed as it was.
        std::string text;
        int count;
    } cases[] = {
        {"WrongKey.note", "Failed to read : \"WrongKey\"!", "none", -1},
        {"Broken.note", "Failed to find the root object of: \"" + kFixtures + "Broken.note\"", "none", -1},
        {"BadField.note", "", "kept", -1}, // fields read before the bad one keep their values
    };
    for (const auto& c : cases)
    {
        const std::string path = kFixtures + c.file;
        SCOPED_TRACE(path);
        LogCapture capture(0);
        Note* note = Manager()->Get<Note>(path);
        const std::string log = capture.Text();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text, c.text);
        EXPECT_EQ(note->count, c.count);
        EXPECT_EQ(note->loads, 1);
        const Lines lines = ManagerLines(log);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], Request(path));
        const std::string failed = "Failed to parse through " + Quoted(path) + ", (";
        EXPECT_EQ(lines[1].substr(0, failed.size()), failed);
        EXPECT_EQ(lines[1].substr(lines[1].size() - 2), ").");
        if (!c.readError.empty())
        {
            EXPECT_EQ(lines[1], failed + c.readError + ").");
            EXPECT_NE(log.find("Parser.cpp("), std::string::npos) << "the Parser reports first";
        }
        EXPECT_EQ(lines[2], Created(path));
        // Not read again.
        EXPECT_EQ(Manager()->Get<Note>(path), note);
    }
}

TEST_F(ResourceManagerTest, FileThatIsNotJsonStillGivesALoadedResource)
{
    const std::string path = kFixtures + "Blob.png";
    LogCapture capture(0);
    Blob* blob = Manager()->Get<Blob>(path);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->GetName(), "Blob");
    EXPECT_EQ(Journal(), (Lines{"new Blob", "load Blob"}));
    const Lines lines = ManagerLines(capture.Text());
    ASSERT_EQ(lines.size(), 3u);
    // A search with rfind from position 0 can match only at the start, so this is a prefix check;
    // the reason in the brackets is left open.
    EXPECT_EQ(lines[1].rfind("Failed to parse through " + Quoted(path) + ", (", 0), 0u);
    EXPECT_EQ(lines[2], Created(path));
}

TEST_F(ResourceManagerTest, EmptyPathThrowsBeforeAnyInfoLine)
{
    LogCapture capture(Logger::DEBUG);
    std::string thrown;
    try
    {
        Manager()->Get<Note>("");
    }
    catch (const std::runtime_error& e)
    {
        thrown = e.what();
    }
    EXPECT_EQ(thrown, "Attempted to find a resource without a path...");
    EXPECT_EQ(capture.Text().find("Attempting"), std::string::npos);
    EXPECT_EQ(ManagerLines(capture.Text()), (Lines{thrown}));
    EXPECT_TRUE(Journal().empty());
    LogCapture errors(Logger::ERROR);
    EXPECT_THROW(Manager()->Get<Note>(""), std::runtime_error);
    EXPECT_EQ(ManagerLines(errors.Text()), (Lines{thrown}));
}

TEST_F(ResourceManagerTest, FileThatCannotBeOpenedThrowsAndTheNextRequestTriesAgain)
{
    const std::string missing = TestFolder() + "Later/Note.note";
    // One path does not exist yet and the other is a folder: either way opening fails before an
    // object is built.
    for (const std::string& path : {missing, std::string("Tests/Resources/Fixtures")})
    {
        SCOPED_TRACE(path);
        LogCapture capture(Logger::ERROR);
        const std::string thrown = ThrownText([&] { Manager()->Get<Note>(path); });
        EXPECT_EQ(thrown, "Failed to open " + Quoted(path) + ".");
        EXPECT_EQ(ManagerLines(capture.Text()), (Lines{thrown}));
        EXPECT_TRUE(Journal().empty()) << "no object is made";
    }

    WriteDataFile("Later/Note.note", ReadFile(kNote));
    // Same path as the failed request: the failure was not remembered, so the file written in the
    // meantime is found.
    Note* note = Manager()->Get<Note>(missing);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "hello");
}

TEST_F(ResourceManagerTest, ResourceWhoseLoadThrowsIsDroppedAndTheNextRequestFailsTheSameWay)
{
    const std::string path = kFixtures + "Fails.note";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        Journal().clear();
        LogCapture capture(0);
        std::string thrown;
        // A handler of its own, not ThrownText, so that the journal can be read at the moment the
        // exception arrives.
        try
        {
            Manager()->Get<FailingNote>(path);
        }
        catch (const std::runtime_error& e)
        {
            thrown = e.what();
            // Kept aside, not deleted, when the exception reaches the caller.
            EXPECT_EQ(Journal(), (Lines{"new Fails", "load Fails"}));
        }
        EXPECT_EQ(thrown, "Failed to load Fails");
        // Neither a hit nor a creation line.
        EXPECT_EQ(ManagerLines(capture.Text()), (Lines{Request(path)}));
    }
    Journal().clear();
    Manager()->Shutdown();
    EXPECT_EQ(Journal(), (Lines{"delete Fails", "delete Fails"})) << "each failed one deleted once, at shutdown";
}

namespace
{
// Set by the case before it requests a Doomed, since Keeper::Load takes no arguments and reads the
// path from here.
std::string doomedPath;

class Doomed;

// Fetches the resource that is loading it, which is cached by then, and keeps it.
class Keeper : public Note
{
public:
    using Note::Note;
    // Defined after Doomed, because Get<Doomed> needs the complete class, just as Doomed::Load
    // needs Keeper.
    void Load() override;
    Doomed* held = nullptr;
};

// Fetches a Keeper, then fails.
class Doomed : public Note
{
public:
    using Note::Note;
    void Load() override
    {
        Note::Load();
        // Runs while this object is already cached, so Keeper::Load gets this very object back
        // instead of starting another load, and the two do not recurse.
        ResourceManager::GetInstance()->Get<Keeper>(kSecond);
        throw std::runtime_error("Doomed");
    }
};

void Keeper::Load()
{
    Note::Load();
    held = ResourceManager::GetInstance()->Get<Doomed>(doomedPath);
}
} // namespace

TEST_F(ResourceManagerTest, AFailedResourceHeldByOneThatLoadedLivesUntilShutdown)
{
    doomedPath = kFixtures + "Fails.note";
    // The Keeper finishes loading and stays cached; the Doomed then throws and leaves the cache,
    // although the Keeper still points to it. Deleting it at that moment would leave held
    // dangling.
    EXPECT_EQ(ThrownText([] { Manager()->Get<Doomed>(doomedPath); }), "Doomed");
    Keeper* keeper = Manager()->Get<Keeper>(kSecond);
    ASSERT_NE(keeper->held, nullptr);
    EXPECT_EQ(keeper->held->GetName(), "Fails") << "still readable";
    EXPECT_EQ(keeper->held->loads, 1);

    // Never handed out: the next request builds a new one, which fails the same way.
    Journal().clear();
    EXPECT_EQ(ThrownText([] { Manager()->Get<Doomed>(doomedPath); }), "Doomed");
    // No entry for Second: the new Doomed finds the Keeper in the cache, and held still points to
    // the first Doomed.
    EXPECT_EQ(Journal(), (Lines{"new Fails", "load Fails"}));
    Journal().clear();
    Manager()->Shutdown();
    // Sorted, so the case does not depend on the order in which Shutdown deletes. The two Fails
    // are one object per attempt.
    std::sort(Journal().begin(), Journal().end());
    EXPECT_EQ(Journal(), (Lines{"delete Fails", "delete Fails", "delete Second"}));
}

TEST_F(ResourceManagerTest, PathCachedAsAnotherClassThrowsNamingBoth)
{
    Note* note = Manager()->Get<Note>(kNote);
    const struct
    {
        std::function<void()> request;
        std::string wanted;
    } cases[] = {
        {[] { Manager()->Get<Blob>(kNote); }, "Halvern::Testing::Blob"},
        {[] { Manager()->Get<LoudNote>(kNote); }, "Halvern::Testing::LoudNote"}, // derived from the cached class
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        Journal().clear();
        LogCapture capture(Logger::ERROR);
        const std::string thrown = ThrownText(c.request);
        // Both classes are named with their namespaces. LoudNote is refused although it derives
        // from Note, because the cached object is a plain Note.
        EXPECT_EQ(thrown, "The resource " + Quoted(kNote) + " is cached as Halvern::Testing::Note and cannot be " +
                              "handed out as " + c.wanted + "!");
        EXPECT_EQ(ManagerLines(capture.Text()), (Lines{thrown}));
        EXPECT_TRUE(Journal().empty()) << "nothing built";
    }
    EXPECT_EQ(Manager()->Get<Note>(kNote), note);
    EXPECT_EQ(note->loads, 1);
}

TEST_F(ResourceManagerTest, LoadFetchesOtherResourcesAndItself)
{
    const std::string path = kFixtures + "Bundle.bundle";
    LogCapture capture(0);
    Bundle* bundle = Manager()->Get<Bundle>(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->self, bundle) << "cached before it loads";
    ASSERT_EQ(bundle->notes.size(), 2u);
    EXPECT_EQ(bundle->notes[0]->text, "hello");
    EXPECT_EQ(bundle->notes[1]->text, "second");
    // The bundle's creation line comes last, since it is written once Load has returned; the
    // notes' lines and the bundle's hit on itself fall in between.
    EXPECT_EQ(ManagerLines(capture.Text()), (Lines{Request(path), Request(kNote), Created(kNote), Request(kSecond),
                                                   Created(kSecond), Request(path), Hit(path), Created(path)}));
    EXPECT_EQ(Journal(), (Lines{"new Bundle", "load Bundle", "new Note", "load Note", "new Second", "load Second"}));
    EXPECT_EQ(Manager()->Get<Note>(kNote), bundle->notes[0]);
    EXPECT_EQ(Manager()->Get<Note>(kSecond), bundle->notes[1]);
    EXPECT_EQ(Manager()->Get<Bundle>(path), bundle);
}

TEST_F(ResourceManagerTest, NestedLoadFailureDropsBothAndKeepsWhatLoaded)
{
    const std::string path = kFixtures + "BadBundle.bundle";
    // Second loads and is finished, then Fails throws, and the exception passes through the
    // bundle's Load, so the bundle is dropped as well.
    EXPECT_EQ(ThrownText([&] { Manager()->Get<Bundle>(path); }), "Failed to load Fails");
    EXPECT_EQ(Journal(),
              (Lines{"new BadBundle", "load BadBundle", "new Second", "load Second", "new Fails", "load Fails"}));

    Journal().clear();
    Note* second = Manager()->Get<Note>(kSecond);
    EXPECT_EQ(second->loads, 1);
    EXPECT_TRUE(Journal().empty()) << "the part that loaded stays cached";
    EXPECT_EQ(ThrownText([&] { Manager()->Get<Bundle>(path); }), "Failed to load Fails");
    EXPECT_EQ(Journal().front(), "new BadBundle") << "tried again";
}

namespace
{
// Requests its own path while being read, before it is cached.
class Echo : public Note
{
public:
    using Note::Note;
    void Deserialize(const JsonValue& value) override
    {
        // Static, so shared by every Echo: the one built by the inner request sees true and reads
        // on. A member would start false in each object, and the requests would nest without end.
        static bool asked = false;
        if (!asked)
        {
            asked = true;
            inner = ResourceManager::GetInstance()->Get<Echo>(GetPath());
        }
        Note::Deserialize(value);
    }
    Echo* inner = nullptr;
};
} // namespace

TEST_F(ResourceManagerTest, PathCachedWhileTheResourceWasReadGivesTheCachedOne)
{
    Echo* echo = Manager()->Get<Echo>(kNote);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->inner, nullptr) << "the inner request's object";
    EXPECT_EQ(echo->loads, 1);
    // The outer Echo is built, and its read builds, caches and loads the inner one. Back in the
    // outer request the path is taken, so the outer object is deleted unloaded and the inner one
    // is handed out.
    EXPECT_EQ(Journal(), (Lines{"new Note", "new Note", "load Note", "delete Note"}));
    EXPECT_EQ(Manager()->Get<Echo>(kNote), echo);
}

TEST_F(ResourceManagerTest, AddCachesAndLoadsOrGivesBackNull)
{
    const std::string path = "Made/By/Hand.note";
    Note* first = new Note("Elsewhere.note");
    // Ownership passes to the manager, and the pointer goes in by reference so that Add can change
    // it. The path given here becomes the cache key and replaces Elsewhere.note.
    Manager()->Add<Note>(path, first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPath(), path);
    EXPECT_EQ(first->loads, 1);

    Note* second = new Note("Other.note");
    // The path is taken, so Add deletes the new object and sets the caller's pointer to null,
    // which keeps it from being used after the delete.
    Manager()->Add<Note>(path, second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Journal().back(), "delete Other");
    EXPECT_EQ(Manager()->Get<Note>(path), first);

    Note* none = nullptr;
    EXPECT_THROW(Manager()->Add<Note>("Null.note", none), std::logic_error);
}

TEST_F(ResourceManagerTest, ShutdownDeletesEveryResourceOnce)
{
    // The bundle brings Note and Second with it, so three requests leave five resources, among
    // them WrongKey, whose read failed.
    Manager()->Get<Bundle>(kFixtures + "Bundle.bundle");
    Manager()->Get<Blob>(kFixtures + "Blob.png");
    Manager()->Get<Note>(kFixtures + "WrongKey.note");
    Journal().clear();
    Manager()->Shutdown();
    Lines deleted = Journal();
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (Lines{"delete Blob", "delete Bundle", "delete Note", "delete Second", "delete WrongKey"}));

    // A later request starts from scratch.
    Journal().clear();
    EXPECT_EQ(Manager()->Get<Note>(kNote)->loads, 1);
    EXPECT_EQ(Journal(), (Lines{"new Note", "load Note"}));
}
