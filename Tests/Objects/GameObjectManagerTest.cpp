/*
 * Checks how a space's object manager takes objects from a pending queue into a depth-ordered
 * active list and drives them from there. AddObject only queues, FlushPending starts the objects
 * and makes them active, the update, draw, collision and picking passes work on the active list,
 * and RemoveDestroyed takes out what Destroy has flagged. Recorder components append each stage
 * they go through to a log shared through Calls(), so the tests compare the order of whole runs
 * and clear the log before the part that matters.
 */
#include "GameObjectManager.h"
#include "CircleCollider.h"
#include "DataFiles.h"
#include "ObjectSpace.h"
#include "RectCollider.h"
#include "TestComponents.h"
#include "Transform.h"

#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
using Strings = std::vector<std::string>;

class GameObjectManagerTest : public ObjectsTest
{};

// An object with a transform at a depth and a recorder labelled with its name.
GameObject* MakeObject(const std::string& name, float z, glm::vec2 at = {0.0f, 0.0f}, glm::vec2 size = {1.0f, 1.0f})
{
    GameObject* object = new GameObject(name);
    object->AddComponent(new Transform(at, size, 0.0f, z));
    // The recorder logs "<name> <stage>", which lets one shared log show which object was called
    // and when.
    object->AddComponent(new Recorder(name));
    return object;
}

// Gives the names in list order, so a comparison also checks the sorting.
Strings Names(const std::vector<GameObject*>& objects)
{
    Strings names;
    for (const GameObject* object : objects)
        names.push_back(object->GetName());
    return names;
}

// The calls of one stage, in order.
Strings CallsOf(const std::string& stage)
{
    // Keeps calls that end in the stage with a space before it, and returns the label. For "Load",
    // "A Load" gives "A", while "A PostLoad" also ends in "Load" but has a 't' before it and is
    // left out. The size check comes first so that the index of that space is valid. Calls that
    // end in a time, such as updates, never match a bare stage name.
    Strings found;
    for (const std::string& call : Calls())
        if (call.size() > stage.size() && call.compare(call.size() - stage.size(), stage.size(), stage) == 0 &&
            call[call.size() - stage.size() - 1] == ' ')
            found.push_back(call.substr(0, call.size() - stage.size() - 1));
    return found;
}
} // namespace

TEST_F(GameObjectManagerTest, FlushInsertsByDescendingDepthNewcomersFirst)
{
    ObjectSpace space("Space");
    GameObjectManager& manager = space.objectManager;
    EXPECT_EQ(manager.parent, &space);
    space.AddObject(MakeObject("A", 1.0f));
    space.AddObject(MakeObject("B", 3.0f));
    space.AddObject(MakeObject("C", 1.0f));
    // Adding only queues: nothing is active before the flush.
    EXPECT_TRUE(manager.GetActiveObjects().empty());
    manager.FlushPending();
    // Traced by insertion: A gives [A], B at 3 goes in front, and C at 1 goes before the equal A
    // but behind B.
    EXPECT_EQ(Names(manager.GetActiveObjects()), (Strings{"B", "C", "A"}));
    // Loaded and initialised in pending order.
    EXPECT_EQ(Calls(), (Strings{"A Load", "A PostLoad", "A Init", "A Start", "B Load", "B PostLoad", "B Init",
                                "B Start", "C Load", "C PostLoad", "C Init", "C Start"}));

    space.AddObject(MakeObject("D", 1.0f));
    space.AddObject(MakeObject("E", 5.0f));
    space.AddObject(MakeObject("F", -1.0f));
    GameObject* bare = new GameObject("Bare");
    space.AddObject(bare);
    manager.FlushPending();
    // D goes before C and A of equal depth, E at 5 leads, F at -1 ends the list, and Bare, which
    // has no transform, counts as depth 0 and lands just before F.
    EXPECT_EQ(Names(manager.GetActiveObjects()), (Strings{"E", "B", "D", "C", "A", "Bare", "F"}));
    EXPECT_EQ(bare->parent, &space);
    EXPECT_TRUE(bare->IsStarted());
}

