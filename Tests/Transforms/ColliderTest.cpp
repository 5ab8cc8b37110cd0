/*
 * Checks the circle and rectangle colliders on points, on each other, on following a Transform and
 * on cloning. The boundary rules differ by pair: a point on an edge is outside, and two circles or
 * two rectangles that merely touch do not overlap, but a circle touching a rectangle does. Init
 * finds the owner's Transform, and only Update copies its translation into the collider, so a test
 * must call both before the shape stands where its object is.
 */
#include "CircleCollider.h"
#include "Objects.h"
#include "RectCollider.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The constructor takes no anchor, so it is set afterwards. With the default of 0 the position is
// the centre.
RectCollider Rect(glm::vec2 position, glm::vec2 size, int anchor = 0)
{
    RectCollider rect(position, size);
    rect.anchor = anchor;
    return rect;
}

struct PointCase
{
    const char* name;
    glm::vec2 point;
    bool inside;
};
} // namespace

// With centre (1, 1) and radius 2 the edge passes through x = 3 and y = -1. A distance equal to
// the radius counts as outside.
TEST(Colliders, CircleContainsOnlyPointsStrictlyInside)
{
    const CircleCollider circle({1.0f, 1.0f}, 2.0f);
    const PointCase cases[] = {
        {"centre", {1.0f, 1.0f}, true},       {"just inside", {2.99f, 1.0f}, true},
        {"on the edge", {3.0f, 1.0f}, false}, {"on the edge below", {1.0f, -1.0f}, false},
        {"outside", {3.0f, 3.0f}, false},
    };
    for (const PointCase& test : cases)
        EXPECT_EQ(circle.ContainsPoint(test.point), test.inside) << test.name;
}

