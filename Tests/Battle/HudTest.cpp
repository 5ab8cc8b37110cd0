/*
 * Checks what the player reads on and around the cards: badges, status icons, tooltips, and the
 * phase and objective lines. Most tests put a card or label into the fixture's space, let a step
 * start its components, then change the battle's state or send an event and read the resulting
 * texts, tints and transforms. Components with their own refresh timing are updated directly where
 * single updates matter. The placement of tooltip boxes is tested as a plain calculation without a
 * space, and the last test repeats the main checks on whole game levels. Global switches such as
 * SimulationRunning and the key states are put back at once, because they outlive a single check.
 */
#include "EffectFixture.h"

#include "BossMovement.h"
#include "Capture.h"
#include "CardDisplay.h"
#include "CardInfo.h"
#include "EncounterEnemySpawner.h"
#include "InputManager.h"
#include "ObjectiveText.h"
#include "PhaseText.h"
#include "SkeletonAnim.h"
#include "Sprite.h"
#include "SpriteText.h"
#include "StatusEffectDisplay.h"
#include "Text.h"
#include "Tooltips.h"
#include "Transform.h"
#include "UILerpManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Halvern::Testing
{
namespace
{

using Strings = std::vector<std::string>;

// Starting at an index lets a caller skip the components a card brought along and see only those
// added behind them.
Strings ComponentNames(const GameObject* object, std::size_t from = 0)
{
    Strings names;
    const std::vector<Component*>& list = object->GetComponentList();
    for (std::size_t i = from; i < list.size(); ++i)
        names.push_back(list[i]->GetName());
    return names;
}

Strings ChildNames(const GameObject* object)
{
    Strings names;
    for (const GameObject* child : object->GetChildren())
        names.push_back(child->GetName());
    return names;
}

// Looks at direct children only and returns the first match, or null when none has the name.
GameObject* Child(const GameObject* object, const std::string& name)
{
    for (GameObject* child : object->GetChildren())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

// A unit card built in code: a Transform of that width (height 1.4 x width), a
// placed unit's CardInfo, a UnitBehavior and, when asked, a face child.
GameObject* MakeUnit(const std::string& name, float width, bool withFace, CardInfo::CardType type)
{
    auto* card = new GameObject(name);
    card->AddComponent(new Transform({1.0f, 0.5f}, {width, width * 1.4f}, 0.0f, -1.0f));
    auto* info = new CardInfo();
    info->cardType = type;
    // Together with the card type this makes the object look like a unit already on the board, not
    // a card to be dragged.
    info->movable = false;
    card->AddComponent(info);
    card->AddComponent(new UnitBehavior());
    if (withFace)
    {
        // The face has the card's own place and size, so offsets of badges under it are fractions
        // of the card. Its z lies 0.01 nearer to the viewer.
        auto* face = new GameObject("Face");
        face->AddComponent(new Transform({1.0f, 0.5f}, {width, width * 1.4f}, 0.0f, -1.01f));
        card->AddChild(face);
    }
    return card;
}

class HudTest : public EffectTest
{
protected:
    // The step starts the new card, and it is then that CardInfo adds its components and badges.
    // Without it the tests would read a half-built card.
    GameObject* Spawn(GameObject* card)
    {
        space->AddObject(card);
        Step();
        return card;
    }
    // Copies the archetype, so a test can change its card without touching the shared one. The
    // name must be a loaded archetype, because the result is dereferenced unchecked.
    GameObject* SpawnArchetype(const std::string& name)
    {
        return Spawn(new GameObject(*Archetypes::GetArchetype(name)));
    }
    // Sends the event straight to the card, with the card's centre as the position. Other cards
    // under that point hear nothing, so a test decides exactly which card is told.
    void Hover(GameObject* card, const char* event = "MouseEnter")
    {
        Send(card, new MouseCursorEvent(event, card->GetComponent<Transform>()->translation));
    }
    static std::size_t Count(const GameObject* object, const std::string& name)
    {
        std::size_t n = 0;
        for (const GameObject* child : object->GetChildren())
            n += child->GetName() == name;
        return n;
    }
    // Returns a pointer into the manager's own list, so it should be used at once and not kept
    // across an update. Null means that no such movement or fade is running on the object.
    static const UILerpManager::UILerp* LerpOf(const GameObject* object, UILerpManager::LerpType type)
    {
        for (const UILerpManager::UILerp& lerp : UILerpManager::GetInstance()->GetLerps())
            if (lerp.object == object && lerp.type == type)
                return &lerp;
        return nullptr;
    }
};

// What CardInfo::Init gives each kind of card: the five common components in order
// (the skeleton drawn in front), the status icons for units, and the three badges
// under the first child in the layout of the card's size and kind.
TEST_F(HudTest, CardAssemblyByKindAndSize)
{
    const Strings common = {"ParticleEmitter", "SkeletonAnim", "AnimationPlayer", "EffectDataContainer", "Tooltips"};
    Strings unit = common;
    unit.push_back("StatusEffectDisplay");
    struct Case
    {
        const char* label;
        // Held as a function so that the card is built inside the loop, under the trace that names
        // its case.
        std::function<GameObject*()> make;
        Strings added;
        bool badges;
        // Offsets from the middle of the face, as fractions of the card's size.
        glm::vec2 attack, defense, incoming;
        float statScale, incomingScale;
    };
    // The layout for cards less than 1.2 wide, with badges of 0.35 times the card's width; from
    // 1.2 on, that value included, the factor is 0.3 and the offsets change. So a hand unit 0.6
    // wide has stat badges of 0.21, and the card of exactly 1.2 has 0.36. The incoming badge has a
    // fixed size whatever the width: 0.23, or 0.24 on ship and boss.
    const glm::vec2 smallAttack(-0.37f, -0.42f), smallDefense(0.37f, -0.42f), cardIncoming(0.48f, -0.28f);
    const Case cases[] = {
        {"action card", [&] { return SpawnArchetype("Spark"); }, common, false, {}, {}, {}, 0.0f, 0.0f},
        {"hand unit", [&] { return SpawnArchetype("HudUnit"); }, unit, true, smallAttack, smallDefense, cardIncoming,
         0.35f * 0.6f, 0.23f},
        {"placed unit",
         [&] {
             GameObject* card = Place("HudUnit", 1, 0)->GetOwner();
             return card;
         },
         unit, true, smallAttack, smallDefense, cardIncoming, 0.35f * 0.6f, 0.23f},
        {"unit without a child", [&] { return SpawnArchetype("Titan"); }, unit, false, {}, {}, {}, 0.0f, 0.0f},
        {"scale exactly 1.2",
         [&] { return Spawn(MakeUnit("Big", 1.2f, true, CardInfo::UNIT)); },
         unit,
         true,
         {-0.35f, -0.4f},
         {0.37f, -0.4f},
         cardIncoming,
         0.3f * 1.2f,
         0.23f},
        {"ship",
         [&] { return Spawn(MakeUnit("PlayerShip", 1.3f, true, CardInfo::PLACED_UNIT)); },
         unit,
         true,
         {-0.35f, -0.4f},
         {0.0f, -0.4f},
         {0.25f, -0.25f},
         0.3f * 1.3f,
         0.24f},
        {"boss",
         [&] { return Spawn(MakeUnit("EnemyBoss", 1.0f, true, CardInfo::PLACED_UNIT)); },
         unit,
         true,
         smallAttack,
         smallDefense,
         {0.5f, -0.25f},
         0.35f,
         0.24f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* card = c.make();
        // The number of components the card had of its own, found by taking the expected additions
        // off the total. If fewer were added, the subtraction may wrap to a huge index, but then
        // the list of names comes out empty and the comparison fails without a bad read.
        const std::size_t own = card->GetComponentList().size() - c.added.size();
        EXPECT_EQ(ComponentNames(card, own), c.added);
        EXPECT_FLOAT_EQ(card->GetComponent<SkeletonAnim>()->zOffset, 1.0f);
        if (const StatusEffectDisplay* display = card->GetComponent<StatusEffectDisplay>())
        {
            EXPECT_FLOAT_EQ(display->centerY, -0.4f);
            EXPECT_FLOAT_EQ(display->xBoundary, 0.28f);
            EXPECT_EQ(display->iconScale, glm::vec2(0.25f, 0.22f));
            EXPECT_EQ(display->iconsPerRow, 2);
        }
        // Badges hang under the first child, so a card without children has nowhere to carry them;
        // Titan is that case, although it is a unit.
        const GameObject* face = card->GetChildren().empty() ? nullptr : card->GetChildren().front();
        if (!c.badges)
        {
            EXPECT_TRUE(face == nullptr || Child(face, "AttackIcon") == nullptr);
            continue;
        }
        ASSERT_NE(face, nullptr);
        // Compares the whole list in order, so a fourth child or a badge added twice fails as
        // well.
        EXPECT_EQ(ChildNames(face), (Strings{"AttackIcon", "DefenseIcon", "IncomingDamage"}));
        struct Badge
        {
            const char* name;
            glm::vec2 at;
            float scale, z;
            const char* texture;
            CardDisplay::DisplayType type;
        };
        // Attack and defense share one size and depth. The incoming damage badge has its own size
        // and lies further forward, at -0.2 against -0.1.
        const Badge badges[] = {
            {"AttackIcon", c.attack, c.statScale, -0.1f, "Assets\\Textures\\Interface\\AttackIcon.png.meta",
             CardDisplay::Attack},
            {"DefenseIcon", c.defense, c.statScale, -0.1f, "Assets\\Textures\\Interface\\DefenseIcon.png.meta",
             CardDisplay::Defense},
            {"IncomingDamage", c.incoming, c.incomingScale, -0.2f,
             "Assets\\Textures\\Interface\\IncomingDamageIcon.png.meta", CardDisplay::IncomingDamage},
        };
        for (const Badge& b : badges)
        {
            SCOPED_TRACE(b.name);
            const GameObject* badge = Child(face, b.name);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(ComponentNames(badge), (Strings{"Transform", "Sprite", "CardDisplay", "Text"}));
            const Transform* transform = badge->GetComponent<Transform>();
            // The offset is local to the face, while the scale already includes the card's width,
            // as in 0.35 x 0.6 = 0.21.
            EXPECT_NEAR(transform->localTranslation.x, b.at.x, 1e-5f);
            EXPECT_NEAR(transform->localTranslation.y, b.at.y, 1e-5f);
            EXPECT_NEAR(transform->scale.x, b.scale, 1e-5f);
            EXPECT_NEAR(transform->scale.y, b.scale, 1e-5f);
            EXPECT_FLOAT_EQ(transform->localZPos, b.z);
            // The name stays as written; the file opened through the one path helper.
            EXPECT_EQ(badge->GetComponent<Sprite>()->textureDir, b.texture);
            EXPECT_NE(badge->GetComponent<Sprite>()->textureSource, nullptr);
            EXPECT_EQ(badge->GetComponent<CardDisplay>()->displayType, b.type);
            const Text* text = badge->GetComponent<Text>();
            EXPECT_EQ(text->alignment, Text::Align_Middle_Center);
            EXPECT_TRUE(text->wrapLines);
            EXPECT_EQ(text->font, Font::FT_BOLD);
            // The ship's health is written at twice the usual font size. The labels are wrapped in
            // std::string because comparing the bare pointers would compare addresses, not text.
            const bool shipHealth = std::string(c.label) == "ship" && std::string(b.name) == "DefenseIcon";
            EXPECT_EQ(text->fontSize, shipHealth ? 48 : 24);
        }
        // The ship still gets an attack badge, which keeps the child order the same for every
        // kind, but its icon and number are fully transparent.
        const bool ship = std::string(c.label) == "ship";
        EXPECT_FLOAT_EQ(Child(face, "AttackIcon")->GetComponent<Sprite>()->tint.a, ship ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(Child(face, "AttackIcon")->GetComponent<Text>()->tint.a, ship ? 0.0f : 1.0f);
    }
}

TEST_F(HudTest, OnlyAnAbyssalCardAnswersWithTheAbyssalLine)
{
    GameObject* spark = SpawnArchetype("Spark");
    // Stops here if the archetype loses its flag, so that the cause shows up and not just a
    // missing line.
    ASSERT_TRUE(spark->GetComponent<CardInfo>()->abyssal);
    EXPECT_EQ(EffectNames(spark), (Strings{"Abyssal"}));
    const EffectData& line = spark->GetComponent<EffectDataContainer>()->records.front();
    EXPECT_EQ(line.description,
              "After this card is played it is removed from the current battle instead of going to the discard pile");
    EXPECT_EQ(line.iconPath, "");
    EXPECT_TRUE(EffectNames(SpawnArchetype("Titan")).empty());
}

// Parked out of sight for the first two updates, shown on the fourth at the earliest
// (delay 0 included); leaving the card or any press removes every box and picture.
TEST_F(HudTest, TooltipStatesFromHoverToHide)
{
    for (const char* leave : {"MouseExit", "press", "right press"})
    {
        SCOPED_TRACE(leave);
        // Each round places its card on the same slot, which works because the round ends by
        // destroying the card and stepping once.
        GameObject* card = Place("HudUnit", 0, 0)->GetOwner();
        Tooltips* tips = card->GetComponent<Tooltips>();
        // With no delay left, the waiting that follows comes only from the updates the boxes need
        // before they are shown.
        tips->onHoverDisplayDelay = 0.0f;
        const std::size_t lines = card->GetComponent<EffectDataContainer>()->records.size();
        ASSERT_EQ(lines, 4u); // Conservation, Lightspeed, Ranged, Rebirth
        Hover(card);
        EXPECT_TRUE(tips->pending);
        ASSERT_EQ(tips->descriptionBoxes.size(), lines);
        EXPECT_EQ(tips->boxCount, lines);
        Hover(card, "MouseHover"); // changes nothing while pending
        EXPECT_EQ(tips->descriptionBoxes.size(), lines);
        // None of the first three updates may show the tooltip, but the parked position is
        // required only for the first two; where the boxes are on the third is left open.
        for (int update = 1; update <= 3; ++update)
        {
            Step();
            EXPECT_FALSE(tips->shown) << "update " << update;
            if (update <= 2)
                for (std::size_t i = 0; i < lines; ++i)
                {
                    EXPECT_EQ(tips->descriptionBoxes[i]->GetComponent<Transform>()->translation, Tooltips::kParkedAt);
                    EXPECT_EQ(tips->nameBoxes[i]->GetComponent<Transform>()->translation, Tooltips::kParkedAt);
                }
        }
        Step();
        ASSERT_TRUE(tips->shown);
        EXPECT_FALSE(tips->pending);
        // Name over description, the icon in the top-right corner; the placed unit's picture enlarged.
        const GameObject* box = tips->descriptionBoxes[1];
        const Text* name = tips->nameBoxes[1]->GetComponent<Text>();
        EXPECT_EQ(name->text, "Lightspeed");
        EXPECT_EQ(name->tint, tips->effectNameTint);
        // The description begins with a line break because the name is drawn over its first line
        // in a box of its own.
        EXPECT_EQ(box->GetComponent<Text>()->text, "\nThis unit attacks first in combat");
        // The width is fixed by textBoxWidth, while the height only has to be positive, as it
        // depends on the text.
        EXPECT_GT(box->GetComponent<Transform>()->scale.y, 0.0f);
        EXPECT_FLOAT_EQ(box->GetComponent<Transform>()->scale.x, tips->textBoxWidth);
        const GameObject* icon = tips->nameBoxes[1]->GetChildren().front();
        EXPECT_NE(icon->GetComponent<Sprite>(), nullptr);
        EXPECT_EQ(icon->GetComponent<Transform>()->scale, tips->iconSize);
        // A line without an icon still has the child object in the corner, only without a Sprite,
        // so code that reaches for the first child keeps working.
        EXPECT_EQ(tips->nameBoxes[3]->GetChildren().front()->GetComponent<Sprite>(), nullptr); // Rebirth
        EXPECT_NE(box->GetComponent<Transform>()->translation, Tooltips::kParkedAt);
        EXPECT_EQ(Count(card, Tooltips::kCardModelName), 1u);

        // Copied because hiding empties the tooltip's own list. The objects may still be read
        // below, as they are only marked destroyed until the next step.
        const std::vector<GameObject*> boxes = tips->descriptionBoxes;
        if (std::string(leave) == "MouseExit")
            Hover(card, "MouseExit");
        else
            Send(card, new MouseButtonEvent("MouseButtonPressed", {0.0f, 0.0f}, leave[0] == 'r' ? 1 : 0));
        EXPECT_FALSE(tips->shown);
        EXPECT_TRUE(tips->descriptionBoxes.empty());
        EXPECT_EQ(tips->boxCount, 0u);
        // No step has run since the event, so the picture must leave the card's children at once
        // and not wait for the space's clean-up.
        EXPECT_EQ(Count(card, Tooltips::kCardModelName), 0u);
        for (const GameObject* gone : boxes)
            EXPECT_TRUE(gone->IsDestroyed());
        card->Destroy();
        Step();
    }
}

TEST_F(HudTest, ATooltipWaitsForItsDelayAndLeavingWhilePendingStopsIt)
{
    GameObject* card = SpawnArchetype("Spark");
    Tooltips* tips = card->GetComponent<Tooltips>();
    ASSERT_FLOAT_EQ(tips->onHoverDisplayDelay, 0.75f);
    Hover(card);
    // 0.7 seconds stay just short of the 0.75 delay, and the next 0.1 carry the wait past it.
    RunFor(0.7f);
    EXPECT_FALSE(tips->shown);
    RunFor(0.1f);
    EXPECT_TRUE(tips->shown);
    EXPECT_EQ(Count(card, Tooltips::kCardModelName), 0u); // not a placed unit
    Hover(card, "MouseExit");

    Hover(card);
    Step();
    Hover(card, "MouseExit");
    EXPECT_FALSE(tips->pending);
    // Longer than the whole delay, so a wait that had survived the exit would show by now.
    RunFor(1.0f);
    EXPECT_FALSE(tips->shown);
    // A held left button (a drag) and a paused space start nothing.
    InputManager::keyStates[0].down = true;
    Hover(card);
    InputManager::keyStates[0].down = false;
    EXPECT_FALSE(tips->pending);
    // Paused just for the event, in the same way; a tooltip must not be left waiting for the space
    // to resume.
    space->timeSpace.paused = true;
    Hover(card);
    space->timeSpace.paused = false;
    EXPECT_FALSE(tips->pending);
}

// Where cards overlap, the one in front explains itself, as a click would reach it
// first; the card behind shows nothing.
TEST_F(HudTest, OnlyTheFrontCardUnderTheCursorStartsATooltip)
{
    // The space keeps its objects back to front.
    auto* front = new GameObject(*Archetypes::GetArchetype("Spark"));
    // A smaller z is nearer to the viewer. It is set before the card enters the space, so the
    // space can sort it in front.
    front->GetComponent<Transform>()->SetZPos(-1.5f);
    GameObject* back = SpawnArchetype("Spark");
    Spawn(front);
    // The covered card is told directly that the cursor entered, so it has to find out by itself
    // that another card lies over it.
    Hover(back);
    EXPECT_FALSE(back->GetComponent<Tooltips>()->pending);
    Hover(front);
    EXPECT_TRUE(front->GetComponent<Tooltips>()->pending);
}

// The ship and the boss have no archetype of their names: no picture, one warning,
// and the run goes on.
TEST_F(HudTest, APlacedCardWithoutAnArchetypeShowsNoPictureAndWarnsOnce)
{
    GameObject* boss = Spawn(MakeUnit("EnemyBoss", 1.0f, true, CardInfo::PLACED_UNIT));
    Tooltips* tips = boss->GetComponent<Tooltips>();
    tips->onHoverDisplayDelay = 0.0f;
    LogCapture capture(2);
    // The second hover would repeat the warning if it were written each time the tooltip is shown.
    for (int round = 0; round < 2; ++round)
    {
        Hover(boss);
        EXPECT_NO_THROW(Step(4));
        EXPECT_TRUE(tips->shown);
        EXPECT_EQ(Count(boss, Tooltips::kCardModelName), 0u);
        Hover(boss, "MouseExit");
    }
    const std::string log = capture.Text();
    const std::string warning = "No card picture to enlarge for \"EnemyBoss\"";
    // Must be an ASSERT: if the warning were missing, find and rfind would both return npos and
    // the check for a single occurrence would pass.
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << log;
}

// The stack beside the card: centred on it on the left, on the right near the left
// edge, moved down from the top edge and up from the bottom edge (a 10 x 5.625 view).
TEST(TooltipPlacement, StacksBesideTheCardInsideTheView)
{
    struct Case
    {
        const char* label;
        glm::vec2 card;
        // Box heights from top to bottom; the expected centres follow the same order.
        std::vector<float> heights;
        std::vector<glm::vec2> expected;
    };
    // The card is 0.425 wide on each side of its centre and a box 0.75. At x = -4 a box on the
    // left would reach -4 - 1.175 - 0.75 = -5.925, beyond the view's edge at -5, so the stack
    // moves to the right, to -2.825.
    const glm::vec2 cardScale(0.85f, 1.19f);
    // Box centres sit 0.425 + 0.75 = 1.175 from the card's centre.
    const Case cases[] = {
        {"left", {0.0f, 0.0f}, {0.4f, 0.3f}, {{-1.175f, 0.175f}, {-1.175f, -0.225f}}},
        {"right near the left edge", {-4.0f, 0.0f}, {0.4f}, {{-2.825f, 0.0f}}},
        {"tall at the top",
         {0.0f, 2.5f},
         {1.0f, 1.0f, 1.0f},
         {{-1.175f, 2.3125f}, {-1.175f, 1.2625f}, {-1.175f, 0.2125f}}},
        {"tall at the bottom",
         {0.0f, -2.5f},
         {1.0f, 1.0f, 1.0f},
         {{-1.175f, -0.2125f}, {-1.175f, -1.2625f}, {-1.175f, -2.3125f}}},
        {"no lines", {0.0f, 0.0f}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Heights of 0.4 and 0.3 with a gap of 0.05 make 0.75, so the stack starts 0.375 above the
        // card's centre and the boxes are centred at 0.175 and -0.225. Three boxes of 1.0 make
        // 3.1; around y = 2.5 they would pass the top edge at 2.8125, so the first centre drops to
        // 2.8125 - 0.5 = 2.3125.
        const std::vector<glm::vec2> places =
            Tooltips::StackPlaces(c.card, cardScale, c.heights, 1.5f, 0.05f, {10.0f, 5.625f});
        ASSERT_EQ(places.size(), c.expected.size());
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_NEAR(places[i].x, c.expected[i].x, 1e-4f) << i;
            EXPECT_NEAR(places[i].y, c.expected[i].y, 1e-4f) << i;
        }
    }
}

// Rows of two icons, the lone one of a row centred; a hand card never refreshes;
// data during the preview shows one update after it; going to one icon hides the rest.
TEST_F(HudTest, StatusIconsInRowsAfterEachChange)
{
    GameObject* card = Place("HudUnit", 1, 0)->GetOwner();
    auto* display = card->GetComponent<StatusEffectDisplay>();
    auto* container = card->GetComponent<EffectDataContainer>();
    const std::string icon = "Assets/Textures/Interface/AttackIcon.png.meta";
    // Replaces the container's lines and calls the display's handler directly, with no step in
    // between, so the updates below are counted exactly. The optional plain line has no icon path
    // and must not take up a place in the rows.
    const auto feed = [&](int withIcons, bool plainFirst) {
        container->records.clear();
        if (plainFirst)
            container->records.push_back({"Plain", "no icon", ""});
        for (int i = 0; i < withIcons; ++i)
            container->records.push_back({"Line " + std::to_string(i), "text", icon});
        display->OnEffectsDataUpdated(nullptr);
    };
    // Icons glide to their places, so the place is read from the end of the movement, not from the
    // transform. The value 99 stands for no movement at all and matches no expected place.
    const auto target = [&](std::size_t i) {
        const UILerpManager::UILerp* lerp = LerpOf(display->icons.at(i), UILerpManager::LocalTranslation);
        return lerp ? glm::vec2(lerp->target) : glm::vec2(99.0f);
    };
    const auto alpha = [&](std::size_t i) { return display->icons.at(i)->GetComponent<Sprite>()->tint.a; };

    feed(3, true);
    display->Update(0.0f);
    EXPECT_TRUE(display->icons.empty()); // one update later
    display->Update(0.0f);
    ASSERT_EQ(display->icons.size(), 3u);
    // Two icons spread over the 0.56 width (centres a quarter in from each side), a lone one centred.
    EXPECT_NEAR(target(0).x, -0.14f, 1e-5f);
    EXPECT_NEAR(target(1).x, 0.14f, 1e-5f);
    EXPECT_NEAR(target(2).x, 0.0f, 1e-5f);
    // The rows are 0.22 high and centred on y = -0.4, so two rows lie at -0.51 and -0.29. The
    // first row is the lower one, and the lone third icon sits above it.
    EXPECT_NEAR(target(0).y, -0.51f, 1e-5f);
    EXPECT_NEAR(target(2).y, -0.29f, 1e-5f);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(display->icons[i]->GetParentObject(), card);
        // New icons start transparent and are brought in by a colour fade.
        EXPECT_FLOAT_EQ(alpha(i), 0.0f);
        ASSERT_NE(LerpOf(display->icons[i], UILerpManager::Color), nullptr);
        EXPECT_FLOAT_EQ(LerpOf(display->icons[i], UILerpManager::Color)->rate.x, 0.35f);
    }
    // Leaves a visible icon in the middle of its fade, so the check after the next refresh proves
    // that hiding resets the alpha and does not merely find it at zero.
    display->icons[1]->GetComponent<Sprite>()->tint.a = 0.6f; // part way in

    feed(1, false);
    display->Update(0.0f);
    display->Update(0.0f);
    EXPECT_EQ(display->icons.size(), 3u); // never shrinks
    // One row alone is centred on -0.4 itself.
    EXPECT_NEAR(target(0).x, 0.0f, 1e-5f);
    EXPECT_NEAR(target(0).y, -0.4f, 1e-5f);
    for (std::size_t i = 1; i < 3; ++i)
    {
        // Unused icons stay in the list for later, so they must be transparent. Their fade has to
        // be gone too, or it would bring them back into view.
        EXPECT_FLOAT_EQ(alpha(i), 0.0f);
        EXPECT_EQ(LerpOf(display->icons[i], UILerpManager::Color), nullptr);
    }

    // During the preview the refresh waits; it runs one update after the preview.
    feed(2, false);
    SimulationRunning = true;
    display->Update(0.0f);
    display->Update(0.0f);
    // The flag is global, so it goes back to false before any check can fail. The first update
    // after it still changes nothing; the second does the refresh.
    SimulationRunning = false;
    EXPECT_NEAR(target(1).y, -0.51f, 1e-5f); // still the old place
    display->Update(0.0f);
    EXPECT_NEAR(target(1).y, -0.51f, 1e-5f);
    display->Update(0.0f);
    EXPECT_NEAR(target(1).x, 0.14f, 1e-5f);
    EXPECT_NEAR(target(1).y, -0.4f, 1e-5f);

    // Fewer than one a row is one a row.
    display->iconsPerRow = 0;
    feed(2, false);
    display->Update(0.0f);
    display->Update(0.0f);
    EXPECT_NEAR(target(0).x, 0.0f, 1e-5f);
    EXPECT_NEAR(target(1).x, 0.0f, 1e-5f);
    EXPECT_NEAR(target(0).y, -0.51f, 1e-5f);

    GameObject* inHand = SpawnArchetype("HudUnit");
    auto* handDisplay = inHand->GetComponent<StatusEffectDisplay>();
    handDisplay->OnEffectsDataUpdated(nullptr);
    // A unit in the hand has lines of its own, but its display does not even note that a refresh
    // is due.
    EXPECT_FALSE(handDisplay->refreshPending);
    RunFor(1.5f); // the container's timed refreshes too
    EXPECT_TRUE(handDisplay->icons.empty());
}

TEST_F(HudTest, BadgesShowAttackHealthAndThePredictedChange)
{
    // The slot's indices, 1 and 0, are the same ones that pick the prediction out of
    // playerPredicted below.
    UnitBehavior* unit = Place("HudUnit", 1, 0);
    GameObject* face = unit->GetOwner()->GetChildren().front();
    const auto text = [&](const char* badge) { return Child(face, badge)->GetComponent<Text>(); };
    Step();
    // The temporary bonus is added to the unit's attack of 3 to show 5. The start of the action
    // phase clears it, and the badge returns to 3.
    unit->tempKeywords.tempAttack = 2;
    Step();
    EXPECT_EQ(text("AttackIcon")->text, "5");
    unit->OnEnterActionBeginPhase(nullptr);
    Step();
    EXPECT_EQ(text("AttackIcon")->text, "3");
    EXPECT_EQ(text("DefenseIcon")->text, "7");
    // An unhurt unit shows its 7 in a tint; after losing 3 the 4 is plain white.
    EXPECT_EQ(text("DefenseIcon")->tint, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
    unit->ChangeHealth(-3);
    Step();
    EXPECT_EQ(text("DefenseIcon")->text, "4");
    EXPECT_EQ(text("DefenseIcon")->tint, glm::vec4(1.0f));

    // The text is laid out again only when the number changes.
    Text* attack = text("AttackIcon");
    // The flag is cleared by hand and the badge alone is updated, so a set flag afterwards could
    // only mean that it rewrote an unchanged number.
    attack->dirty = false;
    Child(face, "AttackIcon")->GetComponent<CardDisplay>()->Update(0.0f);
    EXPECT_FALSE(attack->dirty);

    Text* incoming = text("IncomingDamage");
    const Sprite* mark = Child(face, "IncomingDamage")->GetComponent<Sprite>();
    field->playerPredicted[1][0] = -3;
    Step();
    EXPECT_EQ(incoming->text, "-3");
    EXPECT_FLOAT_EQ(incoming->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(mark->tint.a, 1.0f);
    // A prediction of zero empties the number and hides the icon with it, so no bare mark stays on
    // the card.
    field->playerPredicted[1][0] = 0;
    Step();
    EXPECT_EQ(incoming->text, "");
    EXPECT_FLOAT_EQ(incoming->tint.a, 0.0f);
    EXPECT_FLOAT_EQ(mark->tint.a, 0.0f);
}

// The boss shows the battlefield's boss prediction beside the grid and its node's once
// it stands on the grid; the ship always the ship's.
TEST_F(HudTest, TheBossBadgeFollowsWhereTheBossStands)
{
    GameObject* node = Node(2, 2, false);
    GameObject* boss = MakeUnit("EnemyBoss", 1.0f, true, CardInfo::PLACED_UNIT);
    auto* movement = new BossMovement();
    boss->AddComponent(movement);
    space->AddObject(boss);
    node->AddChild(boss);
    GameObject* ship = Spawn(MakeUnit("PlayerShip", 1.3f, true, CardInfo::PLACED_UNIT));
    // Reads the badge from the card's first child on each call, so it reflects the latest step.
    const auto incoming = [](GameObject* card) {
        return Child(card->GetChildren().front(), "IncomingDamage")->GetComponent<Text>()->text;
    };
    // The boss is already a child of the node here, so it is inPlay and not the parent that
    // decides which prediction is shown. The three predictions differ, so a mix-up between them
    // would be seen.
    movement->inPlay = false;
    field->enemyBossPredicted = -4;
    field->enemyPredicted[2][2] = -2;
    field->playerShipPredicted = -6;
    Step();
    EXPECT_EQ(incoming(boss), "-4");
    EXPECT_EQ(incoming(ship), "-6");
    movement->inPlay = true;
    Step();
    EXPECT_EQ(incoming(boss), "-2");
}

// The phase line through a whole turn, each phase named as it begins.
TEST_F(HudTest, PhaseTextNamesEachPhaseAsItBegins)
{
    auto* label = new GameObject("PhaseLabel");
    label->AddComponent(new Transform({0.0f, 2.5f}, {3.0f, 0.3f}, 0.0f, -0.1f));
    auto* sprite = new SpriteText();
    label->AddComponent(sprite);
    label->AddComponent(new PhaseText());
    Spawn(label);
    // Before any phase has begun, the line holds only its prefix.
    EXPECT_EQ(sprite->text, "Phase: ");

    struct Listener : HalvernObject
    {
        // Made after the label has been started. It reads the line during the same event that
        // changes it, so the label must have written the new name by then.
        Listener(Space* space, SpriteText* sprite) : HalvernObject("PhaseListener"), sprite(sprite)
        {
            for (const std::string& phase : PhaseNames)
                EventSystem::Connect(space, this, "Enter" + phase + "Phase", &Listener::OnPhase);
        }
        void OnPhase(const NamedEvent*)
        {
            // The preview sends phase events through the same space, and those are left out of the
            // list.
            if (!SimulationRunning)
                seen.push_back(sprite->text);
        }
        SpriteText* sprite;
        Strings seen;
    } listener(space, sprite);
    ASSERT_TRUE(PlayToNext(PhaseManager::ActionPlayerActions));
    Strings expected;
    // The expected list runs from ActionEnd to the last phase and goes on with the next turn from
    // EnemySummon up to the phase waited for above.
    for (int phase = PhaseManager::ActionEnd; phase < PhaseManager::kPhaseCount; ++phase)
        expected.push_back("Phase: " + PhaseNames[static_cast<std::size_t>(phase)]);
    for (int phase = PhaseManager::EnemySummon; phase <= PhaseManager::ActionPlayerActions; ++phase)
        expected.push_back("Phase: " + PhaseNames[static_cast<std::size_t>(phase)]);
    // The preview's upkeep event at the turn's start is not a phase the player is in.
    EXPECT_EQ(listener.seen, expected);
    EXPECT_EQ(sprite->text, "Phase: ActionPlayerActions");
    // The preview goes through phases of its own, and the line must still name the player's phase
    // afterwards.
    Send("CardPlayed"); // reruns the preview
    EXPECT_EQ(sprite->text, "Phase: ActionPlayerActions");
}

TEST_F(HudTest, ObjectiveTextFollowsTheSpawnersCounts)
{
    auto* spawner = new EncounterEnemySpawner();
    spawner->totalUnitsToSpawn = 10;
    // Attached before the line is spawned, because the objective looks for its spawner on
    // "Battlefield" when it starts.
    Object("Battlefield")->AddComponent(spawner);
    auto* line = new GameObject("Objective");
    line->AddComponent(new Transform({0.0f, 2.2f}, {4.0f, 0.3f}, 0.0f, -0.1f));
    auto* text = new Text();
    line->AddComponent(text);
    auto* objective = new ObjectiveText();
    line->AddComponent(objective);
    Spawn(line);
    // Set again after the step inside Spawn, so the expected numbers do not depend on what that
    // step did to the spawner.
    spawner->enemiesKilled = 0;
    spawner->totalUnitsToSpawn = 10;
    Step();
    EXPECT_EQ(text->text, "Defeat all enemies. 0/10 Defeated");
    spawner->enemiesKilled = 3;
    Step();
    EXPECT_EQ(text->text, "Defeat all enemies. 3/10 Defeated");
    // The words around the count are settings; with both empty only the count itself is left.
    objective->preText.clear();
    objective->postText.clear();
    Step();
    EXPECT_EQ(text->text, "3/10");
}

// Components placed where their parts are missing: an error naming the object, no throw.
TEST_F(HudTest, AHudTextWithoutItsPartsLogsAnErrorNamingItsObject)
{
    struct Case
    {
        const char* object;
        // Adds the components for one case. Each object gets a Transform beforehand, so that what
        // is missing is the part the message names.
        std::function<void(GameObject*)> build;
        const char* message;
    };
    const Case cases[] = {
        {"PhaseNoSprite", [](GameObject* o) { o->AddComponent(new PhaseText()); },
         "PhaseText on \"PhaseNoSprite\" needs a SpriteText on its object."},
        {"ObjectiveNoSpawner",
         [](GameObject* o) {
             o->AddComponent(new Text());
             o->AddComponent(new ObjectiveText());
         },
         "ObjectiveText on \"ObjectiveNoSpawner\" needs an EncounterEnemySpawner on \"Battlefield\"."},
        {"LooseBadge",
         [](GameObject* o) {
             // This object has no parent, so there is no unit card two levels up for the badge to
             // read from.
             o->AddComponent(new Sprite());
             o->AddComponent(new CardDisplay(CardDisplay::IncomingDamage));
             o->AddComponent(new Text());
         },
         "CardDisplay on \"LooseBadge\" needs a unit card two levels up, with a UnitBehavior and a CardInfo."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        auto* object = new GameObject(c.object);
        object->AddComponent(new Transform());
        c.build(object);
        // The capture must exist before the object is spawned, as the error is written while the
        // component starts.
        LogCapture capture(3);
        EXPECT_NO_THROW(Spawn(object));
        // One more update after the failed start shows that the component copes without its parts
        // in later frames too.
        EXPECT_NO_THROW(Step());
        EXPECT_NE(capture.Text().find(c.message), std::string::npos) << capture.Text();
    }
}

} // namespace
} // namespace Halvern::Testing

namespace Halvern::Testing
{
namespace
{

// The game's own levels: the ship and the boss carry their badges, the phase line
// follows the turn and the battle's objective its spawner.
using LevelHud = GameLevelTest;

TEST_P(LevelHud, ShipAndBossShowTheirNumbersAndThePhaseIsNamed)
{
    StartBattle();
    ASSERT_TRUE(RunToPhase(PhaseManager::ActionPlayerActions));
    // Gives the texts time to take over the values of the phase just reached.
    Step(2);
    for (const char* name : {"PlayerShip", "EnemyBoss"})
    {
        SCOPED_TRACE(name);
        const GameObject* unit = Object(name);
        ASSERT_NE(unit, nullptr);
        ASSERT_FALSE(unit->GetChildren().empty());
        const GameObject* face = unit->GetChildren().front();
        // Health is checked because both units show it, whereas the ship's attack badge is
        // transparent.
        const GameObject* health = nullptr;
        for (const GameObject* child : face->GetChildren())
            if (child->GetName() == "DefenseIcon")
                health = child;
        ASSERT_NE(health, nullptr);
        // In place under the unit, whatever the level's objects derive when they start.
        const Transform* at = health->GetComponent<Transform>();
        const Transform* own = unit->GetComponent<Transform>();
        // The local offset is a fraction of the unit's size, so it is scaled before it is added to
        // the unit's place.
        const glm::vec2 expected = own->translation + at->localTranslation * own->scale;
        EXPECT_NEAR(at->translation.x, expected.x, 1e-4f);
        EXPECT_NEAR(at->translation.y, expected.y, 1e-4f);
        // An offset of -0.4 belongs to the layout for widths from 1.2, so this also requires the
        // level's boss to be that large; the boss built in code above is 1.0 wide and gets -0.42.
        EXPECT_NEAR(at->translation.y, own->translation.y - 0.4f * own->scale.y, 1e-4f);
        EXPECT_EQ(health->GetComponent<Text>()->text,
                  std::to_string(unit->GetComponent<UnitBehavior>()->currentHealth));
    }
    const GameObject* phase = Object("PhaseLabel");
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->GetComponent<SpriteText>()->text, "Phase: ActionPlayerActions");
    // A level may lack this label, and then nothing is checked. Searching backwards from position
    // 0 can only match at the start, so the total after the slash may differ from level to level.
    if (const GameObject* objective = Object("ObjectiveLabel"))
        EXPECT_EQ(objective->GetComponent<Text>()->text.rfind("Defeat all enemies. 0/", 0), 0u)
            << objective->GetComponent<Text>()->text;
}

// Each name is a level that the fixture loads, and the test runs once for each of them.
INSTANTIATE_TEST_SUITE_P(Levels, LevelHud, testing::Values("Battle", "Tutorial", "TestBattle"));

} // namespace
} // namespace Halvern::Testing