TEST_F(GameObjectManagerTest, AddObjectQueuesWholeTreesOnceParentFirst)
{
    ObjectSpace space("Space");
    // The flush passes this flag on to the objects it takes in.
    space.suspended = true;
    GameObject* root = MakeObject("Root", 0.0f);
    GameObject* kid = MakeObject("Kid", 0.0f);
    root->AddChild(kid);
    kid->AddChild(MakeObject("Grandkid", 0.0f));
    root->AddChild(MakeObject("Second", 0.0f));
    space.AddObject(root);
    // The tree is already queued through its root, so adding the root again or its child changes
    // nothing, and null is ignored.
    space.AddObject(root);
    space.AddObject(kid);
    space.AddObject(nullptr);
    space.objectManager.AddObject(nullptr);
    space.objectManager.FlushPending();
    // Pending order Root, Kid, Grandkid, Second; each in front of the equal depths before it.
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Second", "Grandkid", "Kid", "Root"}));
    EXPECT_EQ(CallsOf("Start"), (Strings{"Root", "Kid", "Grandkid", "Second"}));
    for (GameObject* object : space.objectManager.GetActiveObjects())
    {
        EXPECT_EQ(object->parent, &space);
        EXPECT_TRUE(object->suspended);
    }
    // In a suspended space the objects are started without a Load call.
    EXPECT_TRUE(CallsOf("Load").empty());
    // An object that is already active is not queued a second time either.
    space.AddObject(kid);
    space.objectManager.FlushPending();
    EXPECT_EQ(space.objectManager.GetActiveObjects().size(), 4u);
}

TEST_F(GameObjectManagerTest, SpawnsDuringStartUpJoinTheSameFlushAtTheEnd)
{
    ObjectSpace space("Space");
    GameObject* spawner = MakeObject("Spawner", 1.0f);
    // Adds an object while the flush is still working through the queue, so the queue grows during
    // the walk.
    spawner->GetComponent<Recorder>()->hook = [&space](Recorder&, const std::string& stage) {
        if (stage == "Init")
            space.AddObject(MakeObject("Spawned", 100.0f));
    };
    space.AddObject(MakeObject("Low", 0.0f));
    space.AddObject(spawner);
    space.AddObject(MakeObject("High", 2.0f));
    space.objectManager.FlushPending();
    // Spawned joins at the end in spite of its depth of 100: objects added during the flush are
    // not placed by depth.
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"High", "Spawner", "Low", "Spawned"}));
    EXPECT_EQ(CallsOf("Start"), (Strings{"Low", "Spawner", "High", "Spawned"}));
    spawner->GetComponent<Recorder>()->hook = nullptr;

    // Sorting afterwards puts the late arrival where its depth belongs, in front of High at 2.
    space.objectManager.SortByDepth();
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Spawned", "High", "Spawner", "Low"}));
}

TEST_F(GameObjectManagerTest, DestroyedObjectsAreStartedThenRemovedInOrder)
{
    ObjectSpace space("Space");
    GameObjectManager& manager = space.objectManager;
    GameObject* early = MakeObject("Early", 0.0f);
    space.AddObject(MakeObject("Keep", 1.0f));
    space.AddObject(early);
    // Flagged while still pending. The flush starts it all the same, and the removal then gives it
    // the usual Shutdown and Unload.
    early->Destroy();
    manager.FlushPending();
    EXPECT_EQ(CallsOf("Start"), (Strings{"Keep", "Early"}));
    Calls().clear();
    manager.RemoveDestroyed();
    EXPECT_EQ(Calls(), (Strings{"Early Shutdown", "Early Unload"}));
    EXPECT_EQ(Names(manager.GetActiveObjects()), (Strings{"Keep"}));

    // A destroyed parent goes with its children, each as an entry of its own.
    GameObject* parent = MakeObject("Parent", 0.5f);
    parent->AddChild(MakeObject("Child", 0.25f));
    space.AddObject(parent);
    space.AddObject(MakeObject("Last", -3.0f));
    manager.FlushPending();
    // Destroying the parent flags the child too. The child has its own place in the active list,
    // so its shutdown calls follow the parent's as a separate entry.
    parent->Destroy();
    Calls().clear();
    manager.RemoveDestroyed();
    EXPECT_EQ(Calls(), (Strings{"Parent Shutdown", "Parent Unload", "Child Shutdown", "Child Unload"}));
    EXPECT_EQ(Names(manager.GetActiveObjects()), (Strings{"Keep", "Last"}));

    // A child given to an object already destroyed (as start-up code of an object
    // destroyed before it started does) goes with it, not left behind as an orphan.
    GameObject* doomed = MakeObject("Doomed", 0.5f);
    space.AddObject(doomed);
    doomed->Destroy();
    manager.FlushPending();
    doomed->AddChild(MakeObject("Late", 0.25f));
    // The child is flagged at the moment it is attached, before any flush or removal has run.
    EXPECT_TRUE(doomed->GetChildren().front()->IsDestroyed());
    manager.FlushPending();
    manager.RemoveDestroyed();
    EXPECT_EQ(Names(manager.GetActiveObjects()), (Strings{"Keep", "Last"}));
}

