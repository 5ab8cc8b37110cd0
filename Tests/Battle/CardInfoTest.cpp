/*
 * Checks card data along its whole path: fields read from an archetype, the copy made by Clone,
 * the parsing of card type names, and the type a unit takes once it lies on a node. Archetype and
 * JSON input go through the same Deserialize rules, so a bad name must surface both from a lone
 * CardInfo and from the archetype lookup. The last test leaves data behind and works on a running
 * battle, first placing a unit directly, then through the hand and the cursor.
 */
#include "BattleFixture.h"

#include "Archetypes.h"
#include "Capture.h"
#include "CardInfo.h"
#include "DataFiles.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <memory>

namespace Halvern::Testing
{
namespace
{

class CardData : public BattleTest
{};

TEST_F(CardData, ACardReadFromItsArchetypeAndCopiedKeepsEveryField)
{
    struct Case
    {
        const char* archetype;
        CardInfo::CardType type;
        int manaCost;
        bool abyssal, movable, affectsWholeRow;
        const char* vfx;
    };
    const Case cases[] = {
        {"Ranger", CardInfo::UNIT, 2, false, true, false, ""},
        {"Spark", CardInfo::TARGETING_ACTION, 1, true, true, true, "SparkHit"},
        {"Anchor", CardInfo::NON_TARGETING_ACTION, 0, false, false, false, ""},
        {"Flat", CardInfo::UNIT, 0, false, true, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        auto* card = new GameObject(*Archetypes::GetArchetype(c.archetype));
        space->AddObject(card);
        // One set of expectations serves both the component built from the archetype and its
        // clone, so a field dropped by the copy fails against the same numbers.
        const auto expectFields = [&c](const CardInfo* info) {
            EXPECT_EQ(info->cardType, c.type);
            EXPECT_EQ(info->manaCost, c.manaCost);
            EXPECT_EQ(info->abyssal, c.abyssal);
            EXPECT_EQ(info->movable, c.movable);
            EXPECT_EQ(info->affectsWholeRow, c.affectsWholeRow);
            EXPECT_EQ(info->actionCardVFX, c.vfx);
        };
        CardInfo* info = card->GetComponent<CardInfo>();
        ASSERT_NE(info, nullptr);
        expectFields(info);

        // The pointer is set before cloning, since otherwise the null check on the clone's
        // homeParent would pass even if Clone copied it.
        info->homeParent = card;
        // The clone is attached to no object, so the unique_ptr owns it and the cast pointer below
        // merely views it.
        std::unique_ptr<Component> copy(info->Clone());
        auto* clone = dynamic_cast<CardInfo*>(copy.get());
        ASSERT_NE(clone, nullptr);
        expectFields(clone);
        EXPECT_EQ(clone->homeParent, nullptr);
        EXPECT_EQ(clone->gameCursor, nullptr);
    }
}

TEST_F(CardData, AnUnknownCardTypeNameIsTheEnumerationsError)
{
    const std::string message = "There was a problem reading entry name for the enum: \"enum "
                                "Halvern::CardInfo::CardType\".";
    {
        LogCapture capture(3);
        CardInfo info;
        const JsonDocument json = ParseJson(R"({"cardType": "SPELL", "manaCost": 3})");
        EXPECT_EQ(ThrownText([&] { info.Deserialize(json); }), message);
        EXPECT_NE(capture.Text().find(message), std::string::npos);
    }
    // Names match exactly: another case, a trailing blank, an empty string and a digit are all
    // refused with the same message.
    for (const char* name : {"unit", "UNIT ", "", "4"})
    {
        CardInfo info;
        LogCapture capture(4);
        const JsonDocument json = ParseJson(std::string(R"({"cardType": ")") + name + "\"}");
        EXPECT_EQ(ThrownText([&] { info.Deserialize(json); }), message) << name;
    }
    {
        LogCapture capture(4);
        EXPECT_THROW(Archetypes::GetArchetype("Miscast"), std::runtime_error);
    }
    // Every name of the table is read.
    for (const char* name : {"UNIT", "TARGETING_ACTION", "NON_TARGETING_ACTION", "PLACED_UNIT", "NONE"})
    {
        CardInfo info;
        info.Deserialize(ParseJson(std::string(R"({"cardType": ")") + name + "\"}"));
        // Goes from text to enumerator and back, so two swapped entries in the name table would
        // show.
        EXPECT_STREQ(EnumValueName(info.cardType), name);
    }
}

TEST_F(CardData, AUnitPlacedOnANodeBecomesAPlacedUnit)
{
    GameObject* node = MakeNode("Node", {1.0f, 2.0f});
    GameObject* unit = PlaceUnit("Ranger", node);
    Step();
    EXPECT_EQ(unit->GetParentObject(), node);
    EXPECT_EQ(unit->GetComponent<CardInfo>()->cardType, CardInfo::PLACED_UNIT);
    const Transform* transform = unit->GetComponent<Transform>();
    EXPECT_FLOAT_EQ(transform->translation.x, 1.0f);
    EXPECT_FLOAT_EQ(transform->translation.y, 2.0f);
    EXPECT_FLOAT_EQ(transform->localZPos, -0.1f);

    // The second unit takes the longer way, from hand to cursor to the same node, and its
    // homeParent must name the hand while it is held.
    Hand()->AddCard("Titan");
    GameObject* held = HoldCard(0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetComponent<CardInfo>()->homeParent, Object("PlayerHand"));
    DropCard(node);
    EXPECT_EQ(held->GetParentObject(), node);
    EXPECT_EQ(Hand()->GetCardCount(), 0u);
}

} // namespace
} // namespace Halvern::Testing
