// Card visuals on detached objects: the scale blends, the fit to a node and the
// miniature's path.
#include "CardGfx.h"

#include "CardInfo.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "PlayerHand.h"
#include "Sprite.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Halvern::Testing
{
namespace
{

// One update's worth of time. A blend shows its start value on its first update, so the tests add
// one kDt where they look at a value halfway.
constexpr float kDt = 1.0f / 60.0f;

// A card of base width `width` in a hand, and a node 0.8 wide beside it.
struct Table
{
    // Transform and parent are in place before Init and the first update, so both find the card's
    // base size and its hand. The objects belong to no space, so the two calls are made by hand.
    explicit Table(float width = 1.6f) : width(width)
    {
        hand->AddComponent(new Transform({0.0f, -3.5f}, {1.0f, 1.0f}, 0.0f, -1.0f));
        hand->AddComponent(new PlayerHand());
        node->AddComponent(new Transform({2.0f, 1.0f}, {0.8f, 1.1f}, 0.0f, 0.5f));
        transform = new Transform({0.0f, -3.5f}, {width, 2.2f}, 0.0f, -1.0f);
        card->AddComponent(transform);
        card->AddComponent(gfx);
        hand->AddChild(card);
        gfx->Init();
        gfx->Update(kDt);
    }
    ~Table()
    {
        // A card with a parent is freed along with the hand's or the node's tree. Only a detached
        // one has to be deleted here; doing it in both cases would free it twice.
        if (card->GetParentObject() == nullptr)
            GameObject::DeleteTree(card);
        GameObject::DeleteTree(hand);
        GameObject::DeleteTree(node);
    }

    void Send(const char* name) { EventSystem::Send(card, new NamedEvent(name)); }
    void Mouse(const char* name) { EventSystem::Send(card, new MouseCursorEvent(name, {0.0f, 0.0f})); }
    void Run(float seconds)
    {
        // The small margin keeps rounding in the sum from adding an update: 0.1 s gives 6 updates,
        // not 7.
        for (float run = 0.0f; run < seconds - 1e-4f; run += kDt)
            gfx->Update(kDt);
    }
    float Factor() const { return transform->scale.x / width; }
    void ToNode() { node->AddChild(card); }

    float width;
    GameObject* hand = new GameObject("PlayerHand");
    GameObject* node = new GameObject("Node");
    GameObject* card = new GameObject("Card");
    Transform* transform = nullptr;
    CardGfx* gfx = new CardGfx();
};

TEST(CardGfx, HoveringACardInTheHandGrowsItAndLeavingShrinksIt)
{
    Table table;
    table.Mouse("MouseEnter");
    // Halfway through a blend of 0.1 s from 1 to 1.5, hence 1.25.
    table.Run(0.05f + kDt);
    EXPECT_NEAR(table.Factor(), 1.25f, 0.01f);
    table.Run(0.1f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.5f);
    table.Mouse("MouseExit");
    table.Run(0.15f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.0f);
    EXPECT_NEAR(table.transform->scale.y, 2.2f, 1e-5f);

    // On the board the pointer changes nothing.
    table.ToNode();
    table.Run(kDt);
    table.Mouse("MouseEnter");
    table.Run(0.2f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.0f);
}

TEST(CardGfx, APickUpMovesTo1ThenPopsTo1Point2AndADropReturnsTo1InASecond)
{
    // The hover brings the card to 1.5 first, so the first stage of the pop has a way to go: 1.5
    // to 1 in 0.1 s, then 1 to 1.2 in another 0.1 s.
    Table table;
    table.Mouse("MouseEnter");
    table.Run(0.2f);
    table.Send("PickedUpCard");
    EXPECT_EQ(table.gfx->popStage, 1);
    table.Run(0.1f + kDt);
    EXPECT_NEAR(table.Factor(), 1.0f, 0.02f);
    EXPECT_EQ(table.gfx->popStage, 2);
    table.Run(0.1f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.2f);

    table.Send("DroppedCard");
    // Half of the one second back from 1.2 to 1, hence 1.1.
    table.Run(0.5f + kDt);
    EXPECT_NEAR(table.Factor(), 1.1f, 0.01f);
    table.Run(0.6f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.0f);
}

// A card let go before its pick-up pop began (a unit dropped at once where it cannot
// go) comes back to its size in the hand and stays there: the drop cancels the pop.
TEST(CardGfx, ADropRightAfterThePickUpCancelsThePop)
{
    Table table;
    table.Send("PickedUpCard");
    table.Run(0.05f);
    table.Send("DroppedCard");
    EXPECT_EQ(table.gfx->popStage, 0);
    table.Run(1.0f + 2 * kDt);
    EXPECT_FLOAT_EQ(table.Factor(), 1.0f);
    // A pop that was only delayed would show up in this extra half second as a factor above 1.
    table.Run(0.5f);
    EXPECT_FLOAT_EQ(table.Factor(), 1.0f);
}

TEST(CardGfx, APlayedCardFitsItsNodeFromWhereItStoodAndSnapsOntoIt)
{
    Table table;
    table.Send("PickedUpCard");
    table.Run(0.3f);
    // The card needs its new parent before the event, because the handler takes the width and the
    // position from the node.
    table.ToNode();
    table.Send("CardPlayed");
    // 0.8 / 1.6 x 0.9.
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 0.45f);
    EXPECT_FLOAT_EQ(table.gfx->startFactor, 1.2f);
    // The position jumps at once; only the scale is blended, starting from the 1.2 of the finished
    // pop.
    EXPECT_EQ(table.transform->translation, glm::vec2(2.0f, 1.0f));
    table.Run(kDt);
    EXPECT_FLOAT_EQ(table.Factor(), 1.2f);
    table.Run(0.2f);
    // 0.45 x 1.6 = 0.72, which is 0.9 of the node's width.
    EXPECT_NEAR(table.transform->scale.x, 0.72f, 1e-5f);

    // A move to another node fits the same way.
    table.Send("NodeSwapped");
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 0.45f);

    table.Send("BossPlayed");
    // A boss card overfills its node: 0.8 / 1.6 x 1.5 = 0.75.
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 0.75f);
    table.node->DetachChild(table.card);
    table.Send("BossPlayed");
    // Without a parent there is no width to fit, so set factors apply: 1 for the boss, 0.8 for a
    // played card.
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 1.0f);
    table.Send("CardPlayed");
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 0.8f);
}