TEST_F(GameObjectManagerTest, PassesSkipObjectsFromTheMomentTheyAreFlagged)
{
    ObjectSpace space("Space");
    GameObjectManager& manager = space.objectManager;
    GameObject* first = MakeObject("First", 2.0f);
    GameObject* second = MakeObject("Second", 1.0f);
    space.AddObject(first);
    space.AddObject(second);
    manager.FlushPending();
    Calls().clear();
    // First has the greater depth and updates first, so Second is flagged in the middle of the
    // pass and must be skipped before its turn in that same pass.
    first->GetComponent<Recorder>()->hook = [second](Recorder&, const std::string& stage) {
        if (stage == "Update")
            second->Destroy();
    };
    manager.Update(0.5f);
    manager.FixedUpdate(0.5f);
    manager.Draw();
    manager.DebugDraw();
    // Second is still in the active list, as RemoveDestroyed has not run, yet it appears in none
    // of the passes.
    EXPECT_EQ(Calls(), (Strings{"First Update 0.500000", "First PostUpdate 0.500000", "First FixedUpdate 0.500000",
                                "First Draw", "First DebugDraw"}));
    first->GetComponent<Recorder>()->hook = nullptr;
    // The predicate accepts everything, so Second is left out by the search itself.
    const std::vector<GameObject*> found = manager.FindObjects([](GameObject*) { return true; });
    EXPECT_EQ(Names(found), (Strings{"First"}));
    EXPECT_TRUE(manager.FindObjects([](GameObject* object) { return object->GetName() == "Second"; }).empty());
}

TEST_F(GameObjectManagerTest, TheLastGameCursorIsDrawnAfterEverythingElse)
{
    ObjectSpace space("Space");
    space.AddObject(MakeObject("Back", 0.0f));
    space.AddObject(MakeObject("GameCursor", 5.0f));
    space.AddObject(MakeObject("GameCursor", 3.0f));
    space.AddObject(MakeObject("Front", -5.0f));
    space.AddObject(MakeObject("gamecursor", 4.0f));
    space.objectManager.FlushPending();
    Calls().clear();
    space.objectManager.Draw();
    // The active list is GameCursor at 5, gamecursor at 4, GameCursor at 3, Back, Front. The name
    // match is case-sensitive, so gamecursor is drawn in its normal place. Of the two exact
    // matches only one is drawn, after all the others.
    EXPECT_EQ(Calls(), (Strings{"gamecursor Draw", "Back Draw", "Front Draw", "GameCursor Draw"}));
    // The one drawn is the later in the list: the one at depth 3.
    EXPECT_EQ(space.objectManager.GetActiveObjects()[2]->GetComponent<Transform>()->zPos, 3.0f);

    // A destroyed cursor is not seen at all: the earlier one takes its place.
    space.objectManager.GetActiveObjects()[2]->Destroy();
    // Both cursors log the same label, so the remaining one is relabelled to be recognised. Its
    // object name stays "GameCursor", which is what makes it the cursor.
    space.objectManager.GetActiveObjects()[0]->GetComponent<Recorder>()->label = "Earlier";
    Calls().clear();
    space.objectManager.Draw();
    EXPECT_EQ(Calls(), (Strings{"gamecursor Draw", "Back Draw", "Front Draw", "Earlier Draw"}));
}

