/*
 * Exercises the archetype system as a lazily filled cache of prototypes: a name is looked up in
 * the JSON list on its first request, built into a GameObject tree, kept in prototypesByName and
 * returned by pointer afterwards. A typical test registers the component classes, moves into a
 * folder with a list and only then asks for an archetype, because the first use of the system
 * fixes the list for the whole process. The tests also follow copies into an ObjectSpace, replace
 * stored trees, provoke failures, and read and write the set as JSON.
 */
#include "Archetypes.h"
#include "Capture.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "FreshProcess.h"
#include "GameObject.h"
#include "ObjectSpace.h"
#include "TestComponents.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Strings = std::vector<std::string>;

// The system reads "Assets/Archetypes.coglist" from the working directory when it is
// first asked for, so each test moves into a folder holding the list it needs.
void EnterFolder(const std::string& folder)
{
    // The working directory belongs to the whole process, so relative paths used after this call
    // resolve against the new folder. A folder that does not exist makes current_path throw.
    std::filesystem::current_path(folder);
}

// The path is relative to the directory the test starts in, so this works once per process: a
// second call would look for "Tests" inside the fixture folder.
void EnterFixture(const std::string& name)
{
    EnterFolder("Tests/Objects/Fixtures/" + name);
}

// A folder of the test's own with the given list file.
void EnterList(const std::string& text)
{
    const std::string path = WriteDataFile("list/Assets/Archetypes.coglist", text);
    // The folder entered is the parent of "Assets", so the system's relative path leads to the
    // file just written.
    EnterFolder(TestFolder() + "list");
}

// Lists can build only components whose classes are registered, so this must come before a request
// for an archetype that has any. The name "Nope", used below as an unknown component, is
// deliberately not among them.
void RegisterComponents()
{
    ComponentFactory::GetInstance()->Register<Transform>();
    ComponentFactory::GetInstance()->Register<Probe>();
}

// Common start of the exception text. The tests append the requested name and ". It could not be
// found".
const std::string notFound = "Attempted to get an archetype with name: ";

// Keeps the order of the list, so comparing the result checks order and count as well as the
// names.
Strings Names(const std::vector<GameObject*>& objects)
{
    Strings names;
    for (const GameObject* object : objects)
        names.push_back(object->GetName());
    return names;
}

// The system reads its list once, when it is first asked for: a process holds the
// list of its first case only, so each case runs in a process of its own.
class ArchetypesTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        if (!RunningAlone())
            return;
    }
};

// Deletes the prototypes when the test ends, as the engine's shutdown does.
struct ShutdownAtEnd
{
    // Runs on every way out of the test body, including the early return of a failed ASSERT.
    // Locals are destroyed in reverse order, so a guard declared before an ObjectSpace deletes the
    // prototypes after the space and its copies are gone.
    ~ShutdownAtEnd() { Archetypes::GetInstance()->Shutdown(); }
};
} // namespace

TEST_F(ArchetypesTest, BuiltOnFirstRequestAndCached)
{
    RegisterComponents();
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    LogCapture capture(1);
    Archetypes* system = Archetypes::GetInstance();
    EXPECT_EQ(system->GetName(), "ArchetypeSystem");
    // Creating the system reads the list but builds no prototype from it.
    EXPECT_TRUE(system->prototypesByName.empty());

    GameObject* card = Archetypes::GetArchetype("Card");
    EXPECT_EQ(Archetypes::GetArchetype("Card"), card);
    EXPECT_EQ(system->prototypesByName.size(), 1u);
    EXPECT_EQ(card->GetName(), "Card");
    EXPECT_EQ(card->GetArchetypeName(), "Card");
    EXPECT_EQ(card->parent, nullptr);
    EXPECT_FALSE(card->IsStarted());
    EXPECT_EQ(card->GetComponent<Probe>()->count, 4);
    EXPECT_EQ(Names(card->GetChildren()), (Strings{"Face", "Back"}));
    GameObject* face = card->GetChildren()[0];
    // There are two separate links: GetParentObject gives the object above in the tree, while
    // parent stays null until the object belongs to a space.
    EXPECT_EQ(face->GetParentObject(), card);
    EXPECT_EQ(face->parent, nullptr);
    EXPECT_EQ(face->GetComponent<Probe>()->text, "face");
    EXPECT_EQ(Names(face->GetChildren()), (Strings{"Gem"}));

    GameObject* plain = Archetypes::GetArchetype("Plain");
    EXPECT_TRUE(plain->GetComponentList().empty());
    // Only requested names are counted. Face, Back and Gem exist by now too, but inside Card's
    // tree, so Card and Plain make two entries.
    EXPECT_EQ(system->prototypesByName.size(), 2u);
}

