/*
 * Exercises how a Transform keeps three views of one placement in step: world values, local values
 * relative to the parent's Transform, and a cached matrix guarded by a dirty flag. World setters
 * derive the local value, local setters derive the world one, and both push the result down to the
 * descendants. GetMatrix rebuilds a stale matrix and clears the flag, so tests call it first when
 * they need a clean start. Deserialize writes world values alone; attaching, detaching or Start
 * brings the locals back in line.
 */
#include "ObjectSpace.h"
#include "Objects.h"

#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
constexpr float kHalfTurn = glm::pi<float>();

// Builds the expected matrix as translation times rotation times scale, so a point is scaled
// first, then turned about the z axis, then moved. Depth enters through the translation and is not
// scaled: with z 2 the origin lands at depth 2 whatever the scale.
glm::mat4 LocalMatrix(glm::vec2 translation, float rotation, glm::vec2 scale, float z)
{
    const glm::mat4 identity(1.0f);
    return glm::translate(identity, glm::vec3(translation, z)) *
           glm::rotate(identity, rotation, glm::vec3(0.0f, 0.0f, 1.0f)) * glm::scale(identity, glm::vec3(scale, 1.0f));
}

// Allows 1e-5 per element, because sines and cosines leave rounding errors that an exact match
// would reject. glm indexes the column first, and a failure prints column and row in that order.
void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-5f) << column << "," << row;
}

void ExpectLocalEqualsWorld(const Transform& transform)
{
    EXPECT_EQ(transform.localTranslation, transform.translation);
    EXPECT_EQ(transform.localRotation, transform.rotation);
    EXPECT_EQ(transform.localScale, transform.scale);
    EXPECT_EQ(transform.localZPos, transform.zPos);
}

// A parent with a child and a grandchild, each placed by its local values.
struct Chain
{
    // Attaches first and sets the locals afterwards, because attaching recomputes local values
    // from the world ones. The result is the root at (5, 5) with z 0, the child at (6, 5) with z 2
    // and the grandchild at (7, 5) with z 3.
    Chain()
    {
        root = objects.MakeTransform("Root");
        child = objects.MakeTransform("Child");
        grandchild = objects.MakeTransform("Grandchild");
        root->GetOwner()->AddChild(child->GetOwner());
        child->GetOwner()->AddChild(grandchild->GetOwner());
        root->SetTranslation({5.0f, 5.0f});
        root->SetZPos(0.0f);
        for (Transform* below : {child, grandchild})
        {
            below->SetLocalTranslation({1.0f, 0.0f});
            below->SetLocalRotation(0.0f);
            below->SetLocalScale({1.0f, 1.0f});
        }
        child->SetLocalZPos(2.0f);
        grandchild->SetLocalZPos(1.0f);
    }

    Objects objects;
    Transform* root;
    Transform* child;
    Transform* grandchild;
};
} // namespace

