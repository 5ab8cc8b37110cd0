/*
 * Tests three components that work through the Transform of their object: Physics turns
 * acceleration and speeds into movement, PhysBounce keeps the object between two walls and above a
 * floor, and CollisionColorChange tints and destroys objects near its own circle. The first two
 * are run by hand, attached first, then Init, then Update, because Init looks up the sibling
 * components. The collision tests go through a real ObjectSpace instead, since candidates are
 * searched for in the space.
 */
#include "Physics.h"
#include "CircleCollider.h"
#include "CollisionColorChange.h"
#include "ObjectSpace.h"
#include "Objects.h"
#include "PhysBounce.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Stands in for the sprite: what the tint needs is its "tint" field.
class TintedSprite : public Component
{
public:
    TintedSprite() : Component("Sprite") { AddField("tint", tint.data(), 4); }
    // The field holds the address of the array, so a copy has to register its own; an address
    // taken over from the source would lead writes to the wrong sprite.
    TintedSprite(const TintedSprite& other) : Component(other), tint(other.tint) { AddField("tint", tint.data(), 4); }
    Component* Clone() const override { return new TintedSprite(*this); }

    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
};

constexpr std::array<float, 4> kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct Moving
{
    // Both components are attached before either Init runs, so that the bounce can find the
    // Physics and the Transform beside it.
    Moving(Objects& objects, glm::vec2 position, glm::vec2 size, glm::vec2 velocity)
    {
        transform = objects.MakeTransform("Ball");
        transform->SetTranslation(position);
        transform->SetScale(size);
        physics = new Physics();
        physics->velocity = velocity;
        bounce = new PhysBounce();
        transform->GetOwner()->AddComponent(physics);
        transform->GetOwner()->AddComponent(bounce);
        physics->Init();
        bounce->Init();
    }

    // These pointers are borrowed from the Objects holder, which deletes the ball's object and
    // with it the components, so a Moving must not be used after the holder is gone.
    Transform* transform;
    Physics* physics;
    PhysBounce* bounce;
};
} // namespace

TEST(Physics, VelocityChangesBeforeThePosition)
{
    Objects objects;
    Transform* transform = objects.MakeTransform("Falling");
    auto* physics = new Physics();
    physics->acceleration = {0.0f, -1.0f};
    transform->GetOwner()->AddComponent(physics);
    physics->Init();
    // Velocity becomes -0.5 first and then moves the object by -0.5 * 0.5 = -0.25. The next update
    // moves it by -1 * 0.5, to -0.75. Moving first would have given 0 and then -0.25.
    physics->Update(0.5f);
    EXPECT_EQ(physics->velocity, glm::vec2(0.0f, -0.5f));
    EXPECT_EQ(transform->translation, glm::vec2(0.0f, -0.25f));
    physics->Update(0.5f);
    EXPECT_EQ(transform->translation, glm::vec2(0.0f, -0.75f));

    physics->angularSpeed = 2.0f;
    physics->Update(0.25f);
    // 2 * 0.25 = 0.5. Without a parent the world and local rotation are the same.
    EXPECT_EQ(transform->rotation, 0.5f);
    EXPECT_EQ(transform->localRotation, 0.5f);
}

// Nothing moving means no setter does anything: children out of step stay so.
TEST(Physics, AStillObjectTouchesNothing)
{
    Objects objects;
    Transform* transform = objects.MakeTransform("Still");
    Transform* child = objects.MakeTransform("Child");
    transform->GetOwner()->AddChild(child->GetOwner());
    transform->SetRotation(1.0f);
    // Written straight to the fields, past the setters, so the child disagrees with its parent. A
    // setter taking effect on the parent would bring it back in step and lose these values.
    child->rotation = 5.0f;
    child->translation = {7.0f, 7.0f};
    auto* physics = new Physics();
    transform->GetOwner()->AddComponent(physics);
    physics->Init();
    physics->Update(1.0f / 60.0f);
    EXPECT_EQ(child->rotation, 5.0f);
    EXPECT_EQ(child->translation, glm::vec2(7.0f, 7.0f));
}

