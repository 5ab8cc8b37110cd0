/*
 * Checks game objects from reading to deletion: building trees from JSON, running the passes over
 * components, linking parents and children, copying, finding components by class and drawing
 * editor sections. Many tests attach Recorder components, whose calls collect in the shared list
 * behind Calls(); a test clears that list after noisy setup and then compares the whole sequence,
 * so a missing, extra or misplaced call fails it. RegisterTestComponents has to run before a read
 * that names a test class, because the reader creates components by name. Objects on the stack
 * unlink themselves at the end of a test, trees on the heap go through DeleteTree, and objects
 * handed to an ObjectSpace are not deleted by the tests.
 */
#include "GameObject.h"
#include "Archetypes.h"
#include "Capture.h"
#include "CircleCollider.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "ImGuiFrames.h"
#include "Logger.h"
#include "ObjectSpace.h"
#include "Reactive.h"
#include "RectCollider.h"
#include "TestComponents.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Makes the test classes known to the factory under their class names, which are the keys used in
// the "Components" sections below. Tests that just attach components made with new do not call it.
void RegisterTestComponents()
{
    ComponentFactory* factory = ComponentFactory::GetInstance();
    factory->Register<Recorder>();
    factory->Register<Probe>();
    factory->Register<SubProbe>();
    factory->Register<Broken>();
}

// Keeps the order of the list, so one comparison with expected names checks number, order and
// identity together. Every entry is dereferenced, so the list must hold no null.
std::vector<std::string> Names(const std::vector<GameObject*>& objects)
{
    std::vector<std::string> names;
    for (const GameObject* object : objects)
        names.push_back(object->GetName());
    return names;
}

using Strings = std::vector<std::string>;

// The fixtures add nothing to ObjectsTest. GoogleTest takes the suite name from the fixture class,
// so a separate class per area lets each area be run by filter while the setup stays shared.
class GameObjectReading : public ObjectsTest
{};
class GameObjectLifecycle : public ObjectsTest
{};
class GameObjectHierarchy : public ObjectsTest
{};
class GameObjectCopy : public ObjectsTest
{};
class ComponentLookup : public ObjectsTest
{};
class GameObjectEditor : public ObjectsTest
{};
} // namespace

TEST_F(GameObjectReading, ComponentsInFileOrderAndChildrenLinked)
{
    RegisterTestComponents();
    LogCapture capture(1);
    GameObject object("Root");
    // "Probe" stands twice in one object: the parser keeps repeated keys in file order, so the
    // reader has to walk the members, as a lookup by key would find just one of them. "Other" is
    // neither section and must be passed over although its value is no object.
    object.Deserialize(ParseJson(R"({
        "Components": {
            "Probe": {"count": 7, "text": "first"},
            "Recorder": {"label": "r"},
            "Probe": {"count": 8, "speed": 2.0}
        },
        "Other": 5,
        "Children": {
            "Kid": {"Components": {"SubProbe": {}}, "Children": {"Grandkid": {}}},
            "Second": {"Components": {}}
        }
    })"));

    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(object.GetComponentList().size(), 3u);
    const auto probes = object.GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0], object.GetComponentList()[0]);
    EXPECT_EQ(probes[0]->count, 7);
    EXPECT_EQ(probes[0]->text, "first");
    EXPECT_EQ(probes[1]->count, 8);
    EXPECT_EQ(probes[1]->speed, 2.0f);
    // The second Probe has no "text" in the file and so shows the default of its class. Had the
    // two entries been read into one component, this would be "first".
    EXPECT_EQ(probes[1]->text, "probe");
    EXPECT_EQ(object.GetComponent<Recorder>()->label, "r");
    for (Component* component : object.GetComponentList())
        EXPECT_EQ(component->GetOwner(), &object);

    EXPECT_EQ(Names(object.GetChildren()), (Strings{"Kid", "Second"}));
    // Follows the links in both directions, two levels down, so a child that is listed but has no
    // way back to its parent is noticed.
    GameObject* kid = object.GetChildren()[0];
    EXPECT_EQ(kid->GetParentObject(), &object);
    EXPECT_NE(kid->GetComponent<SubProbe>(), nullptr);
    EXPECT_EQ(Names(kid->GetChildren()), (Strings{"Grandkid"}));
    EXPECT_EQ(kid->GetChildren()[0]->GetParentObject(), kid);
    EXPECT_TRUE(object.GetChildren()[1]->GetComponentList().empty());
    // Children belong to no space and to no one else: the reader's caller deletes the tree.
    const std::string log = capture.Text();
    EXPECT_NE(log.find("Adding component: Probe\n"), std::string::npos);
    EXPECT_NE(log.find("Adding component: SubProbe\n"), std::string::npos);
    // The root is on the stack, so its children are deleted one by one. Deleting Kid also takes it
    // out of the root's list, which moves Second from index 1 to index 0 for the next line.
    GameObject::DeleteTree(kid);
    GameObject::DeleteTree(object.GetChildren()[0]);
}

TEST_F(GameObjectReading, ValuesWithoutSectionsGiveEmptyObjects)
{
    // The last two values are not even objects, yet they read like an empty one, without an
    // exception or a log entry. That leniency holds for the value of the object itself; a
    // "Components" or "Children" section of the wrong type throws, as the next test shows.
    for (const char* json : {"{}", R"({"Components": {}, "Children": {}})", "null", "[1]"})
    {
        LogCapture capture(3);
        GameObject object("Plain");
        object.Deserialize(ParseJson(json));
        EXPECT_TRUE(object.GetComponentList().empty()) << json;
        EXPECT_TRUE(object.GetChildren().empty()) << json;
        EXPECT_EQ(capture.Text(), "") << json;
    }
}