TEST_F(ArchetypesTest, TheListIsParsedOnlyOnce)
{
    RegisterComponents();
    EnterList(R"({"ArchetypeSystem": {"Archetypes": {"First": {}, "Second": {"Components": {"Probe": {}}}}}})");
    ShutdownAtEnd shutdown;
    LogCapture capture(3);
    Archetypes::GetArchetype("First");
    // The file on disk now holds an empty list. "Second" is still found, with its Probe, so the
    // answer comes from the document parsed for "First".
    WriteDataFile("list/Assets/Archetypes.coglist", R"({"ArchetypeSystem": {"Archetypes": {}}})");
    EXPECT_NE(Archetypes::GetArchetype("Second")->GetComponent<Probe>(), nullptr);
}

TEST_F(ArchetypesTest, FailuresAreReportedAndNotStored)
{
    RegisterComponents();
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    for (const char* name : {"Missing", "Unregistered", "BadField", "NotAnObject", ""})
    {
        // A capture per name, so the text checked at the end of the pass can come only from this
        // name's two requests.
        LogCapture capture(3);
        const std::string expected = notFound + name + ". It could not be found";
        EXPECT_EQ(ThrownText([&] { Archetypes::GetArchetype(name); }), expected) << name;
        // The second request must fail in the same way as the first: a half-built object left in
        // the map would be returned here instead.
        EXPECT_EQ(ThrownText([&] { Archetypes::GetArchetype(name); }), expected) << name;
        // Each cause is logged where it is found.
        EXPECT_NE(capture.Text(), "") << name;
    }
    EXPECT_TRUE(Archetypes::GetInstance()->prototypesByName.empty());

    LogCapture capture(3);
    EXPECT_EQ(ThrownText([&] { Archetypes::GetArchetype("Missing"); }), notFound + "Missing. It could not be found");
    // The exception text is the same whatever went wrong, so the log is the only place that tells
    // an absent name from an unregistered component.
    EXPECT_NE(capture.Text().find("Failed to read : \"Missing\"!"), std::string::npos);
    ThrownText([&] { Archetypes::GetArchetype("Unregistered"); });
    EXPECT_NE(capture.Text().find("Failed to create the componentPtr for \"Nope\"."), std::string::npos);
}

TEST_F(ArchetypesTest, SpawnedCopiesBringTheirChildrenIntoTheSpace)
{
    RegisterComponents();
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    LogCapture capture(3);
    const GameObject* card = Archetypes::GetArchetype("Card");
    ObjectSpace space("Space");
    // The copy constructor copies the whole tree, so the copy has children of its own and the
    // space never holds the prototype's objects.
    GameObject* copy = new GameObject(*card);
    space.AddObject(copy);
    space.objectManager.FlushPending();

    // Active objects are ordered by depth and not by tree, which is why Gem, a child of Face,
    // comes after Back.
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Card", "Face", "Back", "Gem"}));
    for (GameObject* object : space.objectManager.GetActiveObjects())
    {
        EXPECT_EQ(object->parent, &space);
        EXPECT_TRUE(object->IsStarted());
    }
    EXPECT_EQ(copy->GetArchetypeName(), "Card");
    EXPECT_NE(copy->GetChildren()[0], card->GetChildren()[0]);
    EXPECT_EQ(copy->GetChildren()[0]->GetParentObject(), copy);
    // The prototype stays out of every space.
    EXPECT_EQ(card->parent, nullptr);
    EXPECT_EQ(card->GetChildren()[0]->parent, nullptr);
    EXPECT_FALSE(card->IsStarted());
    EXPECT_EQ(Names(card->GetChildren()), (Strings{"Face", "Back"}));
    // The copy's world stays where the prototype's was; started, the child sits relative to its parent.
    const Transform* face = copy->GetChildren()[0]->GetComponent<Transform>();
    EXPECT_EQ(face->translation, glm::vec2(1.0f, 3.0f));
    EXPECT_EQ(face->localTranslation, glm::vec2(0.0f, 0.5f));
}

