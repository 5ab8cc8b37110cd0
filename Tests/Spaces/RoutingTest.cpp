#include "SpaceFixture.h"

#include "InputManager.h"

#include <algorithm>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
void Click(float x, float y, int button = 0, const char* name = "MouseButtonPressed")
{
    EventSystem::Send(InputManager::GetInstance(), new MouseButtonEvent(name, {x, y}, button));
}

void PointAt(double x, double y)
{
    InputManager::cursorX = x;
    InputManager::cursorY = y;
}
} // namespace

// Without a window a window pixel is its own world point, so objects are placed in pixels.
TEST_F(SpaceTest, ClicksReachTheSpaceThenTheObjectsUnderTheCursorTopFirstUpToTheFirstBlocker)
{
    struct Piece
    {
        const char* name;
        float z;
        int reactive;
        glm::vec2 at;
    };
    const struct
    {
        std::vector<Piece> pieces;
        Strings receivers;
    } cases[] = {
        {{}, {"Main"}},
        // Ascending depth, whatever the order of adding; the plain and the non-blocking go on.
        {{{"Top", 1.0f, kPlain, {0, 0}},
          {"Low", 4.0f, kBlocking, {0, 0}},
          {"Middle", 2.0f, kReactive, {0, 0}},
          {"Blocker", 3.0f, kBlocking, {0, 0}},
          {"Aside", 0.0f, kPlain, {10, 10}}},
         {"Main", "Top", "Middle", "Blocker"}},
        // Of two stacked blockers only the one drawn on top hears it.
        {{{"Under", 2.0f, kBlocking, {0, 0}}, {"Over", 1.0f, kBlocking, {0, 0}}}, {"Main", "Over"}},
    };
    for (const auto& c : cases)
    {
        Space* space = MakeSpace("Main");
        Hear(space);
        for (const Piece& piece : c.pieces)
            Add(space, piece.name, piece.z, piece.reactive, piece.at);
        manager->Update(0.0f);

        for (const char* name : {"MouseButtonPressed", "MouseButtonReleased"})
        {
            Click(0.5f, -0.25f, 1, name);
            Strings expected;
            for (const std::string& receiver : c.receivers)
                expected.push_back(receiver + " " + name + " 0.5,-0.25 1");
            EXPECT_EQ(TakeLog(), expected);
        }
        manager->RemoveSpace("Main");
        manager->Update(0.0f);
    }
}

TEST_F(SpaceTest, ASpaceThatBlocksInputKeepsClicksFromTheSpacesBehindIt)
{
    Space* main = MakeSpace("MainSpace");
    Space* overlay = MakeSpace("Overlay");
    EXPECT_FALSE(main->blocksInput);
    EXPECT_TRUE(overlay->blocksInput);
    Hear(main);
    Hear(overlay);
    Add(main, "Card", 0.0f, kReactive);

    manager->Update(0.0f);
    Click(0.0f, 0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"Overlay MouseButtonPressed 0,0 0"}));

    overlay->blocksInput = false;
    Click(0.0f, 0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"Overlay MouseButtonPressed 0,0 0", "MainSpace MouseButtonPressed 0,0 0",
                                  "Card MouseButtonPressed 0,0 0"}));
}

TEST_F(SpaceTest, HoverEntersThenHoversThenExitsAndSendsEveryExitBeforeAnyEnter)
{
    Space* space = MakeSpace("Main");
    Add(space, "A", 1.0f, kReactive, {0, 0});
    Add(space, "B", 2.0f, kReactive, {0, 0});
    Add(space, "Plain", 0.0f, kPlain, {0, 0});
    Add(space, "C", 2.0f, kReactive, {10, 0});
    Add(space, "D", 1.0f, kReactive, {10, 0});
    PointAt(0.0, 0.0);
    manager->Update(0.0f); // the objects join the space after the hover pass
    EXPECT_EQ(TakeLog(), Strings{});

    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"A MouseEnter 0,0", "B MouseEnter 0,0"}));
    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"A MouseHover 0,0", "B MouseHover 0,0"}));

    PointAt(10.0, 0.5);
    manager->Update(0.0f);
    // Exits in the space's order (descending depth), enters top first.
    EXPECT_EQ(TakeLog(),
              (Strings{"B MouseExit 10,0.5", "A MouseExit 10,0.5", "D MouseEnter 10,0.5", "C MouseEnter 10,0.5"}));
    EXPECT_EQ(space->FindObject("A")->GetComponent<Reactive>()->hoverState, 0);
    EXPECT_EQ(space->FindObject("C")->GetComponent<Reactive>()->hoverState, 1);

    // A blocker appearing in front covers what lies behind it: that object exits.
    Add(space, "Cover", 0.5f, kBlocking, {10, 0});
    manager->Update(0.0f); // Cover joins after this pass
    EXPECT_EQ(TakeLog(), (Strings{"D MouseHover 10,0.5", "C MouseHover 10,0.5"}));
    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"C MouseExit 10,0.5", "D MouseExit 10,0.5", "Cover MouseEnter 10,0.5"}));

    // A hover state that is neither 0 nor 1 gets nothing.
    space->FindObject("Cover")->GetComponent<Reactive>()->hoverState = 2;
    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(SpaceTest, SpacesBehindABlockingSpaceGetNoHoverRoutingButStillUpdate)
{
    Space* main = MakeSpace("MainSpace");
    Add(main, "Card", 0.0f, kReactive);
    PointAt(0.0, 0.0);
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"Card MouseEnter 0,0"}));

    Space* overlay = MakeSpace("Overlay");
    Add(overlay, "Button", 0.0f, kReactive);
    Calls().clear();
    manager->Update(0.25f);
    manager->Update(0.25f);
    PointAt(50.0, 50.0);
    manager->Update(0.25f);
    // The card keeps its hover state and hears nothing; the overlay's button enters and exits.
    EXPECT_EQ(TakeLog(), (Strings{"Button MouseEnter 0,0", "Button MouseExit 50,50"}));
    EXPECT_EQ(main->FindObject("Card")->GetComponent<Reactive>()->hoverState, 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Card Update 0.250000"), 3);

    manager->RemoveSpace("Overlay");
    manager->Update(0.0f);
    EXPECT_EQ(TakeLog(), (Strings{"Card MouseExit 50,50"}));
}