// Each failure leaves the reader with the error of its cause; the caller drops the
// partly built tree and the sanitizer finds nothing left behind.
TEST_F(GameObjectReading, FailuresThrowAndLeakNothing)
{
    RegisterTestComponents();
    // One unreadable value and the exact text of the exception it must cause.
    struct Case
    {
        const char* json;
        std::string message;
    };
    // Most of the failures come after something has already been built: a Probe attached before
    // "Nope", a sibling A before the broken B, or two levels of children above the unknown
    // component. That is what makes a leak possible. The "probe" case shows that class names are
    // matched with regard to case.
    const Case cases[] = {
        {R"({"Components": {"Probe": {}, "Nope": {}}})", "Failed to create the componentPtr for \"Nope\".\n"},
        {R"({"Components": {"probe": {}}})", "Failed to create the componentPtr for \"probe\".\n"},
        {R"({"Components": {"Probe": {"count": "x"}}})",
         "There was a serialized mismatch between a int and kStringType."},
        {R"({"Components": {"Broken": {}}})", "Broken cannot be read."},
        {R"({"Components": {"Probe": {}}, "Children": {"A": {"Children": {"B": {"Components": {"Nope": {}}}}}}})",
         "Failed to create the componentPtr for \"Nope\".\n"},
        {R"({"Children": {"A": {}, "B": {"Components": {"Recorder": {}, "Broken": {}}}}})", "Broken cannot be read."},
        {R"({"Components": [1]})", "The \"Components\" of \"Root\" is not an object."},
        {R"({"Children": {"A": {"Children": 3}}})", "The \"Children\" of \"A\" is not an object."},
    };
    for (const Case& test : cases)
    {
        LogCapture capture(3);
        // Created on the heap so that DeleteTree can free the root together with whatever
        // components and children were attached before the exception.
        GameObject* object = new GameObject("Root");
        EXPECT_EQ(ThrownText([&] { object->Deserialize(ParseJson(test.json)); }), test.message) << test.json;
        // The engine's own failures are logged where they arise.
        if (test.message != "Broken cannot be read.")
        {
            // The last character is left out of the search, so the match does not depend on how
            // the message ends: with a newline for the unknown classes, with a full stop for the
            // others.
            EXPECT_NE(capture.Text().find(test.message.substr(0, test.message.size() - 1)), std::string::npos)
                << test.json;
        }
        GameObject::DeleteTree(object);
    }
    // Some of the trees contain a Recorder, so this also shows that reading, failing and deleting
    // an object that was never loaded makes none of the recorded calls.
    EXPECT_TRUE(Calls().empty());
}

namespace
{
// A root whose "Children" nest `levels` objects deep, named L1, L2, ... downwards.
std::string NestedChildren(int levels)
{
    // Two levels give {"Children": {"L1": {"Children": {"L2": {"Components": {"Probe": {}}}}}}}.
    // Each level opens two braces, one for the section and one for the child, so the second loop
    // closes them in pairs. The one Probe sits in the deepest object, where a walk has to go all
    // the way down to find it.
    std::string text = "{";
    for (int level = 1; level <= levels; ++level)
        text += "\"Children\": {\"L" + std::to_string(level) + "\": {";
    text += "\"Components\": {\"Probe\": {}}";
    for (int level = 1; level <= levels; ++level)
        text += "}}";
    return text + "}";
}

// The iterative flag makes RapidJSON parse without recursing per level. With the default parser,
// text nested this deep could exhaust the stack during parsing, before the reader's own limit is
// reached.
JsonDocument ParseDeep(const std::string& text)
{
    JsonDocument document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError());
    return document;
}
} // namespace

// Every walk over a tree recurses per level, so the reader refuses what would take them
// off the end of the stack; a tree at the limit reads, copies, writes, looks up and deletes.
TEST_F(GameObjectReading, ChildrenNestedBeyondTheLimitAreRefusedNamingTheObject)
{
    RegisterTestComponents();
    const int limit = GameObject::MaxReadDepth;
    // With the root at depth 0, L1 is at depth 1 and the last object allowed is at depth limit.
    // The message therefore names that object, whose children would be the first ones too deep.
    const std::string refused = "The children of \"L" + std::to_string(limit) + "\" are nested more than " +
                                std::to_string(limit) + " levels deep.";
    // The first value is the smallest depth that is refused, the second one far beyond it. Both
    // must name the same object, which shows that the reader stops on its way down at the limit
    // however much nesting follows.
    for (const int levels : {limit + 1, 50000})
    {
        SCOPED_TRACE(levels);
        LogCapture capture(Logger::ERROR);
        GameObject* object = new GameObject("Root");
        EXPECT_EQ(ThrownText([&] { object->Deserialize(ParseDeep(NestedChildren(levels))); }), refused);
        EXPECT_NE(capture.Text().find(refused), std::string::npos);
        GameObject::DeleteTree(object);
    }

    LogCapture quiet(Logger::ERROR);
    GameObject* object = new GameObject("Root");
    object->Deserialize(ParseDeep(NestedChildren(limit)));
    // The Probe is at the very bottom, so this lookup and the next one have to pass through every
    // level.
    EXPECT_NE(object->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(object->GetComponentsInChildren<Probe>(true).size(), 1u);
    GameObject* copy = new GameObject(*object);
    JsonDocument written;
    written.SetObject();
    copy->Serialize(written, written.GetAllocator());
    GameObject* again = new GameObject("Root");
    again->Deserialize(written);
    // Destroy only sets flags along the tree. It is called here to run that walk at full depth as
    // well; the copy still has to be freed with DeleteTree below.
    copy->Destroy();
    const GameObject* deepest = again;
    int levels = 0;
    // Counts the steps from the root to the object without children. Each object here has a single
    // child, so following the front one misses nothing, and a level lost in copying, writing or
    // reading again would make the count smaller than the limit.
    for (; !deepest->GetChildren().empty(); ++levels)
        deepest = deepest->GetChildren().front();
    EXPECT_EQ(levels, limit);
    EXPECT_EQ(deepest->GetName(), "L" + std::to_string(limit));
    GameObject::DeleteTree(object);
    GameObject::DeleteTree(copy);
    GameObject::DeleteTree(again);
    EXPECT_EQ(quiet.Text(), "");
}

TEST_F(GameObjectReading, WritesWhatItReads)
{
    RegisterTestComponents();
    LogCapture capture(3);
    const char* json = R"({"Components": {"Probe": {"count": 1, "speed": 0.5, "text": "t", "offset": [1.0, 2.0]},
        "Recorder": {"label": "x"}}, "Children": {"Kid": {"Components": {"Probe": {}}, "Children": {}}}})";
    GameObject* object = new GameObject("Root");
    object->Deserialize(ParseJson(json));
    JsonDocument written;
    // A new document holds null, and RapidJSON can add members only to an object.
    written.SetObject();
    object->Serialize(written, written.GetAllocator());

    // What was written is read and written once more, and the two outputs are compared. Comparing
    // with the source text would fail, because writing also puts out values the source leaves to
    // their defaults, such as the "text" of the Kid's Probe.
    GameObject* again = new GameObject("Root");
    again->Deserialize(written);
    JsonDocument rewritten;
    rewritten.SetObject();
    again->Serialize(rewritten, rewritten.GetAllocator());
    EXPECT_TRUE(written == rewritten);
    EXPECT_EQ(written["Components"]["Probe"]["count"].GetInt(), 1);
    EXPECT_EQ(written["Children"]["Kid"]["Components"]["Probe"]["text"], "probe");
    EXPECT_TRUE(written["Children"]["Kid"]["Children"].ObjectEmpty());
    GameObject::DeleteTree(object);
    GameObject::DeleteTree(again);
}

