// The deck and discard viewers: a full-screen child of the pile's object that shows
// copies of the pile's cards in a grid, slides them in, scrolls and closes.
#include "BattleFixture.h"

#include "CardInfo.h"
#include "CardPileDisplay.h"
#include "InputManager.h"
#include "Reactive.h"
#include "Sprite.h"
#include "Text.h"
#include "Transform.h"

#include <GLFW/glfw3.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// With margins 0.5 across and 0.3 up and down, cards 1 x 1.5, five to a row, in the
// 10 x 5.625 view: rows from (5.625 - 0.6) / 2 - 0.75 down, columns 1.8 apart from -4.
constexpr float kTopRowY = 1.7625f;
constexpr float kColumnX[] = {-4.0f, -2.2f, -0.4f, 1.4f, 3.2f};

class PileDisplay : public BattleTest
{
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        StartBattle();
    }
    void TearDown() override
    {
        for (KeyState& state : InputManager::keyStates)
            state = KeyState();
        BattleTest::TearDown();
    }

    // The viewer, its title and its empty-pile message, under the pile object; started by one step.
    CardPileDisplay* MakeDisplay(const std::string& pile, const std::string& which, float transition = 0.0f,
                                 float slide = 0.0f)
    {
        auto* display = new GameObject(pile + "Display");
        display->AddComponent(new Transform({0.0f, 0.0f}, {10.0f, 5.625f}, 0.0f, -5.0f));
        auto* background = new Sprite();
        display->AddComponent(background);
        auto* reactive = new Reactive();
        reactive->blocksEvents = true;
        display->AddComponent(reactive);
        auto* viewer = new CardPileDisplay();
        viewer->cardPileComponent = which;
        viewer->verticalMargin = 0.3f;
        viewer->horizontalMargin = 0.5f;
        viewer->ySpacing = 1.7f;
        viewer->mouseScrollSpeed = 3.0f;
        viewer->backgroundAlpha = 0.85f;
        viewer->displayTransitionTime = transition;
        viewer->cardSlideDistance = slide;
        display->AddComponent(viewer);
        for (const char* name : {"Title", "Empty"})
        {
            auto* child = new GameObject(name);
            child->AddComponent(new Transform({0.0f, 2.4f}, {6.0f, 0.5f}, 0.0f, -5.1f));
            auto* text = new Text();
            text->text = name;
            child->AddComponent(text);
            if (std::string(name) == "Title")
                child->AddComponent(new Sprite());
            display->AddChild(child);
        }
        space->AddObject(display);
        Object(pile)->AddChild(display);
        Step();
        return viewer;
    }

    void Open(const std::string& pile)
    {
        Send(Object(pile), new NamedEvent("OpenDeckDisplay"));
        Step();
    }

    static std::vector<glm::vec2> Places(const CardPileDisplay* viewer)
    {
        std::vector<glm::vec2> places;
        for (const GameObject* card : viewer->ShownCards())
            places.push_back(card->GetComponent<Transform>()->translation);
        return places;
    }
    static std::vector<std::string> Names(const CardPileDisplay* viewer)
    {
        std::vector<std::string> names;
        for (const GameObject* card : viewer->ShownCards())
            names.push_back(card->GetArchetypeName());
        return names;
    }
    static float TextAlpha(const CardPileDisplay* viewer, int child)
    {
        return viewer->GetOwner()->GetChildren()[static_cast<std::size_t>(child)]->GetComponent<Text>()->tint.a;
    }
    static float BackgroundAlpha(const CardPileDisplay* viewer)
    {
        return viewer->GetOwner()->GetComponent<Sprite>()->tint.a;
    }
    static glm::vec2 Scale(const CardPileDisplay* viewer)
    {
        return viewer->GetOwner()->GetComponent<Transform>()->scale;
    }

    void Scroll(double offset)
    {
        InputManager::OnScroll(nullptr, 0.0, offset);
        Step();
    }
};

void ExpectNear(const std::vector<glm::vec2>& places, const std::vector<glm::vec2>& expected)
{
    ASSERT_EQ(places.size(), expected.size());
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        EXPECT_NEAR(places[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(places[i].y, expected[i].y, 1e-4f) << i;
    }
}
} // namespace

