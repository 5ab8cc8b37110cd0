#include "SpineFixture.h"

#include <cmath>

using namespace Halvern::Testing;

namespace
{

constexpr float tolerance = 1e-3f;

float WorldRotation(const spBone* bone)
{
    return std::atan2(bone->c, bone->a) * 180 / 3.14159265f;
}

class Ik : public SpineTest
{
protected:
    // Two bones of length 10 from the origin, the upper one turned -30 in the setup pose; the target at
    // (10, 10) is within reach, sqrt(200) away.
    void Make(const std::string& ik, const std::string& animations = "{}")
    {
        spSkeletonData* data = Data(Json(R"({
            'bones': [
                { 'name': 'root' },
                { 'name': 'upper', 'parent': 'root', 'length': 10, 'rotation': -30 },
                { 'name': 'lower', 'parent': 'upper', 'x': 10, 'length': 10 },
                { 'name': 'target', 'parent': 'root', 'x': 10, 'y': 10 },
                { 'name': 'turned', 'parent': 'root', 'rotation': 30 },
                { 'name': 'aim', 'parent': 'turned', 'x': 2, 'length': 3 },
                { 'name': 'mark', 'parent': 'turned', 'x': 7, 'y': 5 }
            ],
            'ik': [ )" + ik + R"( ],
            'animations': )" + animations +
                                         "}"));
        ASSERT_NE(data, nullptr);
        skeleton = spSkeleton_create(data);
        spSkeleton_updateWorldTransform(skeleton);
    }
    void TearDown() override
    {
        spSkeleton_dispose(skeleton);
        SpineTest::TearDown();
    }

    void ExpectTipAtTarget()
    {
        const spBone* lower = spSkeleton_findBone(skeleton, "lower");
        EXPECT_NEAR(lower->worldX + lower->a * 10, 10, tolerance);
        EXPECT_NEAR(lower->worldY + lower->c * 10, 10, tolerance);
    }

    spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }

    spSkeleton* skeleton = nullptr;
};

TEST_F(Ik, TwoBonesBendToReachTheTargetOnTheSideTheBendDirectionGives)
{
    // The law of cosines puts the elbow 45 degrees off the line to the target: at (10, 0) bending
    // positive (the lower bone turned +90 from the upper), at (0, 10) bending negative.
    Make("{ 'name': 'arm', 'bones': [ 'upper', 'lower' ], 'target': 'target' }");
    ExpectTipAtTarget();
    EXPECT_NEAR(WorldRotation(Bone("upper")), 0, tolerance);
    EXPECT_NEAR(WorldRotation(Bone("lower")), 90, tolerance);
    EXPECT_NEAR(Bone("lower")->worldX, 10, tolerance);
    // The local pose stays as it was; the applied one carries the bend.
    EXPECT_FLOAT_EQ(Bone("upper")->rotation, -30);
    EXPECT_NEAR(Bone("upper")->arotation, 0, tolerance);
    // Computing again changes nothing.
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(WorldRotation(Bone("lower")), 90, tolerance);
}

TEST_F(Ik, BendingNegativePutsTheElbowOnTheOtherSide)
{
    Make("{ 'name': 'arm', 'bones': [ 'upper', 'lower' ], 'target': 'target', 'bendPositive': false }");
    ExpectTipAtTarget();
    EXPECT_NEAR(WorldRotation(Bone("upper")), 90, tolerance);
    EXPECT_NEAR(WorldRotation(Bone("lower")), 0, tolerance);
}

TEST_F(Ik, MixBlendsFromThePoseAndATargetOutOfReachStraightensTheChain)
{
    Make("{ 'name': 'arm', 'bones': [ 'upper', 'lower' ], 'target': 'target', 'mix': 0.5 }");
    EXPECT_NEAR(WorldRotation(Bone("upper")), -15, tolerance); // halfway from -30 to 0

    spBone* target = Bone("target");
    target->x = 0;
    target->y = 30;
    spSkeleton_setToSetupPose(skeleton); // the setup pose puts the target back
    EXPECT_FLOAT_EQ(target->x, 10);
    target->x = 0;
    target->y = 30;
    skeleton->ikConstraints[0]->mix = 1;
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(WorldRotation(Bone("upper")), 90, tolerance);
    EXPECT_NEAR(Bone("lower")->arotation, 0, tolerance);
}