TEST_F(GameObjectLifecycle, PassesPairTheCallsPerComponentInAttachOrder)
{
    GameObject object("Object");
    object.AddComponent(new Recorder("A"));
    object.AddComponent(new Recorder("B"));
    // Null is ignored and takes no place in the list, which the count of two confirms.
    object.AddComponent(nullptr);
    ASSERT_EQ(object.GetComponentList().size(), 2u);
    EXPECT_TRUE(Calls().empty());

    object.Load();
    // Loading alone does not make an object started; Init does. Later tests rely on this, since a
    // started object in a space treats new components differently.
    EXPECT_FALSE(object.IsStarted());
    object.Init();
    EXPECT_TRUE(object.IsStarted());
    object.Update(0.5f);
    object.FixedUpdate(0.25f);
    object.Draw();
    object.DebugDraw();
    object.Shutdown();
    object.Unload();
    // Load, Init and Update each come with a second call, and a component gets both before the
    // next one gets its first: "A Load", "A PostLoad", then "B Load". B can therefore count on A
    // being through both steps. The remaining passes make one call per component.
    EXPECT_EQ(Calls(), (Strings{"A Load",
                                "A PostLoad",
                                "B Load",
                                "B PostLoad",
                                "A Init",
                                "A Start",
                                "B Init",
                                "B Start",
                                "A Update 0.500000",
                                "A PostUpdate 0.500000",
                                "B Update 0.500000",
                                "B PostUpdate 0.500000",
                                "A FixedUpdate 0.250000",
                                "B FixedUpdate 0.250000",
                                "A Draw",
                                "B Draw",
                                "A DebugDraw",
                                "B DebugDraw",
                                "A Shutdown",
                                "B Shutdown",
                                "A Unload",
                                "B Unload"}));
}

TEST_F(GameObjectLifecycle, SuspendedObjectsSkipLoadInitAndUpdate)
{
    GameObject object("Object");
    object.suspended = true;
    object.AddComponent(new Recorder("A"));
    object.Load();
    object.Init();
    object.Update(1.0f);
    object.FixedUpdate(1.0f);
    object.Draw();
    object.DebugDraw();
    object.Shutdown();
    object.Unload();
    // The flag drops the first call of each pair, while PostLoad, Start and PostUpdate still come,
    // as do the fixed update, drawing and the way down. Code placed in those calls must be ready
    // to run without the matching Load, Init or Update.
    EXPECT_EQ(Calls(), (Strings{"A PostLoad", "A Start", "A PostUpdate 1.000000", "A FixedUpdate 1.000000", "A Draw",
                                "A DebugDraw", "A Shutdown", "A Unload"}));
    // The object counts as started although its component never got Init.
    EXPECT_TRUE(object.IsStarted());
}

TEST_F(GameObjectLifecycle, ComponentsAttachedDuringAPassJoinIt)
{
    ObjectSpace space("Space");
    GameObject* object = new GameObject("Object");
    Recorder* first = new Recorder("A");
    object->AddComponent(first);
    // The hook runs inside A's own call, so the new component arrives while the pass is still
    // going over the list.
    first->hook = [object](Recorder&, const std::string& stage) {
        if (stage == "Load")
            object->AddComponent(new Recorder("L"));
        else if (stage == "Init")
            object->AddComponent(new Recorder("I"));
        else if (stage == "Update")
            object->AddComponent(new Recorder("U"));
    };
    space.AddObject(object);
    space.objectManager.FlushPending();
    EXPECT_EQ(Calls(), (Strings{"A Load", "A PostLoad", "L Load", "L PostLoad", "A Init", "A Start", "L Init",
                                "L Start", "I Init", "I Start"}));
    Calls().clear();
    first->hook = [object](Recorder&, const std::string& stage) {
        if (stage == "Update")
            object->AddComponent(new Recorder("U"));
    };
    object->Update(1.0f);
    // By now the object is started and in a space, so U is brought up on the spot: its four calls
    // fall between A's Update and A's PostUpdate. Being last in the list, it is then also updated
    // in the same pass, after L and I.
    EXPECT_EQ(Calls(),
              (Strings{"A Update 1.000000", "U Load", "U Init", "U PostLoad", "U Start", "A PostUpdate 1.000000",
                       "L Update 1.000000", "L PostUpdate 1.000000", "I Update 1.000000", "I PostUpdate 1.000000",
                       "U Update 1.000000", "U PostUpdate 1.000000"}));
    // The hook holds a bare pointer to the object. Once dropped, it cannot run during the teardown
    // that follows.
    first->hook = nullptr;
}

TEST_F(GameObjectLifecycle, AddComponentBringsUpAtOnceOnlyOnStartedObjectsInASpace)
{
    // Not in a space, even when started: the calls wait for the object's own passes.
    GameObject loose("Loose");
    // Init makes the object started, which leaves the missing space as the one reason for the
    // component to get no calls.
    loose.Init();
    loose.AddComponent(new Recorder("loose"));
    EXPECT_TRUE(Calls().empty());

    ObjectSpace space("Space");
    GameObject* live = new GameObject("Live");
    GameObject* sleeping = new GameObject("Sleeping");
    space.AddObject(live);
    // Adding to a space leaves the object waiting until FlushPending, so it is not started yet and
    // the component waits too.
    live->AddComponent(new Recorder("pending"));
    EXPECT_TRUE(Calls().empty());
    // Set after Live was added and before Sleeping is, so only Sleeping takes the flag over. Live
    // therefore still gets Load and Init below.
    space.suspended = true;
    space.AddObject(sleeping);
    EXPECT_TRUE(sleeping->suspended);
    space.objectManager.FlushPending();
    // The flush starts both objects and brings up "pending". Those calls are dropped so that the
    // comparison holds just the ones made by AddComponent.
    Calls().clear();

    // Both objects are now started and in the space, so AddComponent makes the calls itself. The
    // suspended one leaves out Load and Init, the same calls the ordinary passes leave out.
    live->AddComponent(new Recorder("live"));
    sleeping->AddComponent(new Recorder("sleeping"));
    EXPECT_EQ(Calls(), (Strings{"live Load", "live Init", "live PostLoad", "live Start", "sleeping PostLoad",
                                "sleeping Start"}));
}