// Seven cards at five a row: five, then two a row lower, the deck sorted by name,
// copies that cannot be dragged, the pile itself unchanged.
TEST_F(PileDisplay, TheDeckShowsSortedInRowsOfItsWidth)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck");
    EXPECT_EQ(Scale(viewer), glm::vec2(0.0f, 0.0f)) << "hidden from the first update";
    const std::vector<std::string> cards = {"Titan", "Ranger", "Spark", "Anchor", "Squire", "Ranger", "Volley"};
    DeckPile()->cards = cards;
    Open("Deck");

    EXPECT_EQ(Names(viewer),
              (std::vector<std::string>{"Anchor", "Ranger", "Ranger", "Spark", "Squire", "Titan", "Volley"}));
    const float second = kTopRowY - 1.7f;
    ExpectNear(Places(viewer), {{kColumnX[0], kTopRowY},
                                {kColumnX[1], kTopRowY},
                                {kColumnX[2], kTopRowY},
                                {kColumnX[3], kTopRowY},
                                {kColumnX[4], kTopRowY},
                                {kColumnX[0], second},
                                {kColumnX[1], second}});
    EXPECT_FLOAT_EQ(viewer->topRowY, kTopRowY);
    for (const GameObject* card : viewer->ShownCards())
    {
        EXPECT_FALSE(card->GetComponent<CardInfo>()->movable);
        EXPECT_EQ(card->GetComponent<Transform>()->scale, glm::vec2(1.0f, 1.5f));
    }
    EXPECT_EQ(Scale(viewer), glm::vec2(10.0f, 5.625f)) << "it covers the view";
    EXPECT_EQ(DeckPile()->cards, cards);
    // Opened at once (no transition): background and title shown.
    EXPECT_FLOAT_EQ(BackgroundAlpha(viewer), 0.85f);
    EXPECT_EQ(TextAlpha(viewer, 0), 1.0f);
    EXPECT_EQ(TextAlpha(viewer, 1), 0.0f);
}

TEST_F(PileDisplay, TheDiscardPileShowsTopFirstAndAnEmptyPileItsMessage)
{
    CardPileDisplay* discard = MakeDisplay("DiscardPile", "DiscardPile");
    CardPileDisplay* deck = MakeDisplay("Deck", "Deck");
    Discard()->cards = {"Titan", "Anchor", "Ranger"};
    DeckPile()->cards.clear();
    Open("DiscardPile");
    EXPECT_EQ(Names(discard), (std::vector<std::string>{"Titan", "Anchor", "Ranger"}));
    EXPECT_NEAR(Places(discard)[0].x, kColumnX[0], 1e-4f);

    Open("Deck");
    EXPECT_TRUE(deck->ShownCards().empty());
    EXPECT_EQ(TextAlpha(deck, 1), 1.0f) << "the empty-pile message shows";
    Scroll(-1.0);
    EXPECT_TRUE(deck->ShownCards().empty()) << "nothing to scroll";

    // Neither pile, nor a pile that is not a card pile: an empty display.
    CardPileDisplay* odd = MakeDisplay("PhaseManager", "Hand");
    Open("PhaseManager");
    EXPECT_TRUE(odd->ShownCards().empty());
    EXPECT_EQ(TextAlpha(odd, 1), 1.0f);
}

// "CardsPerRow" below 1 is one card a row; dividing by it would end the program.
TEST_F(PileDisplay, FewerThanOneCardARowIsOne)
{
    CardPileDisplay* viewer = MakeDisplay("DiscardPile", "DiscardPile");
    viewer->cardsPerRow = 0;
    Discard()->cards = {"Titan", "Anchor", "Ranger"};
    Open("DiscardPile");
    ExpectNear(Places(viewer),
               {{kColumnX[0], kTopRowY}, {kColumnX[0], kTopRowY - 1.7f}, {kColumnX[0], kTopRowY - 3.4f}});
}

// Half a second and a slide of 2: the cards rise from 2 below their places at 4 a
// second and snap into them once the first arrives, the background then at its alpha.
TEST_F(PileDisplay, TheCardsSlideUpIntoPlaceWhileTheBackgroundFadesIn)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck", 0.5f, 2.0f);
    DeckPile()->cards = {"Titan", "Ranger"};
    Open("Deck");
    EXPECT_TRUE(viewer->sliding);
    EXPECT_NEAR(Places(viewer)[0].y, kTopRowY - 2.0f + kDt * 4.0f, 1e-4f);
    EXPECT_NEAR(BackgroundAlpha(viewer), 0.85f * kDt / 0.5f, 1e-4f);
    EXPECT_EQ(TextAlpha(viewer, 0), 1.0f);
    int frames = 1;
    while (viewer->sliding && frames < 60)
    {
        Step();
        ++frames;
    }
    EXPECT_FALSE(viewer->sliding);
    EXPECT_NEAR(frames * kDt, 0.5f, 2.5f * kDt);
    ExpectNear(Places(viewer), {{kColumnX[0], kTopRowY}, {kColumnX[1], kTopRowY}});
    EXPECT_FLOAT_EQ(BackgroundAlpha(viewer), 0.85f);
}

// With no slide to make the cards stand in their places at once: the opening ends
// at its first step, and the background with it, at its alpha.
TEST_F(PileDisplay, ASlideThatEndsAtOnceLeavesTheBackgroundAtItsAlpha)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck", 0.5f, 0.0f);
    DeckPile()->cards = {"Titan", "Ranger"};
    Open("Deck");
    Step();
    EXPECT_FALSE(viewer->sliding);
    EXPECT_FLOAT_EQ(BackgroundAlpha(viewer), 0.85f);
    ExpectNear(Places(viewer), {{kColumnX[0], kTopRowY}, {kColumnX[1], kTopRowY}});
}