// An x-only scale of the upper bone stretches the lower one too, by an amount that depends on
// its angle to the upper: the chain still reaches the target, bending either way, and a
// target out of reach still straightens it towards the target.
TEST_F(Ik, TwoBonesReachTheTargetUnderAnXOnlyScaleOfTheUpperBone)
{
    struct Case
    {
        const char* bend;
        float scaleX;
    };
    for (Case c : {Case{"true", 1.5f}, Case{"false", 1.5f}, Case{"true", 0.8f}, Case{"false", 3.0f}})
    {
        SCOPED_TRACE(std::string(c.bend) + " " + std::to_string(c.scaleX));
        spSkeleton_dispose(skeleton);
        Make("{ 'name': 'arm', 'bones': [ 'upper', 'lower' ], 'target': 'target', 'bendPositive': " +
                 std::string(c.bend) + " }",
             "{ 'wide': { 'bones': { 'upper': { 'scale': [ { 'x': " + std::to_string(c.scaleX) + " } ] } } } }");
        spAnimationStateData* stateData = spAnimationStateData_create(skeleton->data);
        spAnimationState* state = spAnimationState_create(stateData);
        spAnimationState_addAnimationByName(state, 0, "wide", 0, 0);
        spAnimationState_update(state, 0);
        spAnimationState_apply(state, skeleton);
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
        spSkeleton_updateWorldTransform(skeleton);
        ASSERT_FLOAT_EQ(Bone("upper")->ascaleX, c.scaleX);
        ASSERT_FLOAT_EQ(Bone("upper")->ascaleY, 1);
        ExpectTipAtTarget();
        // The bend direction puts the elbow on its own side of the line to the target.
        const spBone* lower = Bone("lower");
        const float side = 10 * lower->worldY - 10 * lower->worldX;
        EXPECT_EQ(side > 0, std::string(c.bend) == "false") << side;
    }

    // Out of reach (at 3x the chain reaches 60 at most): it lies straight along the line.
    spBone* target = Bone("target");
    target->x = 0;
    target->y = 80;
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(WorldRotation(Bone("upper")), 90, tolerance);
    EXPECT_NEAR(Bone("lower")->arotation, 0, tolerance);
}

TEST_F(Ik, OneBoneTurnsToFaceTheTargetInItsParentsSpace)
{
    // In the turned parent's space the bone at (2, 0) looks at (7, 5): 45 degrees, 75 in the world.
    Make("{ 'name': 'look', 'bones': [ 'aim' ], 'target': 'mark' }");
    EXPECT_NEAR(Bone("aim")->arotation, 45, tolerance);
    EXPECT_NEAR(WorldRotation(Bone("aim")), 75, tolerance);
}

TEST_F(Ik, TheIkTimelineChangesMixAndBendDirection)
{
    Make("{ 'name': 'arm', 'bones': [ 'upper', 'lower' ], 'target': 'target' }",
         "{ 'reach': { 'ik': { 'arm': [ { 'mix': 1 }, { 'time': 1, 'bendPositive': false }, { 'time': 2, 'mix': 0 } ] "
         "} } }");
    spAnimationStateData* stateData = spAnimationStateData_create(skeleton->data);
    spAnimationState* state = spAnimationState_create(stateData);
    spAnimationState_addAnimationByName(state, 1, "reach", 0, 0);
    struct Case
    {
        float step, upper;
    };
    // 0.5: bending positive at full mix; 1.5: bending negative (elbow at 90) at half mix from -30; 2: off.
    for (Case c : {Case{0.5f, 0}, Case{1, 30}, Case{0.5f, -30}})
    {
        spAnimationState_update(state, c.step);
        spAnimationState_apply(state, skeleton);
        spSkeleton_updateWorldTransform(skeleton);
        EXPECT_NEAR(WorldRotation(Bone("upper")), c.upper, tolerance);
    }
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(stateData);
}

} // namespace