TEST_F(GameObjectLifecycle, DestroyGameObjectEventFlagsTheSubtreeAfterInit)
{
    GameObject parent("Parent");
    GameObject child("Child");
    GameObject sibling("Sibling");
    parent.AddChild(&child);
    parent.AddChild(&sibling);
    // Nothing listens yet: the object connects to this event in its Init, so the event has no
    // effect before then.
    EventSystem::Send(&parent, new NamedEvent("DestroyGameObject"));
    EXPECT_FALSE(parent.IsDestroyed());
    // Initialises the parent alone. The child stays unconnected, which is why an event sent to it
    // directly does nothing.
    parent.Init();
    EXPECT_TRUE(parent.IsListeningTo("DestroyGameObject"));
    EventSystem::Send(&child, new NamedEvent("DestroyGameObject"));
    EXPECT_FALSE(child.IsDestroyed());
    // The parent's handler flags everything below it, so both children end up flagged though
    // neither listens for the event itself.
    EventSystem::Send(&parent, new NamedEvent("DestroyGameObject"));
    EXPECT_TRUE(parent.IsDestroyed());
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_TRUE(sibling.IsDestroyed());
}

TEST_F(GameObjectHierarchy, DestroyFlagsOnlyTheSubtree)
{
    // Root has the children A and B, and B has C. Destroying B must reach down to C, but neither
    // up to Root nor across to A.
    GameObject root("Root"), a("A"), b("B"), c("C");
    root.AddChild(&a);
    root.AddChild(&b);
    b.AddChild(&c);
    b.Destroy();
    EXPECT_FALSE(root.IsDestroyed());
    EXPECT_FALSE(a.IsDestroyed());
    EXPECT_TRUE(b.IsDestroyed());
    EXPECT_TRUE(c.IsDestroyed());
    // Flagged objects stay in their parent's list until deleted.
    EXPECT_EQ(Names(root.GetChildren()), (Strings{"A", "B"}));
}

TEST_F(GameObjectHierarchy, DeletionUnlinksButNeverDeletesRelatives)
{
    GameObject* parent = new GameObject("Parent");
    GameObject* first = new GameObject("First");
    GameObject* second = new GameObject("Second");
    parent->AddChild(first);
    parent->AddChild(second);
    // A deleted child takes itself out of its parent's list, so the parent is not left with a
    // dangling pointer.
    delete first;
    EXPECT_EQ(Names(parent->GetChildren()), (Strings{"Second"}));
    // The other direction: deleting the parent clears the link in the remaining child, which lives
    // on and has to be deleted separately.
    delete parent;
    EXPECT_EQ(second->GetParentObject(), nullptr);
    delete second;
}

TEST_F(GameObjectHierarchy, AddChildMovesIgnoresRepeatsAndRefusesLoops)
{
    // All on the stack and linked to each other in the end. That works in whatever order they are
    // destroyed, because a destructor unlinks its relatives and does not delete them.
    GameObject one("One"), two("Two"), kid("Kid"), grandkid("Grandkid");
    one.AddChild(&kid);
    one.AddChild(&kid);
    one.AddChild(nullptr);
    EXPECT_EQ(Names(one.GetChildren()), (Strings{"Kid"}));
    // An object has at most one parent, so adding it elsewhere also removes it from the old list.
    two.AddChild(&kid);
    EXPECT_TRUE(one.GetChildren().empty());
    EXPECT_EQ(kid.GetParentObject(), &two);

    kid.AddChild(&grandkid);
    LogCapture capture(3);
    // Kid is under Two and Grandkid under Kid, so linking Two below Grandkid would close a ring
    // that a walk over the tree could never leave. Adding an object to itself is the shortest such
    // ring and is refused as well. Both attempts must leave the existing links as they were.
    grandkid.AddChild(&two);
    grandkid.AddChild(&grandkid);
    EXPECT_TRUE(grandkid.GetChildren().empty());
    EXPECT_EQ(two.GetParentObject(), nullptr);
    EXPECT_NE(capture.Text().find("Cannot make \"Two\" a child of its own descendant \"Grandkid\"."),
              std::string::npos);

    // A child takes its new parent's suspended flag.
    one.suspended = true;
    one.AddChild(&kid);
    EXPECT_TRUE(kid.suspended);
}

TEST_F(GameObjectHierarchy, DetachChildUnlinksOnlyOwnChildren)
{
    GameObject parent("Parent"), kid("Kid"), other("Other");
    parent.AddChild(&kid);
    // Neither an object that is no child of this parent nor null has any effect; the list is
    // unchanged afterwards.
    parent.DetachChild(&other);
    parent.DetachChild(nullptr);
    EXPECT_EQ(parent.GetChildren().size(), 1u);
    parent.DetachChild(&kid);
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(kid.GetParentObject(), nullptr);
}