TEST_F(GameObjectManagerTest, CollidingOncePerPairPerFixedStepInListOrder)
{
    ObjectSpace space("Space");
    std::vector<std::string> log;
    GameObject* a = MakeObject("A", 4.0f);
    GameObject* b = MakeObject("B", 3.0f);
    GameObject* c = MakeObject("C", 2.0f);
    GameObject* d = MakeObject("D", 1.0f);
    GameObject* far = MakeObject("Far", 0.0f);
    // A and B have radius 1 and centres 1.5 apart, less than the 2 at which they would only touch,
    // so they overlap. Far, at 10, reaches nobody.
    a->AddComponent(new CircleCollider({0.0f, 0.0f}, 1.0f));
    b->AddComponent(new CircleCollider({1.5f, 0.0f}, 1.0f));
    // C overlaps everything but has no collider.
    d->AddComponent(new RectCollider({0.0f, 1.5f}, {1.0f, 1.0f}));
    far->AddComponent(new CircleCollider({10.0f, 0.0f}, 1.0f));
    for (GameObject* object : {a, b, c, d, far})
        space.AddObject(object);
    space.objectManager.FlushPending();
    // Declared after the space and the log, so the listeners are destroyed while both still exist.
    CollisionListener la(a, log), lb(b, log), lc(c, log), ld(d, log), lf(far, log);
    Calls().clear();

    space.objectManager.FixedUpdate(0.25f);
    // Each colliding pair is reported once to either side, the object earlier in the list first. C
    // has no collider and takes part in no pair, whatever its transform covers.
    EXPECT_EQ(log, (Strings{"A hit B", "B hit A", "A hit D", "D hit A"}));
    // The collision pass comes before the objects' own fixed updates.
    EXPECT_EQ(Calls().front(), "A FixedUpdate 0.250000");
    // Contacts are not remembered between checks: the same two pairs report again, bringing the
    // log from 4 entries to 8.
    space.objectManager.CheckCollisions();
    EXPECT_EQ(log.size(), 8u);

    // The earlier object's collider decides: B's circle reaches D's rectangle, not the reverse check.
    log.clear();
    // B stays in the list until a removal, but its pair with A is no longer reported.
    b->Destroy();
    space.objectManager.CheckCollisions();
    EXPECT_EQ(log, (Strings{"A hit D", "D hit A"}));
}

TEST_F(GameObjectManagerTest, PicksThroughCollidersOrTheStrictRectangle)
{
    ObjectSpace space("Space");
    // Centred on the origin with size 2 by 1, this covers x from -1 to 1 and y from -0.5 to 0.5.
    GameObject* wide = MakeObject("Wide", 1.0f, {0.0f, 0.0f}, {2.0f, 1.0f});
    // The transform is large enough to cover every point tried below, but an object with a
    // collider is picked by the collider alone, here a circle of radius 0.5 around (3, 0).
    GameObject* circle = MakeObject("Circle", 2.0f, {0.0f, 0.0f}, {10.0f, 10.0f});
    circle->AddComponent(new CircleCollider({3.0f, 0.0f}, 0.5f));
    // Its collider contains all the tested points, yet without a transform it is never picked.
    GameObject* loose = new GameObject("NoTransform");
    loose->AddComponent(new CircleCollider({0.0f, 0.0f}, 5.0f));
    GameObject* gone = MakeObject("Gone", 0.0f, {0.0f, 0.0f}, {4.0f, 4.0f});
    for (GameObject* object : {wide, circle, loose, gone})
        space.AddObject(object);
    space.objectManager.FlushPending();
    // Its rectangle contains the points near the origin, so it would show up in the results if
    // flagged objects were not skipped.
    gone->Destroy();

    const GameObjectManager& manager = space.objectManager;
    EXPECT_EQ(Names(manager.GetObjectsAtPoint({0.9f, 0.4f})), (Strings{"Wide"}));
    // The edges do not count: x = 1, y = 0.5 and x = -1 lie exactly on the border of Wide.
    EXPECT_TRUE(manager.GetObjectsAtPoint({1.0f, 0.0f}).empty());
    EXPECT_TRUE(manager.GetObjectsAtPoint({0.0f, 0.5f}).empty());
    EXPECT_TRUE(manager.GetObjectsAtPoint({-1.0f, -0.2f}).empty());
    // This point is about 0.22 from the circle's centre, well inside. The next one is exactly 0.5
    // away and misses, so the circle's border is excluded as well.
    EXPECT_EQ(Names(manager.GetObjectsAtPoint({3.2f, 0.1f})), (Strings{"Circle"}));
    EXPECT_TRUE(manager.GetObjectsAtPoint({3.5f, 0.0f}).empty());
}

