// The battlefield's geometry and row compaction, on nodes outside any space.
#include "Archetypes.h"
#include "Battlefield.h"
#include "ComponentFactory.h"
#include "GameObject.h"
#include "Reactive.h"
#include "RegisterGameComponents.h"
#include "Sprite.h"
#include "Transform.h"
#include "UnitBehavior.h"
#include "UnitNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Halvern;

namespace
{

void ExpectAt(glm::vec2 at, float x, float y, const std::string& what)
{
    // The positions are float sums, so they are compared within a small tolerance.
    EXPECT_NEAR(at.x, x, 1e-5f) << what;
    EXPECT_NEAR(at.y, y, 1e-5f) << what;
}

TEST(BattlefieldGrid, NodePositionsWithTheDefaults)
{
    Battlefield field;
    // The expected values follow one pattern: the last row starts 0.55 from the centre line, each
    // row before it sits 0.2 further out, and each column adds 1.1. Rows are 1.3 apart in y around
    // 0.8. For row 0 of three this gives x = 0.55 + 2 * 0.2 = 0.95 and y = 0.8 + 1.3 = 2.1, with x
    // negative on the player's side.
    ExpectAt(field.NodePosition(0, 0, true), -0.95f, 2.1f, "player (0, 0)");
    ExpectAt(field.NodePosition(2, 2, false), 2.75f, -0.5f, "enemy (2, 2)");
    // Each side mirrors the other about the centre line.
    ExpectAt(field.NodePosition(1, 1, true), -1.85f, 0.8f, "player (1, 1)");
    ExpectAt(field.NodePosition(1, 1, false), 1.85f, 0.8f, "enemy (1, 1)");
}

TEST(BattlefieldGrid, RowsAreCentredOnTheCentreLine)
{
    Battlefield field;
    // Positions are computed from the row count at the time of the call, so no grid needs to be
    // built here.
    field.rows = 1;
    ExpectAt(field.NodePosition(0, 0, true), -0.55f, 0.8f, "one row");
    // An even count is centred too: the rows sit half a step above and below.
    field.rows = 2;
    // With two rows, row 0 lies half of 1.3 above the centre, 0.8 + 0.65 = 1.45, and one row's
    // shift further out, 0.55 + 0.2 = 0.75.
    ExpectAt(field.NodePosition(0, 0, true), -0.75f, 1.45f, "two rows, row 0");
    ExpectAt(field.NodePosition(1, 0, true), -0.55f, 0.15f, "two rows, row 1");
}

// One player row of nodes outside a space, described as text: '.' empty, 'U' a unit,
// 'D' desolated and empty.
class Row
{
public:
    explicit Row(const std::string& layout)
    {
        // The sizes are set before the loop because NodePosition depends on them. The row is
        // filled by hand, without BuildGrid, so no archetypes are needed.
        field.rows = 1;
        field.columns = static_cast<int>(layout.size());
        field.playerNodes.emplace_back();
        for (std::size_t c = 0; c < layout.size(); ++c)
        {
            GameObject* node = new GameObject("Node" + std::to_string(c));
            node->AddComponent(new Transform(field.NodePosition(0, static_cast<int>(c), true), {0.8f, 1.1f}, 0, 0));
            auto* unitNode = new UnitNode();
            unitNode->column = static_cast<int>(c);
            unitNode->desolated = layout[c] == 'D';
            node->AddComponent(unitNode);
            if (layout[c] == 'U')
            {
                GameObject* unit = new GameObject("Unit" + std::to_string(c));
                // The unit starts at its node's position, which is what ExpectConsistent later
                // requires of it.
                unit->AddComponent(new Transform(field.NodePosition(0, static_cast<int>(c), true), {1, 1}, 0, 0));
                unit->AddComponent(new UnitBehavior());
                node->AddChild(unit);
            }
            field.playerNodes[0].push_back(node);
            // A second list of the nodes for clean-up, which stays complete however the field
            // rearranges its own.
            objects.push_back(node);
        }
    }
    ~Row()
    {
        // Units are children of their nodes and go with them, so each is freed once.
        for (GameObject* node : objects)
            GameObject::DeleteTree(node);
    }
    // A copy would hold the same node pointers and delete them a second time.
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    std::string Layout() const
    {
        std::string layout;
        // Read in slot order from the field, so it shows the row as rearranged. Any child counts
        // as a unit, and a unit hides the desolated mark of its node.
        for (const GameObject* node : field.playerNodes[0])
            layout += !node->GetChildren().empty() ? 'U' : node->GetComponent<UnitNode>()->desolated ? 'D' : '.';
        return layout;
    }