TEST_F(GameObjectHierarchy, ChildrenKeepTheirPlaceInTheWorld)
{
    GameObject parent("Parent"), kid("Kid"), bare("Bare");
    // The arguments are translation, scale, rotation in radians and depth. This parent is turned
    // by a quarter and scaled by two, so a mistake in the order of the inverse steps would show in
    // the child's local values.
    parent.AddComponent(new Transform({5.0f, 5.0f}, {2.0f, 2.0f}, 1.5707964f, 3.0f));
    Transform* transform = new Transform({5.0f, 7.0f}, {4.0f, 1.0f}, 2.0f, 1.0f);
    kid.AddComponent(transform);

    parent.AddChild(&kid);
    // The child lies (0, 2) away from the parent. Turning that back by a quarter gives (2, 0), and
    // dividing by the scale of 2 gives (1, 0). The rotation is the difference of the two angles,
    // the scale the quotient (4/2, 1/2), and the depth 1 - 3 = -2. The tolerance is there because
    // the quarter turn is not exact in floating point.
    EXPECT_NEAR(transform->localTranslation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(transform->localTranslation.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(transform->localRotation, 2.0f - 1.5707964f);
    EXPECT_EQ(transform->localScale, glm::vec2(2.0f, 0.5f));
    EXPECT_FLOAT_EQ(transform->localZPos, -2.0f);
    EXPECT_TRUE(transform->dirty);
    // The world position is what linking must preserve; just the local values are worked out anew.
    EXPECT_EQ(transform->translation, glm::vec2(5.0f, 7.0f));

    // Out of the parent, or under one without a transform, local values are world values.
    parent.DetachChild(&kid);
    EXPECT_EQ(transform->localTranslation, glm::vec2(5.0f, 7.0f));
    EXPECT_EQ(transform->localRotation, 2.0f);
    EXPECT_EQ(transform->localScale, glm::vec2(4.0f, 1.0f));
    EXPECT_EQ(transform->localZPos, 1.0f);
    // Makes the local values relative once more, so that the move to Bare has something to turn
    // back. Otherwise they would already equal the world values and the check would prove nothing.
    parent.AddChild(&kid);
    bare.AddChild(&kid);
    EXPECT_EQ(transform->localTranslation, glm::vec2(5.0f, 7.0f));
    EXPECT_EQ(transform->localZPos, 1.0f);
}

TEST_F(GameObjectHierarchy, AChildAddedInASpaceJoinsItsObjects)
{
    ObjectSpace space("Space");
    GameObject* parent = new GameObject("Parent");
    space.AddObject(parent);
    space.objectManager.FlushPending();
    // Cleared so that the check below can tell that AddChild set it again.
    space.depthOrderDirty = false;
    // The parent joined earlier and is not changed by this assignment, so the flag that the
    // newcomers show comes from the space.
    space.suspended = true;

    GameObject* kid = new GameObject("Kid");
    // Linked while Kid is still outside the space, so adding Kid has to bring in the whole subtree
    // and not just the object passed to AddChild.
    kid->AddChild(new GameObject("Grandkid"));
    parent->AddChild(kid);
    EXPECT_TRUE(space.depthOrderDirty);
    EXPECT_TRUE(kid->suspended);
    EXPECT_TRUE(kid->GetChildren()[0]->suspended);
    // The member named parent points to the space for children too. The link to the parent object
    // is a separate one, read through GetParentObject.
    EXPECT_EQ(kid->parent, &space);
    EXPECT_EQ(kid->GetChildren()[0]->parent, &space);
    EXPECT_EQ(ObjectSpace::Of(kid), &space);
    space.objectManager.FlushPending();
    // Without transforms all are at depth 0, and a newcomer goes in front of its equals.
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Grandkid", "Kid", "Parent"}));
}

TEST_F(GameObjectHierarchy, RemoveComponentShutsDownUnloadsAndDeletes)
{
    GameObject object("Object");
    Recorder* a = new Recorder("A");
    Recorder* b = new Recorder("B");
    object.AddComponent(a);
    object.AddComponent(b);
    // Belongs to no object and lives on the stack, so trying to remove it must neither call it nor
    // delete it.
    Recorder stranger("Stranger");
    object.RemoveComponent(&stranger);
    object.RemoveComponent(nullptr);
    // Copied beforehand, because the component is gone once RemoveComponent returns. Looking the
    // identifier up afterwards proves the deletion without touching the freed pointer.
    const std::string id = a->GetId();
    object.RemoveComponent(a);
    EXPECT_EQ(Calls(), (Strings{"A Shutdown", "A Unload"}));
    EXPECT_EQ(object.GetComponentList(), (std::vector<Component*>{b}));
    EXPECT_EQ(HalvernObject::FindById(id), nullptr);
}

namespace
{
// Removes a component of its object when the object gets "Drop".
struct Dropper : HalvernObject
{
    // Keeps references to the object and to the caller's pointer variable, so both must outlive
    // the Dropper. The pointer is read when the event arrives, not when the Dropper is made.
    Dropper(GameObject& object, Component*& victim) : HalvernObject("Dropper"), object(object), victim(victim)
    {
        EventSystem::Connect(&object, this, "Drop", &Dropper::OnDrop);
    }
    void OnDrop(const NamedEvent*) { object.RemoveComponent(victim); }
    GameObject& object;
    Component*& victim;
};
} // namespace

// A removal during a pass (from the component's own call, another's, or an event handler
// reached from one) stops its calls at once and finishes once the pass is over; every
// other component is visited exactly once.
TEST_F(GameObjectLifecycle, ComponentsRemovedDuringAPassGetNoFurtherCallsAndTheOthersOneEach)
{
    // The indices count the recorders in attach order, 0 being A. The hook of the remover takes
    // out the victims, in the order listed, when it is called for the given stage. With byEvent
    // the removal goes through the Dropper, which knows the first victim alone, so those cases
    // name just one.
    struct Case
    {
        const char* what;
        std::string stage;
        int remover;
        std::vector<int> victims;
        bool byEvent;
        Strings calls;
        int count = 3;
    };
    // Take "itself, then the third": A removes itself and C from its Update. A gets no PostUpdate
    // and C no Update, B and D still get one pair each, and only then are A and C shut down and
    // unloaded, in the order of removal. Were A erased at once, B would slide into its slot and a
    // pass counting by index would step over it.
    const Case cases[] = {
        {"itself in Update",
         "Update",
         1,
         {1},
         false,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "C Update 1.000000",
          "C PostUpdate 1.000000", "B Shutdown", "B Unload"}},
        {"an earlier one",
         "Update",
         1,
         {0},
         false,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "B PostUpdate 1.000000",
          "C Update 1.000000", "C PostUpdate 1.000000", "A Shutdown", "A Unload"}},
        {"a later one",
         "Update",
         0,
         {2},
         false,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "B PostUpdate 1.000000", "C Shutdown",
          "C Unload"}},
        {"itself through an event handler",
         "Update",
         1,
         {1},
         true,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "C Update 1.000000",
          "C PostUpdate 1.000000", "B Shutdown", "B Unload"}},
        {"an earlier one through an event handler",
         "Update",
         2,
         {0},
         true,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "B PostUpdate 1.000000",
          "C Update 1.000000", "C PostUpdate 1.000000", "A Shutdown", "A Unload"}},
        {"itself in Load",
         "Load",
         0,
         {0},
         false,
         {"A Load", "B Load", "B PostLoad", "C Load", "C PostLoad", "A Shutdown", "A Unload"}},
        {"itself in Draw", "Draw", 0, {0}, false, {"A Draw", "B Draw", "C Draw", "A Shutdown", "A Unload"}},
        {"itself, then the third",
         "Update",
         0,
         {0, 2},
         false,
         {"A Update 1.000000", "B Update 1.000000", "B PostUpdate 1.000000", "D Update 1.000000",
          "D PostUpdate 1.000000", "A Shutdown", "A Unload", "C Shutdown", "C Unload"},
         4},
        {"the two before it",
         "Update",
         2,
         {0, 1},
         false,
         {"A Update 1.000000", "A PostUpdate 1.000000", "B Update 1.000000", "B PostUpdate 1.000000",
          "C Update 1.000000", "C PostUpdate 1.000000", "D Update 1.000000", "D PostUpdate 1.000000", "A Shutdown",
          "A Unload", "B Shutdown", "B Unload"},
         4},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Calls().clear();
        GameObject object("Object");
        std::vector<Recorder*> recorders;
        for (int i = 0; i < test.count; ++i)
        {
            recorders.push_back(new Recorder(std::string(1, static_cast<char>('A' + i))));
            object.AddComponent(recorders.back());
        }
        Component* victim = recorders[test.victims[0]];
        // The identifiers are taken now, since the victims no longer exist when the pass is over.
        std::vector<std::string> victimIds;
        for (int index : test.victims)
            victimIds.push_back(recorders[index]->GetId());
        Dropper dropper(object, victim);
        // Does nothing for other stages, as the hook is also called for PostUpdate, Shutdown and
        // the rest.
        recorders[test.remover]->hook = [&](Recorder&, const std::string& stage) {
            if (stage != test.stage)
                return;
            if (test.byEvent)
                EventSystem::Send(&object, new NamedEvent("Drop"));
            else
                for (int index : test.victims)
                    object.RemoveComponent(recorders[index]);
        };
        if (test.stage == "Load")
            object.Load();
        else if (test.stage == "Draw")
            object.Draw();
        else
            object.Update(1.0f);
        // The list already ends with Shutdown and Unload of the victims, so a removal is completed
        // before the pass returns to its caller, not in the next one.
        EXPECT_EQ(Calls(), test.calls);
        EXPECT_EQ(object.GetComponentList().size(), recorders.size() - test.victims.size());
        for (const std::string& victimId : victimIds)
            EXPECT_EQ(HalvernObject::FindById(victimId), nullptr) << "deleted once the pass is over";
        // The hooks refer to local variables that are destroyed before the object is, so none may
        // be left to run by then. The cast holds because nothing but Recorders was attached.
        for (Component* left : object.GetComponentList())
            static_cast<Recorder*>(left)->hook = nullptr;
    }
}

