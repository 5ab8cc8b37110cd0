/*
 * Checks how keyframe animations of the Spine runtime pose a skeleton, comparing bones, slots,
 * vertices and draw order with values worked out by hand. The fixture loads one JSON skeleton and
 * builds a skeleton, animation state data and animation state on it for each test. Most tests give
 * Pose an animation and a time, then read the result from the shared skeleton. The duration test
 * reads the loaded data alone, and the event test drives the state itself through a listener.
 */
#include "SpineFixture.h"

#include <cmath>
#include <string>

using namespace Halvern::Testing;

namespace
{

constexpr float tolerance = 1e-4f;

// One skeleton with an animation for every timeline kind; Pose shows an animation at a time.
class Timelines : public SpineTest
{
protected:
    void SetUp() override
    {
        SpineTest::SetUp();
        // A key without 'time' lies at 0, and the first scale key, having no x or y, means (1, 1).
        // Mesh 'm' has as many vertex numbers as uvs, so they are plain x, y pairs; 'w' has ten
        // against four, so each vertex is a bone count followed by bone index, x, y and weight.
        data = Data(Json(R"({
            'bones': [ { 'name': 'root', 'x': 1, 'y': 2, 'rotation': 10 }, { 'name': 'arm', 'parent': 'root' } ],
            'slots': [
                { 'name': 's', 'bone': 'root', 'attachment': 'a' },
                { 'name': 'm', 'bone': 'root', 'attachment': 'm', 'dark': '000000' },
                { 'name': 'w', 'bone': 'root', 'attachment': 'w' },
                { 'name': 'x', 'bone': 'root' }
            ],
            'skins': [ { 'name': 'default', 'attachments': {
                's': { 'a': { 'width': 1, 'height': 1 }, 'b': { 'width': 2, 'height': 2 } },
                'm': { 'm': { 'type': 'mesh', 'uvs': [ 0, 0, 1, 0, 0, 1 ], 'vertices': [ 0, 0, 10, 0, 0, 10 ], 'triangles': [ 0, 1, 2 ] } },
                'w': { 'w': { 'type': 'mesh', 'uvs': [ 0, 0, 1, 0 ], 'vertices': [ 1, 0, 1, 1, 1,   1, 0, 2, 2, 1 ], 'triangles': [] } }
            } } ],
            'events': { 'hit': { 'int': 1, 'string': 'bang' } },
            'animations': {
                'rotate': { 'bones': { 'root': { 'rotate': [ { 'angle': 170 }, { 'time': 1, 'angle': -170 } ] } } },
                'translate': { 'bones': { 'root': { 'translate': [
                    { 'x': 10, 'y': 20, 'curve': 'stepped' },
                    { 'time': 1, 'x': 30, 'y': 40, 'curve': 0.1, 'c2': 0.6, 'c3': 0.4 },
                    { 'time': 2, 'x': 40, 'y': 40 } ] } } },
                'scale': { 'bones': { 'root': { 'scale': [
                    { 'curve': 0.25, 'c3': 0.75 }, { 'time': 2, 'x': 3, 'y': 5 } ] } } },
                'shear': { 'bones': { 'arm': { 'shear': [
                    { 'time': 0, 'curve': [ 0.25, 0, 0.75, 1 ] }, { 'time': 2, 'x': 30, 'y': -30 } ] } } },
                'attachment': { 'slots': { 's': { 'attachment': [ { 'time': 0.5, 'name': 'b' }, { 'time': 1, 'name': null } ] } } },
                'color': { 'slots': {
                    's': { 'color': [ { 'color': 'FF000000' }, { 'time': 1, 'color': '00FF00FF' } ] },
                    'm': { 'twoColor': [ { 'light': 'FFFFFFFF', 'dark': '000000' }, { 'time': 1, 'light': '000000FF', 'dark': 'FF8000' } ] } } },
                'deform': { 'deform': { 'default': {
                    'm': { 'm': [ { 'time': 0 }, { 'time': 1, 'offset': 2, 'vertices': [ 4, 6 ] } ] },
                    'w': { 'w': [ { 'vertices': [ 10, 10, 20, 20 ] } ] } } } },
                'drawOrder': { 'drawOrder': [ { 'time': 0.5, 'offsets': [ { 'slot': 'x', 'offset': -3 } ] }, { 'time': 1 } ] },
                'events': { 'events': [ { 'time': 0.5, 'name': 'hit', 'float': 2.5 } ] }
            }
        })"));
        // Stops before a skeleton is made from null data; a fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_NE(data, nullptr);
        skeleton = spSkeleton_create(data);
        stateData = spAnimationStateData_create(data);
        state = spAnimationState_create(stateData);
    }

    void TearDown() override
    {
        // Users go before what they refer to: the state before its state data, the skeleton before
        // the base class releases the skeleton data.
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
        spSkeleton_dispose(skeleton);
        SpineTest::TearDown();
    }