// Picking runs every frame the cursor hovers: over an object without a collider it makes
// and destroys no object (no identifier, no component), which would also defeat the
// liveness shortcut of every event send.
TEST_F(GameObjectManagerTest, PickingWithoutAColliderMakesNoObject)
{
    ObjectSpace space("Space");
    space.AddObject(MakeObject("Plain", 0.0f, {0.0f, 0.0f}, {2.0f, 2.0f}));
    space.objectManager.FlushPending();
    // A temporary made and dropped while picking would raise this counter, so an equal value
    // afterwards shows that there was none.
    const std::uint64_t destroyed = HalvernObject::DestroyedCount();
    for (int i = 0; i < 3; ++i)
    {
        // Both outcomes are tried: with size 2 by 2 the first point is inside, and x = 1.5 lies
        // beyond the edge at 1.
        EXPECT_EQ(space.objectManager.GetObjectsAtPoint({0.5f, 0.5f}).size(), 1u);
        EXPECT_TRUE(space.objectManager.GetObjectsAtPoint({1.5f, 0.5f}).empty());
    }
    EXPECT_EQ(HalvernObject::DestroyedCount(), destroyed);
}

TEST_F(GameObjectManagerTest, ObjectsWithoutTransformSortAsDepthZero)
{
    ObjectSpace space("Space");
    GameObject* bare = new GameObject("Bare");
    space.AddObject(MakeObject("Under", -0.5f));
    space.AddObject(MakeObject("Over", 0.5f));
    space.AddObject(bare);
    space.objectManager.FlushPending();
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Over", "Bare", "Under"}));
    EXPECT_EQ(GameObjectManager::DepthOf(bare), 0.0f);
    // Changing the depth does not move the object in the active list. The order is renewed by
    // SortByDepth, after which Over, now at -2, comes last.
    space.objectManager.GetActiveObjects()[0]->GetComponent<Transform>()->SetZPos(-2.0f);
    space.objectManager.SortByDepth();
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Bare", "Under", "Over"}));
}

TEST_F(GameObjectManagerTest, ClearShutsDownActiveThenPendingObjects)
{
    {
        ObjectSpace space("Space");
        GameObject* parent = MakeObject("Parent", 1.0f);
        parent->AddChild(MakeObject("Child", 0.0f));
        space.AddObject(parent);
        space.objectManager.FlushPending();
        // Not flushed, so it is still pending when Clear runs and was never started.
        space.AddObject(MakeObject("Waiting", 9.0f));
        Calls().clear();
        space.objectManager.Clear();
        // Active objects go first in list order, then the pending ones. Waiting is last in spite
        // of its depth of 9, and it gets Shutdown and Unload although it was never started.
        EXPECT_EQ(Calls(), (Strings{"Parent Shutdown", "Parent Unload", "Child Shutdown", "Child Unload",
                                    "Waiting Shutdown", "Waiting Unload"}));
        EXPECT_TRUE(space.objectManager.GetActiveObjects().empty());
        space.AddObject(MakeObject("Late", 0.0f));
        // Cleared inside the scope, so what is compared after the brace comes only from the
        // destruction of the space.
        Calls().clear();
    }
    // The space's end clears what is left.
    EXPECT_EQ(Calls(), (Strings{"Late Shutdown", "Late Unload"}));
}

// An exception out of start-up leaves the flush with every object in exactly one
// list, so clearing afterwards deletes each once (the sanitizer checks).
TEST_F(GameObjectManagerTest, AThrowingStartUpLeavesEachObjectInOneList)
{
    ObjectSpace space("Space");
    GameObject* thrower = MakeObject("Thrower", 1.0f);
    // Queues another object and then fails, so the exception leaves the flush while there is a new
    // entry in the queue.
    thrower->GetComponent<Recorder>()->hook = [&space](Recorder&, const std::string& stage) {
        if (stage == "Init")
        {
            space.AddObject(MakeObject("Spawned", 0.0f));
            throw std::runtime_error("start-up failed");
        }
    };
    space.AddObject(thrower);
    space.AddObject(MakeObject("Next", 0.0f));
    EXPECT_EQ(ThrownText([&] { space.objectManager.FlushPending(); }), "start-up failed");
    thrower->GetComponent<Recorder>()->hook = nullptr;
    // Next is active too, although it came after Thrower in the queue, whose start-up threw.
    // Spawned is not here and stays pending.
    EXPECT_EQ(Names(space.objectManager.GetActiveObjects()), (Strings{"Thrower", "Next"}));
    Calls().clear();
    space.objectManager.Clear();
    // Each object is unloaded exactly once: the two active ones in list order, then Spawned from
    // the pending list.
    EXPECT_EQ(CallsOf("Unload"), (Strings{"Thrower", "Next", "Spawned"}));
}