TEST(Colliders, RectangleContainsOnlyPointsStrictlyInside)
{
    // Anchors 1 to 4 make the position a corner: lower left, lower right, upper right and upper
    // left. For size 2 at the origin, anchor 2 spans x from -2 to 0 and y from 0 to 2. Any other
    // value, negative ones included, means the centre.
    struct Case
    {
        const char* name;
        RectCollider rect;
        glm::vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre anchor", Rect({0, 0}, {2, 2}), {0.9f, -0.9f}, true},
        {"on the right edge", Rect({0, 0}, {2, 2}), {1.0f, 0.0f}, false},
        {"on the top edge", Rect({0, 0}, {2, 2}), {0.0f, 1.0f}, false},
        {"on a corner", Rect({0, 0}, {2, 2}), {-1.0f, -1.0f}, false},
        {"anchor 1 inside", Rect({0, 0}, {2, 2}, 1), {1.5f, 1.5f}, true},
        {"anchor 1 below the corner", Rect({0, 0}, {2, 2}, 1), {-0.5f, -0.5f}, false},
        {"anchor 2", Rect({0, 0}, {2, 2}, 2), {-1.5f, 1.5f}, true},
        {"anchor 2 other side", Rect({0, 0}, {2, 2}, 2), {1.5f, 1.5f}, false},
        {"anchor 3", Rect({0, 0}, {2, 2}, 3), {-1.5f, -1.5f}, true},
        {"anchor 4", Rect({0, 0}, {2, 2}, 4), {1.5f, -1.5f}, true},
        {"anchor 5 is the centre", Rect({0, 0}, {2, 2}, 5), {-0.5f, -0.5f}, true},
        {"anchor -1 is the centre", Rect({0, 0}, {2, 2}, -1), {1.5f, 1.5f}, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.rect.ContainsPoint(test.point), test.inside) << test.name;
}

TEST(Colliders, RectangleCentreFollowsTheAnchor)
{
    // The half size is (2, 1), so from position (1, 1) anchor 1 puts the centre at (3, 2) and
    // anchor 3 at (-1, 0). These values are exact in float, so they can be compared with ==.
    const struct
    {
        int anchor;
        glm::vec2 centre;
    } cases[] = {{0, {1, 1}}, {1, {3, 2}}, {2, {-1, 2}}, {3, {-1, 0}}, {4, {3, 0}}, {7, {1, 1}}};
    for (const auto& test : cases)
        EXPECT_EQ(Rect({1.0f, 1.0f}, {4.0f, 2.0f}, test.anchor).Center(), test.centre) << test.anchor;
}

TEST(Colliders, OverlapTestsAndTheirBoundaries)
{
    struct Case
    {
        const char* name;
        // Held through the base class so that one table can mix circles and rectangles.
        std::shared_ptr<Collider> a, b;
        bool overlap;
    };
    auto circle = [](glm::vec2 p, float r) { return std::make_shared<CircleCollider>(p, r); };
    auto rect = [](glm::vec2 p, glm::vec2 s, int anchor = 0) {
        auto made = std::make_shared<RectCollider>(p, s);
        made->anchor = anchor;
        return made;
    };
    // The corner cases measure from the circle's centre to the nearest corner (1, 1): from (1.75,
    // 2) the offsets 0.75 and 1 give exactly 1.25, the radius, and so a hit. From (1.8, 1.8) the
    // distance is about 1.13, a miss at radius 1 although each axis alone is within reach. Centred
    // rectangles compare half sizes: 1 + 2 = 3, so a distance of 2.9 overlaps and 3.0 does not.
    const Case cases[] = {
        {"circles apart", circle({0, 0}, 1), circle({3, 0}, 1), false},
        {"circles touching", circle({0, 0}, 1), circle({2, 0}, 1), false},
        {"circles overlapping", circle({0, 0}, 1), circle({1.9f, 0}, 1), true},
        {"circle touching a rectangle edge", circle({2, 0}, 1), rect({0, 0}, {2, 2}), true},
        {"circle past a rectangle edge", circle({2.01f, 0}, 1), rect({0, 0}, {2, 2}), false},
        {"circle touching a rectangle corner", circle({1.75f, 2.0f}, 1.25f), rect({0, 0}, {2, 2}), true},
        {"circle just off a rectangle corner", circle({1.75f, 2.01f}, 1.25f), rect({0, 0}, {2, 2}), false},
        {"circle off a rectangle corner", circle({1.8f, 1.8f}, 1), rect({0, 0}, {2, 2}), false},
        {"circle inside a rectangle", circle({0.2f, 0.1f}, 0.1f), rect({0, 0}, {2, 2}), true},
        {"circle and an anchored rectangle", circle({-0.5f, 0.5f}, 0.4f), rect({0, 0}, {2, 2}, 1), false},
        {"rectangles sharing an edge", rect({0, 0}, {2, 2}), rect({2, 0}, {2, 2}), false},
        {"rectangles sharing a corner", rect({0, 0}, {2, 2}), rect({2, 2}, {2, 2}), false},
        {"small and large rectangle overlapping", rect({0, 0}, {2, 2}), rect({2.9f, 0}, {4, 4}), true},
        {"small and large rectangle touching", rect({0, 0}, {2, 2}), rect({3.0f, 0}, {4, 4}), false},
        {"rectangles overlapping on x only", rect({0, 0}, {2, 2}), rect({0.5f, 3}, {2, 2}), false},
        {"anchored rectangles", rect({0, 0}, {2, 2}, 1), rect({0, 0}, {2, 2}, 3), false},
        {"anchored rectangles overlapping", rect({0, 0}, {2, 2}, 1), rect({0.5f, 0.5f}, {2, 2}, 3), true},
    };
    for (const Case& test : cases)
    {
        // Either collider may run the test: the result is the same.
        for (const auto& [first, second] : {std::pair{test.a, test.b}, std::pair{test.b, test.a}})
        {
            // The method to call depends on the second shape's real type: if the cast to a circle
            // gives null it must be a rectangle, the only other kind in the table. The first
            // shape's type is resolved by the virtual call.
            const bool hit = dynamic_cast<const CircleCollider*>(second.get())
                                 ? first->CollidesWithCircle(*dynamic_cast<const CircleCollider*>(second.get()))
                                 : first->CollidesWithRect(*dynamic_cast<const RectCollider*>(second.get()));
            EXPECT_EQ(hit, test.overlap) << test.name << (first == test.a ? "" : " (reversed)");
        }
    }
}

TEST(Colliders, FollowTheTransformOnlyAtUpdate)
{
    Objects objects;
    Transform* transform = objects.MakeTransform("Moved");
    transform->SetTranslation({3.0f, 4.0f});
    auto* circle = new CircleCollider({0.0f, 0.0f}, 1.0f);
    transform->GetOwner()->AddComponent(circle);
    // Called by hand because no space runs this object. It stores the Transform but leaves the
    // position as built until the first Update.
    circle->Init();
    EXPECT_EQ(circle->transform, transform);
    EXPECT_EQ(circle->position, glm::vec2(0.0f, 0.0f));
    circle->Update(0.1f);
    EXPECT_EQ(circle->position, glm::vec2(3.0f, 4.0f));
    // Scale and rotation leave the shape alone.
    transform->SetScale({5.0f, 5.0f});
    transform->SetRotation(1.0f);
    transform->SetTranslation({6.0f, 4.0f});
    // The Transform has moved on to (6, 4), but the circle still stands at (3, 4) with radius 1.
    EXPECT_FALSE(circle->ContainsPoint({6.0f, 4.0f}));
    circle->Update(0.1f);
    EXPECT_TRUE(circle->ContainsPoint({6.0f, 4.0f}));
    // This point is 1.5 from the centre. Had the scale of 5 stretched the radius, it would be
    // inside.
    EXPECT_FALSE(circle->ContainsPoint({7.5f, 4.0f}));

    // Without a Transform the position stays as built.
    auto* rect = new RectCollider({1.0f, 2.0f}, {1.0f, 1.0f});
    objects.Make("Bare")->AddComponent(rect);
    // Init finds no Transform and leaves the pointer null, and Update then has nothing to copy
    // from.
    rect->Init();
    rect->Update(0.1f);
    EXPECT_EQ(rect->transform, nullptr);
    EXPECT_EQ(rect->position, glm::vec2(1.0f, 2.0f));
}

TEST(Colliders, ClonesCopyTheShapeAndFindTheirOwnTransform)
{
    Objects objects;
    Transform* first = objects.MakeTransform("First");
    auto* rect = new RectCollider({1.0f, 2.0f}, {3.0f, 4.0f});
    rect->anchor = 2;
    first->GetOwner()->AddComponent(rect);
    rect->Init();

    // The test owns the clone until it is released to an object; rectCopy stays a plain view of it
    // throughout.
    std::unique_ptr<Component> copy(rect->Clone());
    auto* rectCopy = dynamic_cast<RectCollider*>(copy.get());
    ASSERT_NE(rectCopy, nullptr);
    EXPECT_EQ(rectCopy->GetName(), "RectCollider");
    EXPECT_NE(rectCopy->GetId(), rect->GetId());
    EXPECT_EQ(rectCopy->position, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(rectCopy->size, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(rectCopy->anchor, 2);
    // The clone starts out with the source's Transform pointer. Its own Init must run after it is
    // attached, or it would go on following the first object.
    EXPECT_EQ(rectCopy->transform, first);
    Transform* second = objects.MakeTransform("Second");
    // Ownership passes to the second object here, so the component is not deleted twice.
    second->GetOwner()->AddComponent(copy.release());
    rectCopy->Init();
    EXPECT_EQ(rectCopy->transform, second);

    // Cloning works on a const collider that was never attached or initialised.
    const CircleCollider circle({5.0f, 6.0f}, 0.5f);
    std::unique_ptr<Component> circleCopy(circle.Clone());
    auto* typed = dynamic_cast<CircleCollider*>(circleCopy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetName(), "CircleCollider");
    EXPECT_EQ(typed->position, glm::vec2(5.0f, 6.0f));
    EXPECT_EQ(typed->radius, 0.5f);
    EXPECT_TRUE(typed->fields.empty());
}