    // Clearing the tracks drops the animation of an earlier call, so the new entry starts at once
    // with its track time at 0: the time passed here is absolute, not a step. World transforms
    // come last because they are computed from the local values that apply writes.
    void Pose(const char* animation, float time)
    {
        spAnimationState_clearTracks(state);
        ASSERT_NE(spAnimationState_addAnimationByName(state, 1, animation, 0, 0), nullptr) << animation;
        spAnimationState_update(state, time);
        ASSERT_EQ(spAnimationState_apply(state, skeleton), 1);
        spSkeleton_updateWorldTransform(skeleton);
    }

    spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) { return spSkeleton_findSlot(skeleton, name); }

    // The slot must hold a mesh, since the cast is not checked. The length counts floats, two per
    // vertex, so world[2] and world[3] are the second vertex.
    std::vector<float> World(const char* slot)
    {
        spSlot* s = Slot(slot);
        auto* mesh = reinterpret_cast<spVertexAttachment*>(s->attachment);
        std::vector<float> out(static_cast<std::size_t>(mesh->worldVerticesLength));
        spVertexAttachment_computeWorldVertices(mesh, s, 0, mesh->worldVerticesLength, out.data(), 0, 2);
        return out;
    }

    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spAnimationStateData* stateData = nullptr;
    spAnimationState* state = nullptr;
};

// Event and draw order keys count as bone keys do: 'drawOrder' lasts until its key at 1, although
// that key lists no offsets.
TEST_F(Timelines, DurationIsTheLastKeyTimeOfAnyTimeline)
{
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "rotate")->duration, 1);
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "scale")->duration, 2);
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "events")->duration, 0.5f);
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "drawOrder")->duration, 1);
    EXPECT_EQ(spSkeletonData_findAnimation(data, "nothing"), nullptr);
}

// The plain difference of -340 degrees is taken as +20, so 0.25 gives 170 + 5 + 10 = 185. From the
// last key on its own angle counts: -170 + 10 = -160.
TEST_F(Timelines, RotationTurnsTheShorterWayRoundOnTopOfTheSetupRotation)
{
    struct Case
    {
        float time, rotation;
    };
    // From 170 to -170 through 180 (20 degrees), not back through 0; the setup rotation 10 is added.
    for (Case c : {Case{0, 180}, Case{0.25f, 185}, Case{0.5f, 190}, Case{1, -160}, Case{3, -160}})
    {
        Pose("rotate", c.time);
        EXPECT_NEAR(Bone("root")->rotation, c.rotation, tolerance) << c.time;
    }
}