// One wheel notch is one step of 3 x 1.2 a second, only inside the bounds: the first
// row never goes below its place, the last never above it. A held key speeds up.
TEST_F(PileDisplay, TheWheelMovesOneStepInsideTheBoundsAndAHeldKeyFaster)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck");
    DeckPile()->cards = {"Titan", "Ranger", "Spark", "Anchor", "Squire", "Ranger", "Volley"};
    Open("Deck");
    const float step = kDt * 3.0f * 1.2f;
    const auto firstY = [&] { return Places(viewer)[0].y; };

    Scroll(1.0); // up: the grid would go below its place
    EXPECT_FLOAT_EQ(firstY(), kTopRowY);
    EXPECT_EQ(viewer->scrollVelocity, 0.0f);
    for (int notch = 1; notch <= 3; ++notch)
    {
        Scroll(-1.0);
        EXPECT_NEAR(firstY(), kTopRowY + notch * step, 1e-4f);
        EXPECT_EQ(viewer->scrollVelocity, 0.0f);
    }
    Step();
    EXPECT_NEAR(firstY(), kTopRowY + 3 * step, 1e-4f) << "a notch lasts one step";
    Scroll(1.0);
    EXPECT_NEAR(firstY(), kTopRowY + 2 * step, 1e-4f);

    const float before = firstY();
    InputManager::OnKey(nullptr, GLFW_KEY_DOWN, 0, GLFW_PRESS, 0);
    Step();
    EXPECT_NEAR(firstY(), before + kDt * 1.2f, 1e-4f);
    Step();
    EXPECT_NEAR(firstY(), before + kDt * (1.2f + 1.44f), 1e-4f);
    InputManager::OnKey(nullptr, GLFW_KEY_DOWN, 0, GLFW_RELEASE, 0);
    const float held = firstY();
    Step();
    EXPECT_FLOAT_EQ(firstY(), held);
    // Held long enough, it stops with the last row at the first row's height.
    InputManager::OnKey(nullptr, GLFW_KEY_DOWN, 0, GLFW_PRESS, 0);
    RunFor(3.0f);
    EXPECT_LE(Places(viewer).back().y, kTopRowY);
    EXPECT_GT(Places(viewer).back().y, kTopRowY - 1.0f);
}

TEST_F(PileDisplay, ASingleRowNeverScrolls)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck");
    DeckPile()->cards = {"Titan", "Ranger"};
    Open("Deck");
    for (double offset : {-1.0, 1.0})
    {
        Scroll(offset);
        EXPECT_FLOAT_EQ(Places(viewer)[0].y, kTopRowY);
    }
}

// A left release on it closes it (not while it is being built): the copies go, the
// texts fade, it is scaled to nothing; a second open while open does nothing.
TEST_F(PileDisplay, ALeftClickClosesItAndTheCopiesGo)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck");
    DeckPile()->cards = {"Titan", "Ranger"};
    Send(Object("Deck"), new NamedEvent("OpenDeckDisplay"));
    Send(viewer->GetOwner(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
    Step();
    ASSERT_TRUE(viewer->isOpen) << "a click while building is ignored";
    const std::vector<GameObject*> copies = viewer->ShownCards();
    ASSERT_EQ(copies.size(), 2u);
    Send(Object("Deck"), new NamedEvent("OpenDeckDisplay"));
    Step();
    EXPECT_EQ(viewer->ShownCards(), copies);

    Send(viewer->GetOwner(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 1));
    EXPECT_TRUE(viewer->isOpen) << "a right click";
    Send(viewer->GetOwner(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
    EXPECT_FALSE(viewer->isOpen);
    EXPECT_EQ(Scale(viewer), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(TextAlpha(viewer, 0), 0.0f);
    EXPECT_EQ(TextAlpha(viewer, 1), 0.0f);
    for (const GameObject* card : copies)
        EXPECT_TRUE(card->IsDestroyed());
    Step();
    EXPECT_TRUE(viewer->ShownCards().empty());
    EXPECT_EQ(viewer->shownCards.size(), 0u);
}

// Copies deleted before the viewer (a state switch, the space removed, a copy
// destroyed by something else) are never freed again: under the sanitizers a second
// free or a write into a deleted copy fails the test.
TEST_F(PileDisplay, CopiesGoneFirstAreNotFreedAgain)
{
    CardPileDisplay* viewer = MakeDisplay("Deck", "Deck");
    DeckPile()->cards = {"Titan", "Ranger", "Spark"};
    Open("Deck");
    viewer->ShownCards()[1]->Destroy();
    Step();
    EXPECT_EQ(viewer->ShownCards().size(), 2u);
    Send(viewer->GetOwner(), new MouseButtonEvent("MouseButtonReleased", {0.0f, 0.0f}, 0));
    Step();

    // Open again and leave it open through a state switch and the teardown.
    Open("Deck");
    ASSERT_EQ(viewer->ShownCards().size(), 3u);
    space->SetNextGameState("Battle");
    Step(2);
    CardPileDisplay* again = MakeDisplay("Deck", "Deck");
    Open("Deck");
    EXPECT_EQ(again->ShownCards().size(), DeckPile()->cards.size());
}