namespace
{
// A recorder that also logs the "Ping" events sent to its object, and runs its hook there.
class Hearer : public Recorder
{
public:
    explicit Hearer(const std::string& label) : Recorder(label) {}
    // Connecting needs the owner, so the component must be attached before Init runs. Listeners
    // are connected in the order of their Init calls, which puts A ahead of B and B ahead of C in
    // the test below.
    void Init() override
    {
        Recorder::Init();
        EventSystem::Connect(GetOwner(), this, "Ping", &Hearer::OnPing);
    }
    // Logs first and then runs the hook, so a removal made by the hook shows up after the entry of
    // the listener that caused it. Passing "Ping" as the stage lets one hook serve both this
    // handler and the ordinary calls.
    void OnPing(const NamedEvent*)
    {
        Calls().push_back(label + " hears Ping");
        if (hook)
            hook(*this, "Ping");
    }
};
} // namespace

// A removed component hears nothing from the removal on, though it is deleted only once
// the pass is over: neither an event sent later in the pass nor the rest of the delivery
// that removed it; the other listeners hear each event once.
TEST_F(GameObjectLifecycle, RemovedComponentsHearNoFurtherEvents)
{
    // Both variants must give the same sequence. When A removes B in the handler, the delivery is
    // already under way, and C still has to hear the event although the listener before it has
    // gone. B gets no Update either, and its Shutdown and Unload follow at the end of the pass.
    const Strings heard = {"A Update 1.000000", "A hears Ping",          "C hears Ping", "A PostUpdate 1.000000",
                           "C Update 1.000000", "C PostUpdate 1.000000", "B Shutdown",   "B Unload"};
    // Where A removes B: in its Update, before it sends "Ping" to the object, or in its
    // own handler of that "Ping", connected before B's.
    for (const std::string removeAt : {"Update", "Ping"})
    {
        SCOPED_TRACE(removeAt);
        Calls().clear();
        ObjectSpace space("Space");
        GameObject* object = new GameObject("Object");
        Hearer* hearers[] = {new Hearer("A"), new Hearer("B"), new Hearer("C")};
        for (Hearer* hearer : hearers)
            object->AddComponent(hearer);
        space.AddObject(object);
        space.objectManager.FlushPending();
        Calls().clear();
        // The removal stands before the sending, so with "Update" B is gone by the time the event
        // goes out. Sending calls A's handler, which enters this hook again with "Ping"; the
        // second condition is false then, so no further event is sent.
        hearers[0]->hook = [&](Recorder&, const std::string& stage) {
            if (stage == removeAt)
                object->RemoveComponent(hearers[1]);
            if (stage == "Update")
                EventSystem::Send(object, new NamedEvent("Ping"));
        };
        object->Update(1.0f);
        EXPECT_EQ(Calls(), heard);
        hearers[0]->hook = nullptr;
    }
}

// A component attached to a started object is brought up at once; removing itself from
// one of those calls ends them, and it is shut down and deleted only after the last.
TEST_F(GameObjectLifecycle, AComponentRemovedWhileBroughtUpGetsNoFurtherCalls)
{
    // When brought up at once, a component gets Load, Init, PostLoad and Start in this order. Each
    // row stops one call later than the row before it, and Shutdown and Unload follow in all of
    // them, even when only Load was made.
    const std::pair<std::string, Strings> cases[] = {
        {"Load", {"N Load", "N Shutdown", "N Unload"}},
        {"Init", {"N Load", "N Init", "N Shutdown", "N Unload"}},
        {"PostLoad", {"N Load", "N Init", "N PostLoad", "N Shutdown", "N Unload"}},
        {"Start", {"N Load", "N Init", "N PostLoad", "N Start", "N Shutdown", "N Unload"}},
    };
    ObjectSpace space("Space");
    GameObject* object = new GameObject("Object");
    space.AddObject(object);
    space.objectManager.FlushPending();
    for (const auto& [stage, calls] : cases)
    {
        SCOPED_TRACE(stage);
        Calls().clear();
        Recorder* newcomer = new Recorder("N");
        // C++17 does not let a lambda capture a structured binding directly, hence the copy under
        // the same name.
        newcomer->hook = [&, stage = stage](Recorder& self, const std::string& at) {
            if (at == stage)
                object->RemoveComponent(&self);
        };
        object->AddComponent(newcomer);
        // The newcomer is deleted by the time AddComponent returns, so its pointer must not be
        // used from here on; the checks look only at the recorded calls and the list.
        EXPECT_EQ(Calls(), calls);
        EXPECT_TRUE(object->GetComponentList().empty());
    }
}