TEST(Physics, WithoutATransformNothingMoves)
{
    Objects objects;
    auto* physics = new Physics();
    physics->velocity = {1.0f, 0.0f};
    objects.Make("Bare")->AddComponent(physics);
    physics->Init();
    // A full second at speed 1 with no Transform to apply it to: the update has to cope with the
    // null pointer.
    physics->Update(1.0f);
    EXPECT_EQ(physics->velocity, glm::vec2(1.0f, 0.0f));
}

TEST(Physics, ReadsItsFieldsAndClonesThemWithoutTheTransform)
{
    Objects objects;
    Transform* transform = objects.MakeTransform("Read");
    auto* physics = new Physics();
    transform->GetOwner()->AddComponent(physics);
    physics->Deserialize(ParseJson(R"({"velocity": [1.0, 2.0], "acceleration": [0.0, -9.5], "angularSpeed": 0.5})"));
    EXPECT_EQ(physics->velocity, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(physics->acceleration, glm::vec2(0.0f, -9.5f));
    EXPECT_EQ(physics->angularSpeed, 0.5f);
    // The source gets its Transform before it is cloned, so the check at the end can tell whether
    // the clone took the pointer along.
    physics->Init();

    std::unique_ptr<Component> copy(physics->Clone());
    auto* clone = dynamic_cast<Physics*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Physics");
    EXPECT_EQ(clone->velocity, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(clone->acceleration, glm::vec2(0.0f, -9.5f));
    EXPECT_EQ(clone->angularSpeed, 0.5f);
    // Not attached and not yet initialised: it moves nothing.
    clone->Update(1.0f);
    // With the source's Transform the clone would have moved it to (1, -7.5): velocity 2 - 9.5 on
    // y, for one second.
    EXPECT_EQ(transform->translation, glm::vec2(0.0f, 0.0f));
}

TEST(PhysBounce, WallsAndFloorReflect)
{
    struct Case
    {
        const char* name;
        glm::vec2 size, position, velocity;
        glm::vec2 expectedPosition, expectedVelocity;
    };
    // The walls stand at x = -2 and 2 and act on the object's edge, so the centre may reach 1.5 at
    // width 1 but only 1.0 at width 2. Standing exactly at the limit is no bounce. On the floor an
    // object 0.5 tall is put back to -0.75 from -1.0, but left alone at -0.875. Only the velocity
    // on the axis that was crossed changes sign.
    const Case cases[] = {
        {"past the right wall", {1, 1}, {1.6f, 0}, {1, 0.5f}, {1.5f, 0}, {-1, 0.5f}},
        {"on the right wall", {1, 1}, {1.5f, 0}, {1, 0}, {1.5f, 0}, {1, 0}},
        {"past the left wall", {1, 1}, {-1.7f, 0}, {-1, 0}, {-1.5f, 0}, {1, 0}},
        {"on the left wall", {1, 1}, {-1.5f, 0}, {-1, 0}, {-1.5f, 0}, {-1, 0}},
        {"a wider object", {2, 1}, {1.1f, 0}, {1, 0}, {1.0f, 0}, {-1, 0}},
        {"below the floor", {1, 0.5f}, {0, -1.0f}, {0.5f, -2}, {0, -0.75f}, {0.5f, 2}},
        {"on the floor", {1, 0.5f}, {0, -0.875f}, {0, -2}, {0, -0.875f}, {0, -2}},
        {"wall and floor at once", {1, 0.5f}, {1.6f, -1.0f}, {1, -2}, {1.5f, -0.75f}, {-1, 2}},
        {"no ceiling", {1, 1}, {0, 100}, {0, 3}, {0, 100}, {0, 3}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Objects objects;
        Moving ball(objects, test.position, test.size, test.velocity);
        ball.bounce->Update(1.0f / 60.0f);
        EXPECT_EQ(ball.transform->translation, test.expectedPosition);
        EXPECT_EQ(ball.physics->velocity, test.expectedVelocity);
    }
}

TEST(PhysBounce, WithoutPhysicsOrTransformNothingHappens)
{
    Objects objects;
    Transform* transform = objects.MakeTransform("Unpowered");
    // Beyond the right wall and below the floor at once, so a bounce that acted without Physics
    // would show on both axes.
    transform->SetTranslation({5.0f, -5.0f});
    auto* bounce = new PhysBounce();
    transform->GetOwner()->AddComponent(bounce);
    bounce->Init();
    bounce->Update(0.1f);
    EXPECT_EQ(transform->translation, glm::vec2(5.0f, -5.0f));

    auto* physics = new Physics();
    // The opposite gap: Physics is there but no Transform, so there is no position to test and the
    // velocity keeps its signs.
    physics->velocity = {1.0f, -1.0f};
    auto* lonely = new PhysBounce();
    GameObject* bare = objects.Make("Bare");
    bare->AddComponent(physics);
    bare->AddComponent(lonely);
    lonely->Init();
    lonely->Update(0.1f);
    EXPECT_EQ(physics->velocity, glm::vec2(1.0f, -1.0f));
}

// A physics-driven ball falls, bounces off the floor and keeps inside the walls.
TEST(PhysBounce, APhysicsObjectStaysInTheBox)
{
    Objects objects;
    // At width 0.5 the centre may reach 1.75. Speed 3 covers 0.05 a frame, so the ball crosses the
    // box several times within the 600 frames, which make ten seconds.
    Moving ball(objects, {0.0f, 0.0f}, {0.5f, 0.5f}, {3.0f, 0.0f});
    ball.physics->acceleration = {0.0f, -9.8f};
    for (int frame = 0; frame < 600; ++frame)
    {
        // The movement comes first, so the bounce can correct it before the checks. The other way
        // round, a ball could be seen past a wall.
        ball.physics->Update(1.0f / 60.0f);
        ball.bounce->Update(1.0f / 60.0f);
        ASSERT_LE(ball.transform->translation.x, 1.75f) << frame;
        ASSERT_GE(ball.transform->translation.x, -1.75f) << frame;
        // This is the depth to which a ball 0.5 tall may sink without being put back, lower than
        // the -0.75 it is reset to.
        ASSERT_GE(ball.transform->translation.y, -0.875f) << frame;
    }
}

namespace
{
// A space with the hunter at the origin: a circle of radius 1 that tints and destroys.
struct Hunt
{
    Hunt()
    {
        hunter = Add("Hunter", {0.0f, 0.0f}, {1.0f, 1.0f});
        hunter->AddComponent(new CircleCollider({0.0f, 0.0f}, 1.0f));
        hunter->AddComponent(new CollisionColorChange());
    }

    // Places an object with only a Transform in the space. Further components may still be added
    // before the next Frame.
    GameObject* Add(const std::string& name, glm::vec2 position, glm::vec2 size)
    {
        auto* object = new GameObject(name);
        auto* transform = new Transform();
        transform->SetTranslation(position);
        transform->SetScale(size);
        object->AddComponent(transform);
        space.AddObject(object);
        return object;
    }

    // A candidate: its own circle is tiny, to show that only its Transform counts.
    GameObject* AddCandidate(const std::string& name, glm::vec2 position, glm::vec2 size)
    {
        GameObject* object = Add(name, position, size);
        object->AddComponent(new CircleCollider(position, 0.01f));
        return object;
    }

    void Frame()
    {
        // Flushing first lets objects that a test has just added take part in this same frame.
        space.objectManager.FlushPending();
        space.objectManager.Update(1.0f / 60.0f);
    }

    ObjectSpace space{"Space"};
    GameObject* hunter;
};
} // namespace

TEST(CollisionColorChange, TintsAndDestroysOverlappingCircles)
{
    Hunt hunt;
    // The reach is the hunter's radius 1 plus half the x scale, 1.5 here, so 1.4 is a hit. The
    // candidate's own circle would only give 1.01 and miss.
    GameObject* near = hunt.AddCandidate("Near", {1.4f, 0.0f}, {1.0f, 1.0f});
    auto* nearSprite = new TintedSprite();
    near->AddComponent(nearSprite);
    // Far out of reach at (5, 5), so it can only be destroyed along with its parent.
    GameObject* nearChild = hunt.Add("NearChild", {5.0f, 5.0f}, {1.0f, 1.0f});
    near->AddChild(nearChild);
    // Exactly at the reach of 1.5, and touching is not overlapping.
    GameObject* touching = hunt.AddCandidate("Touching", {1.5f, 0.0f}, {1.0f, 1.0f});
    auto* touchingSprite = new TintedSprite();
    touching->AddComponent(touchingSprite);
    // Half of the x scale 3 extends the reach to 2.5, so 2.4 is a hit. The narrow one has the
    // scales swapped and reaches only 1.05, short of its distance of 1.4.
    GameObject* wide = hunt.AddCandidate("Wide", {2.4f, 0.0f}, {3.0f, 0.1f});
    GameObject* narrow = hunt.AddCandidate("Narrow", {0.0f, 1.4f}, {0.1f, 3.0f});
    // Right on top of the hunter, yet no candidate because it has no CircleCollider. The next
    // object has the circle but no Transform and is passed over too.
    GameObject* noCircle = hunt.Add("NoCircle", {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* noTransform = new GameObject("NoTransform");
    noTransform->AddComponent(new CircleCollider({0.0f, 0.0f}, 1.0f));
    hunt.space.AddObject(noTransform);

    hunt.Frame();
    // Destroyed objects are only marked at this point, so they and their sprites can still be read
    // after the frame.
    EXPECT_TRUE(near->IsDestroyed());
    EXPECT_TRUE(nearChild->IsDestroyed());
    EXPECT_EQ(nearSprite->tint, kRed);
    EXPECT_FALSE(touching->IsDestroyed());
    EXPECT_EQ(touchingSprite->tint, kWhite);
    // The probe's radius is half the candidate's x scale.
    EXPECT_TRUE(wide->IsDestroyed());
    EXPECT_FALSE(narrow->IsDestroyed());
    EXPECT_FALSE(noCircle->IsDestroyed());
    EXPECT_FALSE(noTransform->IsDestroyed());
    EXPECT_FALSE(hunt.hunter->IsDestroyed());
}

TEST(CollisionColorChange, SkipsDestroyedCandidates)
{
    Hunt hunt;
    GameObject* doomed = hunt.AddCandidate("Doomed", {0.5f, 0.0f}, {1.0f, 1.0f});
    auto* sprite = new TintedSprite();
    doomed->AddComponent(sprite);
    // Brings the candidate into the space without an update, so it is already destroyed when the
    // hunter first looks. At distance 0.5 it would otherwise be tinted.
    hunt.space.objectManager.FlushPending();
    doomed->Destroy();
    hunt.Frame();
    EXPECT_EQ(sprite->tint, kWhite);
}

TEST(CollisionColorChange, NeedsItsOwnCircleAndASpace)
{
    Hunt hunt;
    auto* blind = new GameObject("Blind");
    blind->AddComponent(new Transform());
    blind->AddComponent(new CollisionColorChange());
    hunt.space.AddObject(blind);
    // With the hunter gone, the blind object is the only one left that could destroy the target,
    // which lies right on top of it.
    hunt.hunter->Destroy();
    GameObject* target = hunt.AddCandidate("Target", {0.0f, 0.0f}, {1.0f, 1.0f});
    hunt.Frame();
    EXPECT_FALSE(target->IsDestroyed());

    // Outside any space there are no candidates to look for.
    Objects objects;
    Transform* alone = objects.MakeTransform("Alone");
    alone->GetOwner()->AddComponent(new CircleCollider({0.0f, 0.0f}, 1.0f));
    alone->GetOwner()->AddComponent(new CollisionColorChange());
    // Init and Update are called on the object itself, which passes them to its components, as no
    // space is there to do so.
    alone->GetOwner()->Init();
    alone->GetOwner()->Update(0.1f);
    EXPECT_FALSE(alone->GetOwner()->IsDestroyed());
}