// Translation keys add to the setup position: at 1.3, x is 1 + 30 + 10 * 0.711253 = 38.11253. A
// curve is either an array of four numbers or a number with c2, c3 and c4, where a missing c2
// means 0 and a missing c4 means 1, so 'scale' and 'shear' spell the same curve in both ways.
TEST_F(Timelines, TranslateScaleAndShearFollowSteppedAndBezierCurvesInBothEncodings)
{
    struct Case
    {
        const char* animation;
        float time;
        float x, y, scaleX, scaleY, shearX, shearY;
    };
    // Bezier (0.25, 0, 0.75, 1) reaches 0.5 at half time and 0.182356 at a quarter; (0.1, 0.6, 0.4, 1)
    // reaches 0.711253 at 0.3 of its span. Setup position (1, 2).
    const Case cases[] = {
        {"translate", 0.0f, 11, 22, 1, 1, 0, 0},
        {"translate", 0.99f, 11, 22, 1, 1, 0, 0}, // stepped: held until the next key
        {"translate", 1.0f, 31, 42, 1, 1, 0, 0},
        {"translate", 1.3f, 38.11253f, 42, 1, 1, 0, 0},
        {"translate", 5.0f, 41, 42, 1, 1, 0, 0},
        {"scale", 1.0f, 1, 2, 2, 3, 0, 0},
        {"scale", 0.5f, 1, 2, 1.364712f, 1.729425f, 0, 0},
        {"shear", 1.0f, 1, 2, 1, 1, 15, -15},
        {"shear", 0.5f, 1, 2, 1, 1, 5.470684f, -5.470684f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        Pose(c.animation, c.time);
        EXPECT_NEAR(Bone("root")->x, c.x, tolerance);
        EXPECT_NEAR(Bone("root")->y, c.y, tolerance);
        EXPECT_NEAR(Bone("root")->scaleX, c.scaleX, tolerance);
        EXPECT_NEAR(Bone("root")->scaleY, c.scaleY, tolerance);
        EXPECT_NEAR(Bone("arm")->shearX, c.shearX, tolerance);
        EXPECT_NEAR(Bone("arm")->shearY, c.shearY, tolerance);
    }
}

// Attachments do not blend: the latest key reached counts, so 0.75 shows 'b' from the key at 0.5.
// Slot index 0 is 's'.
TEST_F(Timelines, SlotAttachmentsSwitchAtTheirKeysAndNullClears)
{
    spAttachment* a = spSkeleton_getAttachmentForSlotIndex(skeleton, 0, "a");
    spAttachment* b = spSkeleton_getAttachmentForSlotIndex(skeleton, 0, "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Pose("attachment", 0.25f);
    EXPECT_EQ(Slot("s")->attachment, a); // before the first key: the setup attachment
    Pose("attachment", 0.75f);
    EXPECT_EQ(Slot("s")->attachment, b);
    Pose("attachment", 1.5f);
    EXPECT_EQ(Slot("s")->attachment, nullptr);
}

// Light colors are RRGGBBAA and dark ones RRGGBB. The dark green at half time is half of 0x80 /
// 255, which is 0.25098. Slot 's' is set up without 'dark', so it has no dark color to blend.
TEST_F(Timelines, ColorsAndTwoColorTintsBlendBetweenKeys)
{
    Pose("color", 0.5f);
    const spColor& c = Slot("s")->color;
    EXPECT_NEAR(c.r, 0.5f, tolerance);
    EXPECT_NEAR(c.g, 0.5f, tolerance);
    EXPECT_NEAR(c.b, 0, tolerance);
    EXPECT_NEAR(c.a, 0.5f, tolerance);
    const spSlot* m = Slot("m");
    EXPECT_NEAR(m->color.r, 0.5f, tolerance);
    EXPECT_NEAR(m->color.a, 1, tolerance);
    ASSERT_NE(m->darkColor, nullptr);
    EXPECT_NEAR(m->darkColor->r, 0.5f, tolerance);
    EXPECT_NEAR(m->darkColor->g, 0.25098f, tolerance);
    EXPECT_NEAR(m->darkColor->b, 0, tolerance);
    EXPECT_EQ(Slot("s")->darkColor, nullptr);
}

// The key's 'offset' of 2 counts floats, so (4, 6) belongs to the second vertex and the others
// stay put. The single key of 'w' holds after time 0: (1, 1) + (10, 10) gives the 11s, (2, 2) +
// (20, 20) the 22s.
TEST_F(Timelines, DeformAddsItsOffsetsToTheSetupVerticesOfPlainAndWeightedMeshes)
{
    Pose("deform", 0.5f);
    // Half of (4, 6) added to the second vertex (10, 0); the root sits at (1, 2), turned 10 degrees.
    std::vector<float> world = World("m");
    float c = std::cos(10 * 3.14159265f / 180), s = std::sin(10 * 3.14159265f / 180);
    EXPECT_NEAR(world[2], c * 12 - s * 3 + 1, tolerance);
    EXPECT_NEAR(world[3], s * 12 + c * 3 + 2, tolerance);
    EXPECT_NEAR(world[4], -s * 10 + 1, tolerance);
    // Weighted: the offsets move the x, y of each bone weight; the arm has the root's transform.
    world = World("w");
    EXPECT_NEAR(world[0], c * 11 - s * 11 + 1, tolerance);
    EXPECT_NEAR(world[3], s * 22 + c * 22 + 2, tolerance);
    // A key without vertices restores the setup vertices.
    Pose("deform", 0);
    world = World("m");
    EXPECT_NEAR(world[2], c * 10 + 1, tolerance);
}

// An offset counts from the slot's setup index: 'x' at 3 with -3 goes to 0, and s, m, w take the
// free places in turn. The key at 1 has no offsets and brings back the setup order.
TEST_F(Timelines, DrawOrderMovesListedSlotsAndTheRestFillInSetupOrder)
{
    auto order = [&] {
        std::string names;
        for (int i = 0; i < skeleton->slotsCount; ++i)
            names += skeleton->drawOrder[i]->data->name;
        return names;
    };
    Pose("drawOrder", 0.25f);
    EXPECT_EQ(order(), "smwx");
    Pose("drawOrder", 0.75f);
    EXPECT_EQ(order(), "xsmw");
    Pose("drawOrder", 1.5f);
    EXPECT_EQ(order(), "smwx");
}

TEST_F(Timelines, EventKeysAreSentWithTheirOwnValuesAndTheEventsDefaults)
{
    // Static because the listener is a plain function pointer, so its lambda cannot capture;
    // cleared because it outlives a run of the test.
    static std::vector<spEvent> received;
    received.clear();
    // Other kinds of notice come through the same listener, so the type is checked before the
    // event is read. The copy is shallow: its name and string still live elsewhere and are read
    // while the skeleton data exists.
    state->listener = [](spAnimationState*, spEventType type, spTrackEntry*, spEvent* event) {
        if (type == SP_ANIMATION_EVENT)
            received.push_back(*event);
    };
    spAnimationState_addAnimationByName(state, 1, "events", 0, 0);
    spAnimationState_update(state, 0.4f);
    EXPECT_TRUE(received.empty());
    spAnimationState_update(state, 0.2f);
    ASSERT_EQ(received.size(), 1u);
    // The key sets only the time and the float; the int 1 and the string 'bang' come from the
    // event's definition.
    EXPECT_STREQ(received[0].data->name, "hit");
    EXPECT_FLOAT_EQ(received[0].time, 0.5f);
    EXPECT_EQ(received[0].intValue, 1);
    EXPECT_FLOAT_EQ(received[0].floatValue, 2.5f);
    EXPECT_STREQ(received[0].stringValue, "bang");
    spAnimationState_update(state, 5);
    EXPECT_EQ(received.size(), 1u); // not looping: once
}

} // namespace