TEST_F(ArchetypesTest, AListWithoutTheSystemGivesEmptyPrototypes)
{
    RegisterComponents();
    EnterFixture("NoList");
    ShutdownAtEnd shutdown;
    LogCapture capture(2);
    // With this list any name succeeds and gives an object without components or children, and
    // nothing is logged. In the other fixture a name that is absent throws.
    GameObject* plain = Archetypes::GetArchetype("Plain");
    GameObject* other = Archetypes::GetArchetype("Anything");
    EXPECT_TRUE(plain->GetComponentList().empty());
    EXPECT_TRUE(other->GetChildren().empty());
    // An empty prototype is cached like a built one, so the same pointer comes back.
    EXPECT_EQ(Archetypes::GetArchetype("Plain"), plain);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(ArchetypesTest, DamagedListsFail)
{
    struct Case
    {
        const char* list;
        std::string logged;
    };
    // In the first case the system's own value has the wrong type, in the second the "Archetypes"
    // member inside it. Both end in the same message.
    const Case cases[] = {
        {R"({"ArchetypeSystem": 5})", "The archetype list of \"Assets/Archetypes.coglist\" is not an object."},
        {R"({"ArchetypeSystem": {"Archetypes": []}})",
         "The archetype list of \"Assets/Archetypes.coglist\" is not an object."},
    };
    // The child process reports its verdict through its exit code alone: 0 when both the exception
    // and the log text match, 1 otherwise. Its change of directory ends with it, so the next case
    // starts from the same place.
    for (const Case& test : cases)
    {
        // One system per process: each list is read by a process of its own.
        EXPECT_EXIT(
            {
                EnterList(test.list);
                LogCapture capture(3);
                const std::string thrown = ThrownText([] { Archetypes::GetArchetype("Plain"); });
                const bool logged = capture.Text().find(test.logged) != std::string::npos;
                std::exit(thrown == notFound + "Plain. It could not be found" && logged ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << test.list;
    }
}

TEST_F(ArchetypesTest, AMissingListFailsTheCreation)
{
    // There is no ShutdownAtEnd here: its destructor calls GetInstance, which throws in this
    // folder, and an exception leaving a destructor ends the process.
    EnterFolder(TestFolder());
    LogCapture capture(3);
    const std::string text = "Failed to load the file: \"Assets/Archetypes.coglist\" for reading!";
    EXPECT_EQ(ThrownText([] { Archetypes::GetInstance(); }), text);
    EXPECT_NE(capture.Text().find(text), std::string::npos);
}

TEST_F(ArchetypesTest, StoringUnderATakenNameDeletesTheOldTree)
{
    // No component class is registered, because the one prototype built from the list in this
    // test, Plain, has no components.
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    Archetypes* system = Archetypes::GetInstance();
    GameObject* first = new GameObject("First");
    GameObject* kid = new GameObject("Kid");
    first->AddChild(kid);
    kid->AddChild(new GameObject("Grandkid"));
    // The identifiers are copied while the objects live. After the replacement the pointers
    // dangle, and a lookup by identifier is the way left to see that they are gone.
    const std::string ids[] = {first->GetId(), kid->GetId(), kid->GetChildren()[0]->GetId()};
    system->SetArchetype("Thing", first);
    // Storing the object that is already there must not delete it as the old entry, or the next
    // request would return a dangling pointer.
    system->SetArchetype("Thing", first);
    EXPECT_EQ(Archetypes::GetArchetype("Thing"), first);

    GameObject* second = new GameObject("Second");
    // Replacing First deletes its whole tree, so all three saved identifiers stop resolving.
    system->SetArchetype("Thing", second);
    for (const std::string& id : ids)
        EXPECT_EQ(HalvernObject::FindById(id), nullptr);
    EXPECT_EQ(Archetypes::GetArchetype("Thing"), second);
    // The archetype name is taken from the key it was stored under, not from the name the object
    // was made with.
    EXPECT_EQ(second->GetArchetypeName(), "Thing");

    // After a shutdown a request builds the prototype again from the kept document.
    system->Shutdown();
    EXPECT_TRUE(system->prototypesByName.empty());
    LogCapture capture(3);
    GameObject* again = Archetypes::GetArchetype("Plain");
    EXPECT_EQ(again->GetName(), "Plain");
}

TEST_F(ArchetypesTest, ReadAllKeepsWhatReadsAndLogsWhatFails)
{
    RegisterComponents();
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    Archetypes* system = Archetypes::GetInstance();
    {
        LogCapture capture(2);
        // One document lacks "Archetypes" and the other has a number there. Neither throws, and
        // neither stores a prototype.
        system->Deserialize(ParseJson(R"({"Other": {}})"));
        system->Deserialize(ParseJson(R"({"Archetypes": 3})"));
        EXPECT_NE(capture.Text().find("Did not find an archetype list to read from."), std::string::npos);
        EXPECT_TRUE(system->prototypesByName.empty());
    }
    LogCapture capture(3);
    // Unlike GetArchetype, reading a whole set does not pass a failure on to the caller: Bad is
    // logged, Skipped is not an object and is passed over, and Good is still stored after both.
    system->Deserialize(ParseJson(
        R"({"Archetypes": {"Bad": {"Components": {"Nope": {}}}, "Skipped": 4, "Good": {"Components": {"Probe": {}}}}})"));
    EXPECT_NE(capture.Text().find("Failed to read archetype: Failed to create the componentPtr for \"Nope\".\n"),
              std::string::npos);
    ASSERT_EQ(system->prototypesByName.size(), 1u);
    GameObject* good = Archetypes::GetArchetype("Good");
    EXPECT_EQ(good->GetArchetypeName(), "Good");
    EXPECT_NE(good->GetComponent<Probe>(), nullptr);
}

TEST_F(ArchetypesTest, WritesTheFormOfTheListFile)
{
    RegisterComponents();
    EnterFixture("Archetypes");
    ShutdownAtEnd shutdown;
    LogCapture capture(3);
    // Only prototypes already built are written. The fixture's list has further entries, yet the
    // count below is two.
    Archetypes::GetArchetype("Card");
    Archetypes::GetArchetype("Plain");
    JsonDocument written;
    // A new document holds null, and members can be added only to an object.
    written.SetObject();
    Archetypes::GetInstance()->Serialize(written, written.GetAllocator());
    ASSERT_TRUE(written["Archetypes"].IsObject());
    EXPECT_EQ(written["Archetypes"].MemberCount(), 2u);
    EXPECT_EQ(written["Archetypes"]["Card"]["Components"]["Probe"]["count"].GetInt(), 4);
    EXPECT_TRUE(written["Archetypes"]["Card"]["Children"]["Face"]["Children"].HasMember("Gem"));

    // Read back, the same prototypes write the same text. The written keys refer to
    // the prototypes that the read replaces, so a deep copy is compared.
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    written.Accept(writer);
    JsonDocument copy = ParseJson(text.GetString());
    Archetypes::GetInstance()->Deserialize(copy);
    JsonDocument rewritten;
    rewritten.SetObject();
    Archetypes::GetInstance()->Serialize(rewritten, rewritten.GetAllocator());
    // RapidJSON compares objects member by member whatever their order, so this checks content and
    // not the order of writing.
    EXPECT_TRUE(copy == rewritten);
}

TEST_F(ArchetypesTest, TheGameListReads)
{
    // No folder is entered, so this reads the list found from the starting directory. Nothing is
    // built from it, hence no component is registered.
    Archetypes* system = Archetypes::GetInstance();
    EXPECT_TRUE(system->listFile.root.HasMember("ArchetypeSystem"));
    EXPECT_TRUE(system->listFile.root["ArchetypeSystem"]["Archetypes"].IsObject());
}
