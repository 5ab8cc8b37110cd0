/*
 * Checks how the space manager creates, orders, updates, draws and deletes spaces, using the
 * headless fixture. Requests made by name, and all removals, wait until the manager's next Update,
 * while CreateSpace, which MakeSpace calls, puts a space in the list at once. The list runs front
 * to back, so expected orders name the front space first. Results are read from that list, from
 * the recorder calls and from the events heard. The window test adds a framebuffer size, which the
 * views of each space have to follow.
 */
#include "SpaceFixture.h"

#include "Capture.h"
#include "Engine.h"
#include "ViewportView.h"
#include "Window.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Reduces the list to names, so one comparison checks both which spaces exist and their order.
Strings Names(const std::vector<Space*>& spaces)
{
    Strings names;
    for (const Space* space : spaces)
        names.push_back(space->GetName());
    return names;
}

// The casts drop fractions: a view 1280.7 wide would still read as 1280.
std::string Size(const ViewportView* view)
{
    return std::to_string(static_cast<int>(view->width)) + "x" + std::to_string(static_cast<int>(view->height));
}
} // namespace

TEST_F(SpaceTest, SpacesAskedForAreCreatedAtTheNextUpdateInRequestOrderTheLaterInFront)
{
    manager->AddSpace("First", "First");
    manager->AddSpace("Second", "");
    EXPECT_EQ(manager->FindSpace("First"), nullptr);
    EXPECT_TRUE(manager->GetSpaces().empty());

    manager->Update(0.0f);
    // Requests are created in the order asked, each in front of the last, so Second ends ahead of
    // First.
    EXPECT_EQ(Names(manager->GetSpaces()), (Strings{"Second", "First"}));
    // Created, then updated in the same frame: its first state is running.
    Space* first = manager->FindSpace("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent, manager);
    EXPECT_NE(first->FindObject("Near"), nullptr);
    EXPECT_TRUE(first->blocksInput);
}

TEST_F(SpaceTest, RemovalsFindSpacesByNameWhenAskedAndDeleteThemAtTheNextUpdate)
{
    Space* old = MakeSpace("Pause", "First");
    MakeSpace("Pause", "");
    manager->Update(0.0f);
    // Copied now, because the space is already deleted when the ids are compared.
    const std::string oldId = old->GetId();
    Hear(old->FindObject("Near"));

    // The front one of two namesakes is found and removed.
    Space* front = manager->FindSpace("Pause");
    EXPECT_NE(front, old);
    manager->RemoveSpace("Pause");
    EXPECT_EQ(manager->GetSpaces().size(), 2u); // still there until the update
    manager->Update(0.0f);
    EXPECT_EQ(manager->FindSpace("Pause"), old);

    // Removed and asked for again in one frame: the new one comes first, then the old one goes.
    manager->RemoveSpace("Pause");
    // The removal above already holds the old space itself, so this namesake is not caught by it.
    manager->AddSpace("Pause", "Second");
    manager->Update(0.0f);
    ASSERT_EQ(manager->GetSpaces().size(), 1u);
    // Both spaces are called Pause, so the id and the object from the Second state tell which one
    // survived.
    EXPECT_NE(manager->GetSpaces().front()->GetId(), oldId);
    EXPECT_NE(manager->FindSpace("Pause")->FindObject("Other"), nullptr);

    // A space still waiting to be created is not found.
    manager->AddSpace("Options", "");
    manager->RemoveSpace("Options");
    manager->RemoveSpace("Nobody");
    manager->Update(0.0f);
    // Neither removal had an effect, and Options was created last, so it stands in front.
    EXPECT_EQ(Names(manager->GetSpaces()), (Strings{"Options", "Pause"}));
}

TEST_F(SpaceTest, ASpaceQueuedForRemovalTwiceIsDeletedOnce)
{
    Space* space = MakeSpace("Pause", "First");
    MakeSpace("Keep");
    manager->Update(0.0f);
    manager->RemoveSpace("Pause");
    manager->RemoveSpace("Pause");
    // Removal by pointer meets the two by name in the same queue, which keeps one entry per space.
    manager->QueueRemoval(space);
    EXPECT_EQ(manager->GetRemovalQueue().size(), 1u);
    // Drops the calls from loading and starting, so that the comparison sees the deletion alone.
    Calls().clear();
    manager->Update(0.0f);
    // Each object is shut down and unloaded before the next one is touched.
    EXPECT_EQ(Calls(), (Strings{"Far Shutdown", "Far Unload", "Near Shutdown", "Near Unload"}));
    EXPECT_EQ(Names(manager->GetSpaces()), (Strings{"Keep"}));
    // A space that is gone is not queued again.
    manager->QueueRemoval(space);
    EXPECT_TRUE(manager->GetRemovalQueue().empty());
}

TEST_F(SpaceTest, CreateSpacePlacesTheSpaceAroundItsReference)
{
    Space* a = MakeSpace("A");
    Space* b = MakeSpace("B");
    // The starting list is B, A, and each order below shows where the new space lands in it.
    // Without a reference, both relative placements fall back to the back of the list.
    const struct
    {
        const char* name;
        SpacePlacement placement;
        Space* reference;
        Strings order;
    } cases[] = {
        {"Front", SpacePlacement::Front, nullptr, {"Front", "B", "A"}},
        {"Back", SpacePlacement::Back, nullptr, {"B", "A", "Back"}},
        {"BeforeA", SpacePlacement::BeforeReference, a, {"B", "BeforeA", "A"}},
        {"AfterB", SpacePlacement::AfterReference, b, {"B", "AfterB", "A"}},
        {"AfterA", SpacePlacement::AfterReference, a, {"B", "A", "AfterA"}},
        {"BeforeNone", SpacePlacement::BeforeReference, nullptr, {"B", "A", "BeforeNone"}},
        {"AfterNone", SpacePlacement::AfterReference, nullptr, {"B", "A", "AfterNone"}},
    };
    for (const auto& c : cases)
    {
        manager->CreateSpace(SpaceRequest{c.name, "", c.reference, c.placement});
        EXPECT_EQ(Names(manager->GetSpaces()), c.order) << c.name;
        // Removed before the next case, so that each one starts from B, A again.
        manager->RemoveSpace(c.name);
        manager->Update(0.0f);
    }
}

TEST_F(SpaceTest, ANewSpaceGetsItsOwnFirstStateEvenBehindANamesake)
{
    Space* front = MakeSpace("Twin", "First");
    manager->Update(0.0f);
    // A lookup by name finds the front Twin, so the Second state must be tied to the new space
    // itself to arrive here.
    Space* back = manager->CreateSpace(SpaceRequest{"Twin", "Second", nullptr, SpacePlacement::Back});
    manager->Update(0.0f);
    EXPECT_NE(front->FindObject("Near"), nullptr);
    EXPECT_NE(back->FindObject("Other"), nullptr);
}

// The clear alpha depends on the place in the list and is set again by Draw, so it has to follow
// when spaces come and go.
TEST_F(SpaceTest, OnlyTheFrontSpaceClearsOpaquely)
{
    Space* main = MakeSpace("MainSpace");
    EXPECT_EQ(main->sceneView->clearColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    Space* overlay = MakeSpace("Overlay");
    EXPECT_EQ(overlay->sceneView->clearColor, glm::vec4(0.0f));
    // Half transparent on purpose: Draw has to raise the alpha from 0.5 to 1 and leave the other
    // three channels as they are.
    overlay->sceneView->clearColor = glm::vec4(0.2f, 0.4f, 0.6f, 0.5f);
    manager->Draw();
    EXPECT_EQ(overlay->sceneView->clearColor, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    // This space started opaque, and lost that once another stood in front of it.
    EXPECT_EQ(main->sceneView->clearColor.a, 0.0f);
    manager->RemoveSpace("Overlay");
    manager->Update(0.0f);
    manager->Draw();
    EXPECT_EQ(main->sceneView->clearColor.a, 1.0f);
}

TEST_F(SpaceTest, WindowEventsReachEverySpaceFrontFirst)
{
    Hear(MakeSpace("MainSpace"));
    Hear(MakeSpace("Overlay"));
    // Sent to the manager, not to a space: the relays connected by its Init pass each event on.
    for (const char* name : {"WindowFocused", "WindowUnfocused", "WindowIconified"})
        EventSystem::Send(manager, new NamedEvent(name));
    EXPECT_EQ(TakeLog(),
              (Strings{"Overlay WindowFocused", "MainSpace WindowFocused", "Overlay WindowUnfocused",
                       "MainSpace WindowUnfocused", "Overlay WindowIconified", "MainSpace WindowIconified"}));
}

TEST_F(SpaceTest, FixedUpdatesReachEverySpace)
{
    Add(MakeSpace("MainSpace"), "Back", 0.0f);
    Add(MakeSpace("Overlay"), "Front", 0.0f);
    // Takes in the two pending objects, whose starting calls are then cleared from the log.
    manager->Update(0.0f);
    Calls().clear();
    manager->FixedUpdate(0.5f);
    EXPECT_EQ(Calls(), (Strings{"Front FixedUpdate 0.500000", "Back FixedUpdate 0.500000"}));
}

// A window that was never opened: its framebuffer size is set by hand.
class SpaceWindowTest : public SpaceTest
{
protected:
    void SetUp() override
    {
        SpaceTest::SetUp();
        window->framebufferWidth = 1280;
        window->framebufferHeight = 720;
        // The engine only borrows the window; the fixture keeps owning it.
        Engine::GetInstance()->window = window.get();
    }
    void TearDown() override
    {
        // The spaces go first, while the window is still set. The engine outlives the fixture, so
        // its pointer is cleared before the window is destroyed.
        SpaceTest::TearDown();
        Engine::GetInstance()->window = nullptr;
    }

    std::unique_ptr<Window> window = std::make_unique<Window>("Quennary");
};

TEST_F(SpaceWindowTest, ViewsFollowTheWindowsFramebufferFromCreationOnAndIgnoreAMinimisedSize)
{
    Space* before = MakeSpace("MainSpace");
    for (const ViewportView* view : {before->sceneView, before->effectViews[0], before->effectViews[1]})
        EXPECT_EQ(Size(view), "1280x720");
    // 1280 x 720 is already 16:9, so the scene fills the whole view.
    EXPECT_FLOAT_EQ(before->sceneView->drawnWidth, 1280.0f);
    EXPECT_FLOAT_EQ(before->sceneView->drawnHeight, 720.0f);

    window->framebufferWidth = 1000;
    window->framebufferHeight = 1000;
    // Created at the new size without any event, while the older space learns of it only from the
    // event below.
    Space* after = MakeSpace("Overlay");
    {
        LogCapture log(Logger::INFO);
        EventSystem::Send(manager, new NamedEvent("WindowResized"));
        EXPECT_NE(log.Text().find("The window resized to < 1000, 1000 >"), std::string::npos) << log.Text();
    }
    for (const Space* space : {before, after})
    {
        for (const ViewportView* view : {space->sceneView, space->effectViews[0], space->effectViews[1]})
            EXPECT_EQ(Size(view), "1000x1000");
        // The scene keeps its 16:9 inside the square.
        EXPECT_FLOAT_EQ(space->sceneView->drawnHeight, 562.5f);
        // Effect views fill the square, unlike the scene, whose height is 1000 * 9 / 16 = 562.5.
        EXPECT_FLOAT_EQ(space->effectViews[0]->drawnHeight, 1000.0f);
    }

    window->framebufferWidth = 0;
    window->framebufferHeight = 0;
    EventSystem::Send(manager, new NamedEvent("WindowResized"));
    // With no usable framebuffer size, a new space starts at 1920x1080, while the existing ones
    // keep their last good size.
    Space* minimised = MakeSpace("Options");
    for (const Space* space : {before, after, minimised})
        EXPECT_EQ(Size(space->sceneView), space == minimised ? "1920x1080" : "1000x1000");
}

TEST_F(SpaceTest, ShutdownDeletesEverySpaceFrontFirstAndDropsWhatIsQueued)
{
    Add(MakeSpace("MainSpace"), "Back", 0.0f);
    Add(MakeSpace("Overlay"), "Front", 0.0f);
    manager->Update(0.0f);
    // Leaves one creation and one removal waiting when Shutdown comes.
    manager->AddSpace("Late", "First");
    manager->RemoveSpace("MainSpace");
    Calls().clear();
    manager->Shutdown();
    // MainSpace was also queued for removal, yet its object is shut down and unloaded just once.
    EXPECT_EQ(Calls(), (Strings{"Front Shutdown", "Front Unload", "Back Shutdown", "Back Unload"}));
    EXPECT_TRUE(manager->GetSpaces().empty());
    EXPECT_TRUE(manager->GetRemovalQueue().empty());
    // A creation request that outlived Shutdown would show up as a space here.
    manager->Update(0.0f);
    EXPECT_TRUE(manager->GetSpaces().empty());
}