TEST(CardGfx, ACardWithoutWidthAtStartKeepsItsFactorOnANode)
{
    // Fitting divides by the base width, and 0.8 / 0 would make the scale infinite. The factor has
    // to stay at 1, which leaves the height at 2.2.
    Table table(0.0f);
    table.ToNode();
    table.Send("CardPlayed");
    table.Send("BossPlayed");
    table.Run(0.2f);
    EXPECT_FLOAT_EQ(table.gfx->targetFactor, 1.0f);
    EXPECT_TRUE(std::isfinite(table.transform->scale.y));
    EXPECT_FLOAT_EQ(table.transform->scale.y, 2.2f);
}

TEST(CardGfx, MiniaturePaths)
{
    // The path is cut after its first ".png" and ".meta" is added, so a path that already has the
    // ending comes out unchanged. Without ".png" nothing is cut, and an empty path gives the bare
    // ending.
    const struct
    {
        const char* dir;
        const char* path;
    } cases[] = {
        {"Assets/Textures/Minis/Knight.png.meta", "Assets/Textures/Minis/Knight.png.meta"},
        {"Assets/Textures/Minis/Knight.png", "Assets/Textures/Minis/Knight.png.meta"},
        {"Assets/Textures/Minis/Knight.png_old", "Assets/Textures/Minis/Knight.png.meta"},
        {"Assets/Textures/Minis/Knight.png.png", "Assets/Textures/Minis/Knight.png.meta"},
        {"Assets/Textures/Minis/Knight", "Assets/Textures/Minis/Knight.meta"},
        {"", ".meta"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CardGfx::MiniaturePath(test.dir), test.path) << test.dir;
}

TEST(CardGfx, AnActionCardNeverShowsAMiniature)
{
    for (CardInfo::CardType type : {CardInfo::TARGETING_ACTION, CardInfo::NON_TARGETING_ACTION, CardInfo::NONE})
    {
        auto* card = new GameObject("Card");
        auto* info = new CardInfo();
        info->cardType = type;
        card->AddComponent(info);
        card->AddComponent(new Sprite());
        auto* mini = new GameObject("Mini");
        auto* miniSprite = new Sprite();
        // The miniature starts hidden and the card visible, so a swap of the two would show in
        // both checks.
        miniSprite->tint.a = 0.0f;
        mini->AddComponent(miniSprite);
        card->AddChild(mini);
        CardGfx::ShowMiniature(card, "Mini");
        EXPECT_FLOAT_EQ(card->GetComponent<Sprite>()->tint.a, 1.0f) << type;
        EXPECT_FLOAT_EQ(miniSprite->tint.a, 0.0f) << type;
        GameObject::DeleteTree(card);
    }
}

} // namespace
} // namespace Halvern::Testing