    // Every node's stored place and position match its slot; each unit stands on its node.
    void ExpectConsistent(const std::string& what) const
    {
        for (std::size_t c = 0; c < field.playerNodes[0].size(); ++c)
        {
            const GameObject* node = field.playerNodes[0][c];
            const UnitNode* unitNode = node->GetComponent<UnitNode>();
            EXPECT_EQ(unitNode->row, 0) << what;
            EXPECT_EQ(unitNode->column, static_cast<int>(c)) << what;
            ExpectAt(node->GetComponent<Transform>()->translation, field.NodePosition(0, static_cast<int>(c), true).x,
                     field.NodePosition(0, static_cast<int>(c), true).y, what);
            for (const GameObject* unit : node->GetChildren())
                ExpectAt(unit->GetComponent<Transform>()->translation, node->GetComponent<Transform>()->translation.x,
                         node->GetComponent<Transform>()->translation.y, what + " (unit)");
        }
    }

    Battlefield field;
    std::vector<GameObject*> objects;
};

TEST(BattlefieldGrid, CompactionAdvancesUnitsAndPushesDesolationBack)
{
    // Column 0 is the front. A unit moves up into an empty slot by one place per call, so "U..U"
    // becomes "U.U." and not "UU..". Desolated nodes go behind the units, which is how the unit in
    // "DDU" gains two places. Rows that are already in order, such as "U.D", stay as they are.
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"..U", ".U."}, {".UU", "UU."}, {"D.U", ".UD"}, {"DU.", "U.D"}, {"DDU", "UDD"},
        {"UUU", "UUU"}, {"...", "..."}, {"U.D", "U.D"}, {"D..", "..D"}, {"U..U", "U.U."},
    };
    for (const auto& c : cases)
    {
        Row row(c.before);
        row.field.CompactPlayerRow(0);
        EXPECT_EQ(row.Layout(), c.after) << c.before;
        // The text alone would miss a node that changed slot but kept its old column or position.
        row.ExpectConsistent(c.before);
    }
}

TEST(BattlefieldGrid, TheUnitOnANodeIsTheFirstChildThatCarriesOne)
{
    Row row("...");
    GameObject* node = row.field.playerNodes[0][0];
    GameObject* decoration = new GameObject("Decoration");
    node->AddChild(decoration);
    // A child without a UnitBehavior is no unit, so a row holding only decoration counts as
    // defeated.
    EXPECT_EQ(Battlefield::UnitOnNode(node), nullptr);
    EXPECT_EQ(row.field.GetFrontUnit(0, true), nullptr);
    EXPECT_TRUE(row.field.IsRowDefeated(0, true));

    GameObject* holder = new GameObject("Holder");
    GameObject* deep = new GameObject("Deep");
    auto* deepUnit = new UnitBehavior();
    deep->AddComponent(deepUnit);
    // The unit sits one level below the node's child, so finding it takes a search through the
    // child's own tree. Its holder is attached before "Later" and therefore wins.
    holder->AddChild(deep);
    node->AddChild(holder);
    GameObject* later = new GameObject("Later");
    later->AddComponent(new UnitBehavior());
    node->AddChild(later);
    EXPECT_EQ(Battlefield::UnitOnNode(node), deepUnit);
    // One unit per node is reported, although this node now carries two.
    EXPECT_EQ(row.field.GetRowUnits(0, true), std::vector<UnitBehavior*>{deepUnit});

    // A row whose units are all at 0 or below is defeated.
    deepUnit->currentHealth = 0;
    // The unit is still on its node; health alone decides, and 1 is enough to keep the row
    // standing.
    EXPECT_TRUE(row.field.IsRowDefeated(0, true));
    deepUnit->currentHealth = 1;
    EXPECT_FALSE(row.field.IsRowDefeated(0, true));
}