TEST_F(GameObjectCopy, DeepCopiesWithNewIdentifiers)
{
    RegisterTestComponents();
    LogCapture capture(3);
    GameObject* source = new GameObject("Card");
    source->Deserialize(ParseJson(R"({"Components": {"Probe": {"count": 9}, "Recorder": {"label": "r"}},
        "Children": {"Face": {"Components": {"Probe": {"text": "face"}}, "Children": {"Gem": {}}}, "Back": {}}})"));
    // Gives the source an archetype name, which the copy is expected to carry over.
    Archetypes::GetInstance()->SetArchetype("Card", source);
    GameObject holder("Holder");
    // The source gets a parent here, and below it is started, suspended and flagged as destroyed.
    // Each of these states differs from that of a new object, so the checks after the copy can
    // tell what is carried over and what is reset.
    holder.AddChild(source);
    source->Init();
    Calls().clear();
    source->suspended = true;
    source->Destroy();

    // The name, the archetype name and the destroyed flag come along. The identifier is new, and
    // the started state, the suspended flag, the listeners and the links to a space and a parent
    // object are not taken over.
    GameObject* copy = new GameObject(*source);
    EXPECT_EQ(copy->GetName(), "Card");
    EXPECT_NE(copy->GetId(), source->GetId());
    EXPECT_EQ(copy->GetArchetypeName(), "Card");
    EXPECT_TRUE(copy->IsDestroyed());
    EXPECT_FALSE(copy->IsStarted());
    EXPECT_FALSE(copy->suspended);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_TRUE(copy->listenedEvents.empty());
    EXPECT_EQ(copy->GetParentObject(), nullptr);
    EXPECT_EQ(Names(holder.GetChildren()), (Strings{"Card"}));

    ASSERT_EQ(copy->GetComponentList().size(), 2u);
    Probe* probe = copy->GetComponent<Probe>();
    EXPECT_NE(probe, source->GetComponent<Probe>());
    EXPECT_NE(probe->GetId(), source->GetComponent<Probe>()->GetId());
    EXPECT_EQ(probe->GetOwner(), copy);
    EXPECT_EQ(probe->count, 9);
    // Changing the copy and finding 9 still in the source shows that the two Probes share no
    // value.
    probe->count = 10;
    EXPECT_EQ(source->GetComponent<Probe>()->count, 9);
    EXPECT_EQ(copy->GetComponent<Recorder>()->label, "r");

    EXPECT_EQ(Names(copy->GetChildren()), (Strings{"Face", "Back"}));
    GameObject* face = copy->GetChildren()[0];
    EXPECT_NE(face, source->GetChildren()[0]);
    EXPECT_EQ(face->GetParentObject(), copy);
    EXPECT_EQ(face->GetComponent<Probe>()->text, "face");
    EXPECT_EQ(Names(face->GetChildren()), (Strings{"Gem"}));
    EXPECT_EQ(Names(source->GetChildren()), (Strings{"Face", "Back"}));
    // Copying makes no lifecycle calls; the copy has to go through its own Load and Init.
    EXPECT_TRUE(Calls().empty());

    // The source is taken out of the holder and not deleted by hand, as it is registered as an
    // archetype; the test itself frees only the copy.
    holder.DetachChild(source);
    GameObject::DeleteTree(copy);
    Archetypes::GetInstance()->Shutdown();
}

TEST_F(ComponentLookup, ByClassAndBaseClass)
{
    GameObject object("Object");
    object.AddComponent(new CircleCollider({0.0f, 0.0f}, 1.0f));
    // A lookup accepts any class derived from the one asked for, so a circle answers for Collider
    // and for Component, but not for its sibling RectCollider.
    EXPECT_NE(object.GetComponent<Collider>(), nullptr);
    EXPECT_NE(object.GetComponent<Component>(), nullptr);
    EXPECT_EQ(object.GetComponent<RectCollider>(), nullptr);

    GameObject two("Two");
    Probe* first = new Probe();
    SubProbe* second = new SubProbe();
    two.AddComponent(new Recorder("r"));
    two.AddComponent(first);
    two.AddComponent(second);
    // Probe matches both components, and the one attached first wins. Asking for SubProbe skips
    // the plain Probe in front of it.
    EXPECT_EQ(two.GetComponent<Probe>(), first);
    EXPECT_EQ(two.GetComponent<SubProbe>(), second);
    EXPECT_EQ(two.GetComponents<Probe>(), (std::vector<Probe*>{first, second}));
    EXPECT_EQ(two.GetComponents<Component>().size(), 3u);
    EXPECT_TRUE(two.GetComponents<Transform>().empty());
    EXPECT_EQ(two.RequireComponent<Probe>(), first);
}

// The transform, collider and reactive are kept rather than searched for:
// through additions, removals and a copy, each lookup gives the first of its
// class in attach order, as the search over the list does.
TEST_F(ComponentLookup, KeptLookupsFollowAdditionsRemovalsAndCopies)
{
    GameObject object("Object");
    // GetComponents collects its matches in attach order, so its first entry, or null when there
    // is none, is the value the kept lookup has to agree with.
    const auto expectTheFirstOfEach = [](const GameObject& o, const char* step) {
        SCOPED_TRACE(step);
        const auto first = [](const auto& all) { return all.empty() ? nullptr : all.front(); };
        EXPECT_EQ(o.GetComponent<Transform>(), first(o.GetComponents<Transform>()));
        EXPECT_EQ(o.GetComponent<Collider>(), first(o.GetComponents<Collider>()));
        EXPECT_EQ(o.GetComponent<Reactive>(), first(o.GetComponents<Reactive>()));
    };
    expectTheFirstOfEach(object, "none");
    auto* circle = new CircleCollider({0.0f, 0.0f}, 1.0f);
    auto* transform = new Transform();
    object.AddComponent(new Probe());
    object.AddComponent(circle);
    object.AddComponent(transform);
    // A second collider and a second transform stand behind the first ones, so that removing the
    // first leaves a successor that the lookup must change over to.
    object.AddComponent(new RectCollider({0.0f, 0.0f}, {1.0f, 1.0f}));
    object.AddComponent(new Transform());
    object.AddComponent(new Reactive());
    expectTheFirstOfEach(object, "two of each but the reactive");
    EXPECT_EQ(object.GetComponent<Collider>(), circle);
    EXPECT_EQ(object.GetComponent<Transform>(), transform);

    std::unique_ptr<GameObject> copy(new GameObject(object));
    // The copy must find components of its own. A kept pointer taken over from the source would
    // fail here and in the next check.
    expectTheFirstOfEach(*copy, "the copy");
    EXPECT_NE(copy->GetComponent<Transform>(), transform);

    object.RemoveComponent(circle);
    object.RemoveComponent(transform);
    expectTheFirstOfEach(object, "the first ones removed");
    // The RectCollider has taken the place of the removed circle. Without this check, a null from
    // both the lookup and the search would pass unnoticed.
    EXPECT_NE(object.GetComponent<Collider>(), nullptr);
    object.RemoveComponent(object.GetComponent<Reactive>());
    object.RemoveComponent(object.GetComponent<Collider>());
    object.RemoveComponent(object.GetComponent<Transform>());
    expectTheFirstOfEach(object, "all removed");
    EXPECT_EQ(object.GetComponent<Transform>(), nullptr);
}

