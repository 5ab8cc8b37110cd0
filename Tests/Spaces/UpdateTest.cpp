/*
 * Checks how a space treats its objects when it is paused, runs on scaled time, is searched by
 * name or is drawn. Added objects stay pending until an update takes them in, so the tests run one
 * before measuring anything that needs active objects. The call log is cleared just before the
 * step under test, and the expected lists then hold the calls of that step alone.
 */
#include "SpaceFixture.h"

#include <algorithm>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The recorder calls of one stage, as "<label> <stage>", in order.
Strings CallsStartingWith(const Strings& labels, const std::string& stage)
{
    // Results keep the order of the log, not that of the labels. The search from position 0 is a
    // prefix test: "Clock Update" matches "Clock Update 0.200000" but not "Clock FixedUpdate
    // 0.100000".
    Strings found;
    for (const std::string& call : Calls())
        for (const std::string& label : labels)
            if (call.rfind(label + " " + stage, 0) == 0)
                found.push_back(call);
    return found;
}
} // namespace

TEST_F(SpaceTest, APausedSpaceTakesInAndDeletesObjectsButAdvancesNothing)
{
    // Not MakeSpace: that would run an update, and with it the first game state, before the pause.
    Space* space = CreateSpace("Main");
    GameObject* doomed = Add(space, "Doomed", 0.0f);
    space->timeSpace.paused = true;
    space->particleManager.liveCount = 5;
    manager->Update(0.1f);
    EXPECT_TRUE(doomed->IsStarted());
    EXPECT_EQ(space->FindObject("Doomed"), doomed);

    doomed->Destroy();
    Add(space, "Late", 0.0f);
    Calls().clear();
    manager->Update(0.1f);
    manager->FixedUpdate(0.1f);
    // The new object is taken in before the destroyed one is deleted, and neither gets an Update
    // or FixedUpdate call.
    EXPECT_EQ(Calls(),
              (Strings{"Late Load", "Late PostLoad", "Late Init", "Late Start", "Doomed Shutdown", "Doomed Unload"}));
    EXPECT_EQ(space->objectManager.GetActiveObjects().size(), 1u);
    // The first game state waits too: a paused space does not switch.
    EXPECT_EQ(space->gameStateManager.current, nullptr);
    EXPECT_EQ(space->particleManager.liveCount, 5);
}

TEST_F(SpaceTest, ObjectsAndGameStateRunOnTheScaledTime)
{
    // The steps are 0.2 and 0.1, each multiplied by the scale. At scale 0 the calls still come,
    // with a step of 0, unlike in a paused space.
    const struct
    {
        float scale;
        const char* update;
        const char* fixed;
    } cases[] = {
        {1.0f, "Update 0.200000", "FixedUpdate 0.100000"},
        {0.5f, "Update 0.100000", "FixedUpdate 0.050000"},
        {0.0f, "Update 0.000000", "FixedUpdate 0.000000"},
    };
    for (const auto& c : cases)
    {
        Space* space = MakeSpace("Main");
        Add(space, "Clock", 0.0f);
        space->timeSpace.timeScale = c.scale;
        // Starts the object first, so the measured update finds it active.
        manager->Update(0.0f);
        Calls().clear();
        manager->Update(0.2f);
        manager->FixedUpdate(0.1f);
        EXPECT_EQ(CallsStartingWith({"Clock"}, "Update"), (Strings{std::string("Clock ") + c.update}));
        EXPECT_EQ(CallsStartingWith({"Clock"}, "FixedUpdate"), (Strings{std::string("Clock ") + c.fixed}));
        manager->RemoveSpace("Main");
        manager->Update(0.0f);
    }
}

TEST_F(SpaceTest, FindObjectSeesOnlyLiveActiveObjectsFrontFirst)
{
    Space* space = MakeSpace("Main");
    GameObject* back = Add(space, "Twin", 5.0f);
    EXPECT_EQ(space->FindObject("Twin"), nullptr); // still pending
    manager->Update(0.0f);
    EXPECT_EQ(space->FindObject("Twin"), back);
    // Names match exactly: case and trailing spaces count.
    EXPECT_EQ(space->FindObject("twin"), nullptr);
    EXPECT_EQ(space->FindObject("Twin "), nullptr);

    GameObject* front = Add(space, "Twin", 1.0f);
    EXPECT_EQ(space->FindObject("Twin"), back);
    manager->Update(0.0f);
    EXPECT_EQ(space->FindObject("Twin"), back); // list order: descending depth
    back->Destroy();
    // A destroyed object is hidden at once, before the update that deletes it.
    EXPECT_EQ(space->FindObject("Twin"), front);
}

TEST_F(SpaceTest, DrawSortsByDepthWhenAskedAndSkipsObjectsWhenTheSpaceDoesNotRender)
{
    Space* space = MakeSpace("Main");
    GameObject* a = Add(space, "A", 1.0f);
    Add(space, "B", 2.0f);
    manager->Update(0.0f);
    // Moves A from behind B in the list to ahead of it, 3 against 2. The setter only marks the
    // order as stale; the sorting waits for Draw.
    a->GetComponent<Transform>()->SetZPos(3.0f);
    EXPECT_TRUE(space->depthOrderDirty);
    Calls().clear();
    manager->Draw();
    EXPECT_FALSE(space->depthOrderDirty);
    EXPECT_EQ(space->objectManager.GetActiveObjects().front(), a);
    EXPECT_EQ(CallsStartingWith({"A", "B"}, "Draw"), (Strings{"A Draw", "B Draw"}));

    space->graphicsSpace.renders = false;
    Calls().clear();
    manager->Draw();
    manager->DebugDraw();
    // Two searches are needed, since the prefix "A Draw" does not match "A DebugDraw".
    EXPECT_EQ(CallsStartingWith({"A", "B"}, "Draw").size() + CallsStartingWith({"A", "B"}, "DebugDraw").size(), 0u);
}