TEST(Transform, DefaultsAndReadingOnlyTheWorldValues)
{
    Transform transform;
    EXPECT_EQ(transform.GetName(), "Transform");
    EXPECT_EQ(transform.translation, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(transform.scale, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(transform.rotation, 0.0f);
    EXPECT_EQ(transform.zPos, -1.0f);
    ExpectLocalEqualsWorld(transform);
    // Stale from the start: the stored matrix is the identity, while the default z of -1 calls for
    // a different one.
    EXPECT_TRUE(transform.dirty);
    EXPECT_EQ(transform.matrix, glm::mat4(1.0f));
    std::vector<std::string> keys;
    for (SerializeField* field : transform.fields)
        keys.push_back(field->name);
    EXPECT_EQ(keys, (std::vector<std::string>{"translation", "scale", "rotation", "zPos"}));

    // Without "zPos" the default stays; the local values wait for Start.
    transform.Deserialize(ParseJson(R"({"translation": [1.0, 2.0], "scale": [3.0, 4.0], "rotation": 0.5})"));
    EXPECT_EQ(transform.translation, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(transform.scale, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(transform.rotation, 0.5f);
    EXPECT_EQ(transform.zPos, -1.0f);
    EXPECT_EQ(transform.localTranslation, glm::vec2(0.0f, 0.0f));
    transform.Start();
    ExpectLocalEqualsWorld(transform);
    EXPECT_TRUE(transform.dirty);

    JsonDocument written;
    written.SetObject();
    transform.Serialize(written, written.GetAllocator());
    EXPECT_EQ(written["zPos"].GetFloat(), -1.0f);
    EXPECT_EQ(written["translation"][1].GetFloat(), 2.0f);
}

TEST(Transform, ValueConstructorSetsWorldAndLocal)
{
    Transform transform({1.0f, 2.0f}, {3.0f, 4.0f}, 0.25f, 7.0f);
    EXPECT_EQ(transform.translation, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(transform.scale, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(transform.rotation, 0.25f);
    EXPECT_EQ(transform.zPos, 7.0f);
    ExpectLocalEqualsWorld(transform);
    EXPECT_TRUE(transform.dirty);
    EXPECT_EQ(transform.fields.size(), 4u);
}

TEST(Transform, CloneCopiesEveryValueAndReadsIntoItself)
{
    Objects objects;
    Transform* parent = objects.MakeTransform("Parent");
    Transform* original = objects.MakeTransform("Child");
    parent->SetTranslation({2.0f, 0.0f});
    parent->GetOwner()->AddChild(original->GetOwner());
    original->SetTranslation({3.0f, 1.0f});
    original->SetRotation(0.5f);
    // Builds the matrix and clears the flag, so the checks below can tell that the clone takes
    // over a finished matrix and a clean flag instead of starting dirty.
    original->GetMatrix();

    std::unique_ptr<Component> copy(original->Clone());
    Transform* clone = dynamic_cast<Transform*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Transform");
    EXPECT_NE(clone->GetId(), original->GetId());
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(clone->translation, original->translation);
    // The parent stands at (2, 0), so world (3, 1) is local (1, 1). The clone keeps that value
    // although it has no parent of its own.
    EXPECT_EQ(clone->localTranslation, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(clone->rotation, 0.5f);
    EXPECT_EQ(clone->localRotation, 0.5f);
    EXPECT_EQ(clone->matrix, original->matrix);
    EXPECT_FALSE(clone->dirty);

    clone->Deserialize(ParseJson(R"({"translation": [9.0, 9.0], "zPos": 4.0})"));
    EXPECT_EQ(clone->translation, glm::vec2(9.0f, 9.0f));
    EXPECT_EQ(original->translation, glm::vec2(3.0f, 1.0f));
    EXPECT_EQ(original->zPos, -1.0f);
}

// A child at local (1, 0) under a parent at (5, 5), turned by a quarter and scaled by 2.
TEST(Transform, ChildFollowsTheParentsWholeMatrix)
{
    Objects objects;
    Transform* parent = objects.MakeTransform("Parent");
    Transform* child = objects.MakeTransform("Child");
    parent->GetOwner()->AddChild(child->GetOwner());
    child->SetLocalTranslation({1.0f, 0.0f});
    parent->SetTranslation({5.0f, 5.0f});
    parent->SetRotation(kHalfTurn / 2.0f);
    parent->SetScale({2.0f, 2.0f});
    // Local (1, 0) is scaled to (2, 0), turned to (0, 2) and moved by (5, 5), which gives (5, 7).
    ExpectNear(child->translation, {5.0f, 7.0f}, "child position");
    EXPECT_EQ(child->localTranslation, glm::vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(child->rotation, kHalfTurn / 2.0f);
    EXPECT_EQ(child->scale, glm::vec2(2.0f, 2.0f));

    // And back: a world position under that parent gives the local one.
    child->SetTranslation({3.0f, 5.0f});
    // The inverse runs backwards: (3, 5) less (5, 5) is (-2, 0), turned back by a quarter it is
    // (0, 2), and divided by the scale of 2 it is (0, 1).
    ExpectNear(child->localTranslation, {0.0f, 1.0f}, "local position");
    child->SetRotation(0.0f);
    EXPECT_FLOAT_EQ(child->localRotation, -kHalfTurn / 2.0f);
    child->SetScale({1.0f, 4.0f});
    EXPECT_EQ(child->localScale, glm::vec2(0.5f, 2.0f));
    child->SetZPos(3.0f);
    // The parent still has the default z of -1, so world 3 is 3 - (-1) = 4 locally.
    EXPECT_EQ(child->localZPos, 4.0f);
}

// One setter applied to the root of a Chain, with the world values expected below it. Rotation and
// scale need one entry for both descendants, since the grandchild's local rotation of 0 and scale
// of 1 change nothing; positions and depths differ and are listed separately.
struct PropagationCase
{
    const char* name;
    std::function<void(Transform&)> change;
    glm::vec2 childTranslation, grandchildTranslation;
    float childRotation;
    glm::vec2 childScale;
    float childZ, grandchildZ;
};

// Each setter of the root changes the descendants' matching value, then
// their positions; z touches only z. The root's local values stay its world ones.
TEST(Transform, RootSettersPropagateDepthFirst)
{
    const float quarter = kHalfTurn / 2.0f;
    // Unaffected columns repeat the Chain's start values. A quarter turn of the root swings the
    // child's offset (1, 0) to (0, 1), hence (5, 6), and the grandchild's offset turns with it,
    // hence (5, 7). A root z of 4 gives 4 + 2 = 6 and 6 + 1 = 7.
    const PropagationCase cases[] = {
        {"SetTranslation",
         [](Transform& t) {
             t.SetTranslation({2.0f, 3.0f});
         },
         {3, 3},
         {4, 3},
         0,
         {1, 1},
         2,
         3},
        {"SetLocalTranslation",
         [](Transform& t) {
             t.SetLocalTranslation({2.0f, 3.0f});
         },
         {3, 3},
         {4, 3},
         0,
         {1, 1},
         2,
         3},
        {"SetRotation", [&](Transform& t) { t.SetRotation(quarter); }, {5, 6}, {5, 7}, quarter, {1, 1}, 2, 3},
        {"SetLocalRotation", [&](Transform& t) { t.SetLocalRotation(quarter); }, {5, 6}, {5, 7}, quarter, {1, 1}, 2, 3},
        {"SetScale",
         [](Transform& t) {
             // The x scale of 2 doubles both unit steps: 5 + 2 = 7 for the child, 7 + 2 = 9 for
             // the grandchild. The y scale of 3 moves nothing because both local y values are 0.
             t.SetScale({2.0f, 3.0f});
         },
         {7, 5},
         {9, 5},
         0,
         {2, 3},
         2,
         3},
        {"SetLocalScale",
         [](Transform& t) {
             t.SetLocalScale({2.0f, 3.0f});
         },
         {7, 5},
         {9, 5},
         0,
         {2, 3},
         2,
         3},
        {"SetZPos", [](Transform& t) { t.SetZPos(4.0f); }, {6, 5}, {7, 5}, 0, {1, 1}, 6, 7},
        {"SetLocalZPos", [](Transform& t) { t.SetLocalZPos(4.0f); }, {6, 5}, {7, 5}, 0, {1, 1}, 6, 7},
    };
    for (const PropagationCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Chain chain;
        test.change(*chain.root);
        ExpectLocalEqualsWorld(*chain.root);
        ExpectNear(chain.child->translation, test.childTranslation, "child");
        ExpectNear(chain.grandchild->translation, test.grandchildTranslation, "grandchild");
        EXPECT_FLOAT_EQ(chain.child->rotation, test.childRotation);
        EXPECT_FLOAT_EQ(chain.grandchild->rotation, test.childRotation);
        EXPECT_EQ(chain.child->scale, test.childScale);
        EXPECT_EQ(chain.grandchild->scale, test.childScale);
        EXPECT_EQ(chain.child->zPos, test.childZ);
        EXPECT_EQ(chain.grandchild->zPos, test.grandchildZ);
        // The local values are what moved the children, untouched themselves.
        EXPECT_EQ(chain.grandchild->localTranslation, glm::vec2(1.0f, 0.0f));
        EXPECT_EQ(chain.grandchild->localZPos, 1.0f);
    }
}

// Equal values: no flag, no child update, no re-sort, even when the children
// are out of step with their locals on purpose.
TEST(Transform, SettingTheCurrentValueTouchesNothing)
{
    const std::pair<const char*, std::function<void(Transform&)>> setters[] = {
        {"SetTranslation", [](Transform& t) { t.SetTranslation(t.translation); }},
        {"SetRotation", [](Transform& t) { t.SetRotation(t.rotation); }},
        {"SetScale", [](Transform& t) { t.SetScale(t.scale); }},
        {"SetZPos", [](Transform& t) { t.SetZPos(t.zPos); }},
        {"SetLocalTranslation", [](Transform& t) { t.SetLocalTranslation(t.localTranslation); }},
        {"SetLocalRotation", [](Transform& t) { t.SetLocalRotation(t.localRotation); }},
        {"SetLocalScale", [](Transform& t) { t.SetLocalScale(t.localScale); }},
        {"SetLocalZPos", [](Transform& t) { t.SetLocalZPos(t.localZPos); }},
    };
    for (const auto& [name, set] : setters)
    {
        SCOPED_TRACE(name);
        ObjectSpace space("Space");
        GameObject* parentObject = new GameObject("Parent");
        GameObject* childObject = new GameObject("Child");
        Transform* parent = new Transform({1.0f, 2.0f}, {2.0f, 2.0f}, 0.5f, 3.0f);
        Transform* child = new Transform();
        parentObject->AddComponent(parent);
        childObject->AddComponent(child);
        parentObject->AddChild(childObject);
        space.AddObject(parentObject);
        // Written straight to the members, bypassing the setters, so no flag is raised and the
        // values contradict the locals. An update coming down from the parent would replace at
        // least one of them, which makes an unwanted one visible.
        child->translation = {99.0f, 99.0f};
        child->rotation = 9.0f;
        child->scale = {9.0f, 9.0f};
        child->zPos = 99.0f;
        child->dirty = false;
        // Clears the parent's flag after the steps that may set it, so a flag raised after the
        // call can come from the setter alone.
        parent->GetMatrix();
        space.depthOrderDirty = false;

        set(*parent);
        EXPECT_FALSE(parent->dirty);
        EXPECT_FALSE(child->dirty);
        EXPECT_EQ(child->translation, glm::vec2(99.0f, 99.0f));
        EXPECT_EQ(child->rotation, 9.0f);
        EXPECT_EQ(child->scale, glm::vec2(9.0f, 9.0f));
        EXPECT_EQ(child->zPos, 99.0f);
        EXPECT_FALSE(space.depthOrderDirty);
    }
}

TEST(Transform, ZChangesInASpaceAskForAResort)
{
    ObjectSpace space("Space");
    GameObject* parentObject = new GameObject("Parent");
    GameObject* childObject = new GameObject("Child");
    Transform* parent = new Transform();
    Transform* child = new Transform();
    parentObject->AddComponent(parent);
    childObject->AddComponent(child);
    parentObject->AddChild(childObject);

    // Outside a space there is nothing to re-sort.
    parent->SetZPos(2.0f);
    space.AddObject(parentObject);

    // Lowered again before each depth change, so that a flag left over from the step before cannot
    // satisfy the next check.
    space.depthOrderDirty = false;
    parent->SetZPos(5.0f);
    EXPECT_TRUE(space.depthOrderDirty);
    space.depthOrderDirty = false;
    parent->SetLocalZPos(6.0f);
    EXPECT_TRUE(space.depthOrderDirty);
    space.depthOrderDirty = false;
    child->SetLocalZPos(1.0f);
    EXPECT_TRUE(space.depthOrderDirty);
    EXPECT_EQ(child->zPos, 7.0f);
    space.depthOrderDirty = false;
    parent->SetTranslation({1.0f, 1.0f});
    parent->SetRotation(1.0f);
    parent->SetScale({2.0f, 2.0f});
    EXPECT_FALSE(space.depthOrderDirty);
}

// A parent object without a Transform is the identity.
TEST(Transform, ParentWithoutATransformCountsAsTheOrigin)
{
    Objects objects;
    GameObject* parent = objects.Make("Bare");
    Transform* child = objects.MakeTransform("Child");
    parent->AddChild(child->GetOwner());
    EXPECT_EQ(child->GetParentTransform(), nullptr);
    child->SetTranslation({3.0f, 4.0f});
    child->SetRotation(0.5f);
    child->SetScale({2.0f, 3.0f});
    child->SetZPos(6.0f);
    ExpectLocalEqualsWorld(*child);
    ExpectMatrixNear(child->GetMatrix(), LocalMatrix({3.0f, 4.0f}, 0.5f, {2.0f, 3.0f}, 6.0f));
}

TEST(Transform, MatrixThreeLevelsDeepIsTheProductOfTheLocalMatrices)
{
    Objects objects;
    Transform* root = objects.MakeTransform("Root");
    Transform* middle = objects.MakeTransform("Middle");
    Transform* leaf = objects.MakeTransform("Leaf");
    root->GetOwner()->AddChild(middle->GetOwner());
    middle->GetOwner()->AddChild(leaf->GetOwner());
    // An unequal root scale followed by a turned child gives a matrix with shear, so a swapped
    // factor order, or a rebuild from summed rotations and multiplied scales, would not match the
    // product.
    root->SetLocalTranslation({1.0f, -2.0f});
    root->SetLocalRotation(0.3f);
    root->SetLocalScale({2.0f, 0.5f});
    root->SetLocalZPos(-4.0f);
    middle->SetLocalTranslation({0.5f, 3.0f});
    middle->SetLocalRotation(-1.1f);
    middle->SetLocalScale({1.5f, 1.5f});
    middle->SetLocalZPos(2.0f);
    leaf->SetLocalTranslation({-1.0f, 0.25f});
    leaf->SetLocalRotation(2.0f);
    leaf->SetLocalScale({0.5f, 3.0f});
    leaf->SetLocalZPos(1.0f);

    // Parent on the left: a leaf point passes through the leaf's matrix first, then the middle's,
    // then the root's.
    const glm::mat4 expected = LocalMatrix({1.0f, -2.0f}, 0.3f, {2.0f, 0.5f}, -4.0f) *
                               LocalMatrix({0.5f, 3.0f}, -1.1f, {1.5f, 1.5f}, 2.0f) *
                               LocalMatrix({-1.0f, 0.25f}, 2.0f, {0.5f, 3.0f}, 1.0f);
    ExpectMatrixNear(leaf->GetMatrix(), expected);
    EXPECT_FALSE(leaf->dirty);
    // The propagated world values agree with the matrix.
    const glm::vec4 origin = leaf->GetMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    ExpectNear(leaf->translation, {origin.x, origin.y}, "leaf position");
    EXPECT_FLOAT_EQ(leaf->zPos, origin.z);
    // World rotation is the sum down the chain, 1.2, and world scale the product per axis: 2 * 1.5
    // * 0.5 = 1.5 and 0.5 * 1.5 * 3 = 2.25. They are checked as numbers because with shear the
    // matrix does not split back into them.
    EXPECT_FLOAT_EQ(leaf->rotation, 0.3f - 1.1f + 2.0f);
    EXPECT_EQ(leaf->scale, glm::vec2(1.5f, 2.25f));

    // A later change rebuilds only what is dirty, and the chain still multiplies.
    middle->SetLocalTranslation({0.0f, 0.0f});
    // The leaf itself was not touched, yet its flag, clean since the earlier GetMatrix, must have
    // been raised by the change above it, or the old product would come back.
    ExpectMatrixNear(leaf->GetMatrix(), LocalMatrix({1.0f, -2.0f}, 0.3f, {2.0f, 0.5f}, -4.0f) *
                                            LocalMatrix({0.0f, 0.0f}, -1.1f, {1.5f, 1.5f}, 2.0f) *
                                            LocalMatrix({-1.0f, 0.25f}, 2.0f, {0.5f, 3.0f}, 1.0f));
}

// World values read from data become local ones when the object is attached
// and again at Start, without moving anything.
TEST(Transform, AttachingAndStartingKeepTheWorldValues)
{
    Objects objects;
    Transform* parent = objects.MakeTransform("Parent");
    Transform* child = objects.MakeTransform("Child");
    parent->SetTranslation({5.0f, 5.0f});
    parent->SetRotation(kHalfTurn / 2.0f);
    parent->SetScale({2.0f, 4.0f});
    parent->SetZPos(1.0f);
    // Sets world values alone; the child's locals stay out of date until AddChild works them out
    // from the parent.
    child->Deserialize(ParseJson(R"({"translation": [3.0, 7.0], "scale": [1.0, 1.0], "rotation": 0.5, "zPos": 3.0})"));
    parent->GetOwner()->AddChild(child->GetOwner());
    // Start runs at the end of a pass, so the first pass checks the state left by AddChild and the
    // second the state left by Start. Identical expectations in both mean that Start must not move
    // the child or shift its locals.
    for (const char* stage : {"attached", "started"})
    {
        SCOPED_TRACE(stage);
        EXPECT_EQ(child->translation, glm::vec2(3.0f, 7.0f));
        EXPECT_EQ(child->rotation, 0.5f);
        EXPECT_EQ(child->scale, glm::vec2(1.0f, 1.0f));
        EXPECT_EQ(child->zPos, 3.0f);
        // (3, 7) less (5, 5) is (-2, 2); turned back a quarter it is (2, 2), and divided by the
        // scale (2, 4) it is (1, 0.5).
        ExpectNear(child->localTranslation, {1.0f, 0.5f}, "local position");
        EXPECT_FLOAT_EQ(child->localRotation, 0.5f - kHalfTurn / 2.0f);
        EXPECT_EQ(child->localScale, glm::vec2(0.5f, 0.25f));
        EXPECT_EQ(child->localZPos, 2.0f);
        const glm::vec4 origin = child->GetMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        ExpectNear({origin.x, origin.y}, {3.0f, 7.0f}, "matrix origin");
        EXPECT_FLOAT_EQ(origin.z, 3.0f);
        child->Start();
    }

    // Detached, the local values are the world values again.
    parent->GetOwner()->DetachChild(child->GetOwner());
    EXPECT_EQ(child->translation, glm::vec2(3.0f, 7.0f));
    ExpectLocalEqualsWorld(*child);
}

// A Transform on its own has no children to reach and no parent to ask.
TEST(Transform, DetachedTransformWorksAlone)
{
    Transform transform;
    transform.SetTranslation({1.0f, 2.0f});
    transform.SetRotation(0.5f);
    transform.SetScale({3.0f, 3.0f});
    // Depth goes through the local setter here, so the world value has to follow even with no
    // owner.
    transform.SetLocalZPos(2.0f);
    ExpectLocalEqualsWorld(transform);
    ExpectMatrixNear(transform.GetMatrix(), LocalMatrix({1.0f, 2.0f}, 0.5f, {3.0f, 3.0f}, 2.0f));
}