// The owner follows the parent link wherever it is set: another object,
// nothing, or something that is not a game object.
TEST_F(ComponentLookup, TheOwnerFollowsTheParentLink)
{
    GameObject a("A"), b("B");
    Probe probe;
    Recorder other("r");
    // The steps run in order on one Probe, so an owner left over from the step before would show:
    // the last one follows "a again" and must give null, as its link is a component and not a game
    // object.
    const struct
    {
        const char* step;
        HalvernObject* link;
        GameObject* owner;
    } steps[] = {
        {"a", &a, &a}, {"b", &b, &b}, {"none", nullptr, nullptr}, {"a again", &a, &a}, {"a component", &other, nullptr},
    };
    for (const auto& step : steps)
    {
        probe.parent = step.link;
        EXPECT_EQ(probe.GetOwner(), step.owner) << step.step;
    }
    probe.parent = nullptr;
}

TEST_F(ComponentLookup, RequireComponentNamesTheMissingClass)
{
    GameObject object("Object");
    object.AddComponent(new Probe());
    EXPECT_EQ(ThrownText([&] { object.RequireComponent<Transform>(); }),
              "RequireComponent called, component of type\nclass Halvern::Transform\nnot found");
    // The object does have a Probe, but a base class does not stand in for the derived class asked
    // for.
    EXPECT_EQ(ThrownText([&] { object.RequireComponent<SubProbe>(); }),
              "RequireComponent called, component of type\nclass Halvern::Testing::SubProbe\nnot found");
}

TEST_F(ComponentLookup, AlongTheHierarchy)
{
    // P holds a Probe; A two, B one and B's child C one.
    GameObject p("P"), a("A"), b("B"), c("C"), empty("Empty");
    Probe* pProbe = new Probe();
    Probe* a1 = new Probe();
    Probe* a2 = new Probe();
    Probe* bProbe = new Probe();
    Probe* cProbe = new Probe();
    p.AddComponent(pProbe);
    a.AddComponent(a1);
    a.AddComponent(a2);
    b.AddComponent(bProbe);
    c.AddComponent(cProbe);
    p.AddChild(&a);
    p.AddChild(&b);
    b.AddChild(&c);
    b.AddChild(&empty);

    // An object contributes at most one component, its first, so a2 is missing. The order is
    // parent before child and sibling after sibling: A, B, then C. Passing true puts the object's
    // own component in front.
    EXPECT_EQ(p.GetComponentsInChildren<Probe>(false), (std::vector<Probe*>{a1, bProbe, cProbe}));
    EXPECT_EQ(p.GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{pProbe, a1, bProbe, cProbe}));
    // The single lookups start below or above the object and leave out its own component: P finds
    // a1 and not pProbe, and C, which has nothing below it, finds null.
    EXPECT_EQ(p.GetComponentInChildren<Probe>(), a1);
    EXPECT_EQ(b.GetComponentInChildren<Probe>(), cProbe);
    EXPECT_EQ(c.GetComponentInChildren<Probe>(), nullptr);
    // Empty has no Probe and C has one, yet both get the one of B. P is the root, so its lookup
    // ends with null in spite of its own Probe.
    EXPECT_EQ(empty.GetComponentInParent<Probe>(), bProbe);
    EXPECT_EQ(c.GetComponentInParent<Probe>(), bProbe);
    EXPECT_EQ(p.GetComponentInParent<Probe>(), nullptr);
    EXPECT_EQ(c.GetComponentInParent<SubProbe>(), nullptr);

    // Deeper hits are found through children without one of their own.
    GameObject top("Top"), middle("Middle"), bottom("Bottom");
    SubProbe* deep = new SubProbe();
    bottom.AddComponent(deep);
    top.AddChild(&middle);
    middle.AddChild(&bottom);
    EXPECT_EQ(top.GetComponentInChildren<Probe>(), deep);
    // No object above Bottom has a Probe yet, and its own does not count. Once Top gets one, the
    // search has to go past Middle to reach it.
    EXPECT_EQ(bottom.GetComponentInParent<Probe>(), nullptr);
    top.AddComponent(new Probe());
    EXPECT_EQ(bottom.GetComponentInParent<Probe>(), top.GetComponent<Probe>());
}

TEST_F(GameObjectEditor, OneSectionPerComponentOnlyWithAContext)
{
    GameObject object("Object");
    object.AddComponent(new Recorder("first"));
    object.AddComponent(new Recorder("second"));
    // Without an ImGui context this must return without drawing, and so without a call to a
    // component.
    object.DrawEditor();
    EXPECT_TRUE(Calls().empty());

    {
        ImGuiFrames imgui;
        for (int frame = 0; frame < 2; ++frame)
        {
            imgui.Frame([&] {
                // Sections share the class name as label, so each has an identity of its own:
                // opening the second one shows only the second component.
                ImGui::PushID(1);
                // Marks the section as open in ImGui's storage in place of a click. The identifier
                // is made from the pushed 1 and the label, so it matches just if DrawEditor pushes
                // the component's index in the same way; index 1 is the second component.
                ImGui::GetStateStorage()->SetInt(ImGui::GetID("Recorder"), 1);
                ImGui::PopID();
                object.DrawEditor();
            });
        }
    }
    // One entry for each of the two frames, both from the open section. The first component's
    // section stays closed and draws nothing.
    EXPECT_EQ(Calls(), (Strings{"second DrawEditor", "second DrawEditor"}));
}