TEST(BattlefieldGrid, AnEmptyGridAnswersEveryQueryWithNothing)
{
    Battlefield field;
    field.rows = 0;
    // With no rows there is no node to create, so this works without the component factory being
    // loaded.
    field.BuildGrid();
    EXPECT_TRUE(field.playerNodes.empty());
    EXPECT_EQ(field.GetFrontUnit(0, true), nullptr);
    EXPECT_TRUE(field.IsRowDefeated(0, false));
    EXPECT_TRUE(field.GetPlayerUnits().empty());
    EXPECT_TRUE(field.GetEnemyUnits().empty());
    EXPECT_TRUE(field.GetFrontColumnUnits(true).empty());
    // A row index beyond the grid gives an empty list.
    EXPECT_TRUE(field.GetRowUnits(2, true).empty());
    field.CompactPlayerRow(0);
    field.rows = 3;
    // Now there are rows but no columns: row 1 is within the row count, yet it has no front node
    // to look at.
    field.columns = 0;
    field.BuildGrid();
    EXPECT_EQ(field.GetFrontUnit(1, false), nullptr);
    EXPECT_TRUE(field.GetFrontColumnUnits(false).empty());
}

TEST(BattlefieldGrid, ANodeSwappedWithItselfStaysPut)
{
    Row row("U.U");
    // The arguments are row and column of one node, then of the other. Swapping a node with itself
    // must not lose or shift it.
    row.field.SwapPlayerNodes(0, 2, 0, 2);
    EXPECT_EQ(row.Layout(), "U.U");
    row.ExpectConsistent("self swap");
    // Slots 0 and 1 change places, unit included: "U.U" becomes ".UU".
    row.field.SwapPlayerNodes(0, 0, 0, 1);
    EXPECT_EQ(row.Layout(), ".UU");
    row.ExpectConsistent("swap");
}

TEST(BattlefieldGrid, TheGamesOwnNodeArchetypeBuildsTheGrid)
{
    // The component classes have to be known before the archetype list is parsed, since archetypes
    // are made of components.
    ComponentFactory::GetInstance()->Load();
    RegisterGameComponents();
    // The game's own list, whichever folder the system was made in.
    Archetypes::GetInstance()->listFile.ParseFile();
    {
        // The inner block ends the field's life before the archetypes and the factory are shut
        // down below.
        Battlefield field;
        field.BuildGrid();
        ASSERT_EQ(field.playerNodes.size(), 3u);
        // Two sides of three rows and three columns: 18 nodes are checked.
        for (const bool player : {true, false})
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    GameObject* node = field.GetNodeObject(r, c, player);
                    ASSERT_NE(node, nullptr);
                    const UnitNode* unitNode = node->GetComponent<UnitNode>();
                    ASSERT_NE(unitNode, nullptr);
                    EXPECT_EQ(unitNode->playerAligned, player);
                    const Sprite* sprite = node->GetComponent<Sprite>();
                    ASSERT_NE(sprite, nullptr);
                    EXPECT_EQ(sprite->textureDir, "Assets/Textures/Battlefield/UnitNode.png.meta");
                    // A matching path does not show that the texture was found; the source pointer
                    // does.
                    EXPECT_NE(sprite->textureSource, nullptr);
                    EXPECT_EQ(sprite->tint, UnitNode::kWhite);
                    ASSERT_NE(node->GetComponent<Reactive>(), nullptr);
                    EXPECT_FALSE(node->GetComponent<Reactive>()->blocksEvents);
                    ExpectAt(node->GetComponent<Transform>()->translation, field.NodePosition(r, c, player).x,
                             field.NodePosition(r, c, player).y, "node");
                    // These nodes are in no space, so the test frees each one after its last
                    // check. The field still holds the pointer, so the node must not be looked up
                    // again.
                    GameObject::DeleteTree(node);
                }
        const GameObject* death = Archetypes::GetArchetype("UnitDeathVFX");
        EXPECT_NE(death->GetComponent<Transform>(), nullptr);
    }
    // Shut down in the reverse order of the setup: archetypes first, then the factory that knows
    // their component classes.
    Archetypes::GetInstance()->Shutdown();
    ComponentFactory::GetInstance()->Unload();
}

} // namespace
