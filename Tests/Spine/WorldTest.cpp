/*
 * Checks the geometry a Spine skeleton yields: the world matrices of its bones, and the world
 * vertices and texture coordinates of its region and mesh attachments. Each test loads a small
 * JSON skeleton, creates a skeleton from it, updates the world transforms and compares the results
 * with hand-worked numbers. The attachment tests share a fixture that parses an atlas first, so
 * that attachments can find their image regions while the skeleton data loads. World transforms
 * must be updated before vertices are computed, because the vertices are placed by the bones'
 * matrices. The last test loads with a reader scale and follows it into the setup data and an
 * animation key.
 */
#include "SpineFixture.h"

#include <cmath>
#include <cstring>

using namespace Halvern::Testing;

namespace
{

// Leaves room for rounding, as the expected sines and cosines are written to six decimals.
constexpr float tolerance = 1e-4f;

// The fatal check returns from this function before a missing bone is read, so a misspelt name is
// reported as a failure. The trace adds the bone's name to each failed number, which matters where
// one loop checks many bones.
void ExpectMatrix(const spBone* bone, float a, float b, float c, float d, float x, float y)
{
    ASSERT_NE(bone, nullptr);
    SCOPED_TRACE(bone->data->name);
    EXPECT_NEAR(bone->a, a, tolerance);
    EXPECT_NEAR(bone->b, b, tolerance);
    EXPECT_NEAR(bone->c, c, tolerance);
    EXPECT_NEAR(bone->d, d, tolerance);
    EXPECT_NEAR(bone->worldX, x, tolerance);
    EXPECT_NEAR(bone->worldY, y, tolerance);
}

// The sizes must agree before the loop, which would otherwise read past the end of the shorter
// list.
void ExpectPoints(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "value " << k;
}

using World = SpineTest;

// Each bone's place goes through its parent's matrix. For 'lower' at (3, 1) under 'upper', x is
// 15.330 - 0.5 * 1 = 14.830 and y is -20.5 - 2 * 3 = -26.5.
TEST_F(World, ChainsRotationScaleAndShearFromTheRootAtTheSkeletonsPlaceAndScale)
{
    spSkeletonData* data = Data(Json(R"({
        'bones': [
            { 'name': 'root', 'x': 10, 'y': 20, 'rotation': 30 },
            { 'name': 'upper', 'parent': 'root', 'x': 5, 'rotation': 60, 'scaleX': 2, 'scaleY': 0.5 },
            { 'name': 'lower', 'parent': 'upper', 'x': 3, 'y': 1, 'rotation': -90, 'shearX': 10, 'shearY': -20 }
        ]})"));
    ASSERT_NE(data, nullptr);
    spSkeleton* skeleton = spSkeleton_create(data);
    // The skeleton's place and scale have to be set before the update, which works them into the
    // root's matrix and through it into every child.
    skeleton->x = 1;
    skeleton->y = 2;
    skeleton->scaleY = -1; // flipped upside down
    spSkeleton_updateWorldTransform(skeleton);

    // root: cos 30, cos 120, sin 30, sin 120, the second row negated by the flip; at (10 + 1, -20 + 2).
    ExpectMatrix(skeleton->root, 0.866025f, -0.5f, -0.5f, -0.866025f, 11, -18);
    EXPECT_EQ(skeleton->root, skeleton->bones[0]);
    // upper: turned 90 in all with scale (2, 0.5): a = 0, b = -0.5, c = -2 (flipped), d = 0; at root + (4.330, -2.5).
    ExpectMatrix(skeleton->bones[1], 0, -0.5f, -2, 0, 15.330127f, -20.5f);
    // lower: upper's matrix times the local one of rotation -90 with shear (10, -20): angles -80 and -20.
    ExpectMatrix(skeleton->bones[2], 0.492404f, 0.171010f, -0.347296f, -1.879385f, 14.830127f, -26.5f);

    ASSERT_EQ(skeleton->root->childrenCount, 1);
    EXPECT_EQ(skeleton->root->children[0], skeleton->bones[1]);
    EXPECT_EQ(skeleton->bones[2]->childrenCount, 0);
    spSkeleton_dispose(skeleton);
}

// The mode changes how a child is turned and scaled, not where it sits: one unit along the
// parent's x axis, turned upwards and scaled by 2, puts all five children of 'parent' at (4, 2).
// 'noScale' keeps the turn of 90 degrees but not the lengths 2 and 3, and 'noRotationOrReflection'
// does the reverse.
TEST_F(World, EachTransformModeKeepsItsPartOfTheParent)
{
    // The parent is turned 90 degrees and scaled (2, 3); the mirrored one has scaleX -1. Every child sits
    // one unit along its parent's x axis, unturned.
    std::string bones = "{ 'name': 'root' }, { 'name': 'parent', 'parent': 'root', 'x': 4, 'rotation': 90, "
                        "'scaleX': 2, 'scaleY': 3 }, { 'name': 'mirror', 'parent': 'root', 'scaleX': -1 }";
    const char* modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"};
    // Makes ten bones named after parent and mode, such as 'mirror-noScale'; the table below looks
    // them up by these names.
    for (const char* parent : {"parent", "mirror"})
        for (const char* mode : modes)
            bones += std::string(", { 'name': '") + parent + "-" + mode + "', 'parent': '" + parent +
                     "', 'x': 1, 'transform': '" + mode + "' }";
    spSkeletonData* data = Data(Json("{ 'bones': [" + bones + "] }"));
    ASSERT_NE(data, nullptr);
    spSkeleton* skeleton = spSkeleton_create(data);
    spSkeleton_updateWorldTransform(skeleton);

    struct Case
    {
        const char* bone;
        float a, b, c, d, x, y;
    };
    const Case cases[] = {
        {"parent-normal", 0, -3, 2, 0, 4, 2},
        {"parent-onlyTranslation", 1, 0, 0, 1, 4, 2},
        {"parent-noRotationOrReflection", 2, 0, 0, 3, 4, 2},
        {"parent-noScale", 0, -1, 1, 0, 4, 2},
        {"parent-noScaleOrReflection", 0, -1, 1, 0, 4, 2},
        {"mirror-normal", -1, 0, 0, 1, -1, 0},
        {"mirror-onlyTranslation", 1, 0, 0, 1, -1, 0},
        {"mirror-noRotationOrReflection", 1, 0, 0, 1, -1, 0},
        {"mirror-noScale", -1, 0, 0, 1, -1, 0},              // the mirror stays
        {"mirror-noScaleOrReflection", -1, 0, 0, -1, -1, 0}, // only the x axis's turn of 180 degrees
    };
    for (const Case& c : cases)
    {
        const spBone* bone = spSkeleton_findBone(skeleton, c.bone);
        ExpectMatrix(bone, c.a, c.b, c.c, c.d, c.x, c.y);
    }

    // The skeleton's own flip still applies to a bone that keeps nothing of its parent.
    skeleton->scaleX = -1;
    // Changing the scale alone leaves the old matrices in place. This second update mirrors the
    // places too, from (4, 2) to (-4, 2).
    spSkeleton_updateWorldTransform(skeleton);
    ExpectMatrix(spSkeleton_findBone(skeleton, "parent-onlyTranslation"), -1, 0, 0, 1, -4, 2);
    ExpectMatrix(spSkeleton_findBone(skeleton, "parent-noScaleOrReflection"), 0, 1, 1, 0, -4, 2);
    spSkeleton_dispose(skeleton);
}

// The atlas of the atlas tests' first page: "plain", "turned" (rotated) and "trimmed".
const char* atlasText = "ship.png\nsize: 64,32\n"
                        "plain\n  xy: 2, 4\n  size: 16, 8\n"
                        "turned\n  rotate: true\n  xy: 20, 2\n  size: 10, 6\n"
                        "trimmed\n  xy: 40, 10\n  size: 8, 6\n  orig: 12, 10\n  offset: 1, 3\n";

class Attachments : public SpineTest
{
protected:
    void SetUp() override
    {
        // The atlas has to exist before Make is called, because Make hands it to the loader.
        SpineTest::SetUp();
        atlas = spAtlas_create(atlasText, static_cast<int>(std::strlen(atlasText)), "", nullptr);
        ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    }
    void TearDown() override
    {
        // Still null if the test never got as far as creating a skeleton, for example when its
        // data failed to load.
        if (skeleton)
            spSkeleton_dispose(skeleton);
        SpineTest::TearDown(); // the data goes before the atlas its attachments point into
        spAtlas_dispose(atlas);
    }

    // Meant to be called once, at the start of a test: TearDown disposes only the skeleton held
    // last. The world transforms are updated here, so the vertex helpers below can be used
    // straight away.
    void Make(const std::string& json)
    {
        spSkeletonData* data = Data(Json(json), atlas);
        ASSERT_NE(data, nullptr);
        skeleton = spSkeleton_create(data);
        spSkeleton_updateWorldTransform(skeleton);
    }

    // Gives four corners as eight floats. A missing slot or attachment records a failure and gives
    // an empty list, which ExpectPoints then rejects by its size.
    std::vector<float> Region(const char* slot)
    {
        spSlot* s = spSkeleton_findSlot(skeleton, slot);
        EXPECT_TRUE(s && s->attachment && s->attachment->type == SP_ATTACHMENT_REGION) << slot;
        if (!s || !s->attachment)
            return {};
        std::vector<float> out(8);
        spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(s->attachment), s->bone,
                                                out.data(), 0, 2);
        return out;
    }

    // Reads the slot without a check, so it must hold a region attachment.
    std::vector<float> RegionUVs(const char* slot)
    {
        const auto* region = reinterpret_cast<spRegionAttachment*>(spSkeleton_findSlot(skeleton, slot)->attachment);
        return std::vector<float>(region->uvs, region->uvs + 8);
    }

    // A linked mesh is expected to carry the ordinary mesh type too, so this serves both kinds.
    spMeshAttachment* Mesh(const char* slot)
    {
        spSlot* s = spSkeleton_findSlot(skeleton, slot);
        EXPECT_TRUE(s && s->attachment && s->attachment->type == SP_ATTACHMENT_MESH) << slot;
        return s && s->attachment ? reinterpret_cast<spMeshAttachment*>(s->attachment) : nullptr;
    }

    // The length counts floats, not vertices, so it is both the size of the buffer and the count
    // to compute.
    std::vector<float> MeshVertices(const char* slot)
    {
        spMeshAttachment* mesh = Mesh(slot);
        if (!mesh)
            return {};
        std::vector<float> out(static_cast<std::size_t>(mesh->super.worldVerticesLength));
        spVertexAttachment_computeWorldVertices(&mesh->super, spSkeleton_findSlot(skeleton, slot), 0,
                                                mesh->super.worldVerticesLength, out.data(), 0, 2);
        return out;
    }

    spAtlas* atlas = nullptr;
    spSkeleton* skeleton = nullptr;
};

// The untrimmed 12 x 10 image centred on (1, 2) would span x -5..7 and y -3..7; adding the offset
// (1, 3) to its lower left corner gives the (-4, 0) where the packed part starts. The bone's turn
// takes that corner to (0, -4), the first pair expected.
TEST_F(Attachments, RegionCornersGoRoundInOrderWithTheirUVsTrimmedAndRotatedRegionsIncluded)
{
    Make(R"({
        'bones': [ { 'name': 'root' }, { 'name': 'turned90', 'parent': 'root', 'rotation': 90 } ],
        'slots': [
            { 'name': 'trimmed', 'bone': 'turned90', 'attachment': 'trimmed' },
            { 'name': 'turned', 'bone': 'root', 'attachment': 'turned' },
            { 'name': 'plain', 'bone': 'root', 'attachment': 'plain' }
        ],
        'skins': [ { 'name': 'default', 'attachments': {
            'trimmed': { 'trimmed': { 'x': 1, 'y': 2, 'width': 12, 'height': 10 } },
            'turned': { 'turned': { 'width': 10, 'height': 6 } },
            'plain': { 'plain': { 'rotation': 90, 'scaleX': 2, 'width': 16, 'height': 8 } }
        } } ]
    })");
    // Trimmed: the 12 x 10 original centred on (1, 2); its packed 8 x 6 part starts 1 from the left and 3
    // from the bottom, so spans x -4..4, y 0..6; the bone turns it by 90 degrees: (x, y) -> (-y, x).
    ExpectPoints(Region("trimmed"), {0, -4, 0, 4, -6, 4, -6, -4});
    // Bottom-left, bottom-right, top-right, top-left of the packed image; v from the top of the page.
    ExpectPoints(RegionUVs("trimmed"),
                 {40 / 64.f, 16 / 32.f, 48 / 64.f, 16 / 32.f, 48 / 64.f, 10 / 32.f, 40 / 64.f, 10 / 32.f});

    // How the image lies in the page does not show in the corners: they span the upright 10 x 6.
    // Only the uvs make up for the turn.
    ExpectPoints(Region("turned"), {-5, -3, 5, -3, 5, 3, -5, 3});
    // Lying turned in the page (6 across, 10 down): the image's top-left is the page rectangle's
    // bottom-left, its top-right the rectangle's top-left.
    ExpectPoints(RegionUVs("turned"),
                 {26 / 64.f, 12 / 32.f, 26 / 64.f, 2 / 32.f, 20 / 64.f, 2 / 32.f, 20 / 64.f, 12 / 32.f});

    // Scaled 2 along x, then turned by the attachment's own 90 degrees.
    ExpectPoints(Region("plain"), {4, -16, 4, 16, -4, 16, -4, -16});
    // The attachment's scale and rotation move the corners only; the uvs still cover the page
    // rectangle from (2, 4) to (18, 12).
    ExpectPoints(RegionUVs("plain"),
                 {2 / 64.f, 12 / 32.f, 18 / 64.f, 12 / 32.f, 18 / 64.f, 4 / 32.f, 2 / 64.f, 4 / 32.f});

    // Offset and stride place the pairs in a wider vertex layout.
    std::vector<float> wide(13, -1.0f);
    spSlot* plain = spSkeleton_findSlot(skeleton, "plain");
    // With offset 1 and stride 3 the pairs start at floats 1, 4, 7 and 10. The -1 left at 0, 3, 6,
    // 9 and 12 shows that nothing between or after them is written.
    spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(plain->attachment), plain->bone,
                                            wide.data(), 1, 3);
    ExpectPoints(wide, {-1, 4, -16, -1, 4, 16, -1, -4, 16, -1, -4, -16, -1});
    EXPECT_EQ(reinterpret_cast<spRegionAttachment*>(plain->attachment)->rendererObject,
              spAtlas_findRegion(atlas, "plain"));
}

// Each weighted vertex is a bone count followed by bone index, x, y and weight for each of its
// bones, with x and y in that bone's own space. The third vertex of 'body' has two bones: (4, 4)
// on the root stays there, (4, 0) on the arm becomes (10, 4), and half of each adds up to (7, 4).
TEST_F(Attachments, WeightedAndLinkedMeshesFollowTheirBonesWithUVsInTheirRegions)
{
    Make(R"({
        'bones': [ { 'name': 'root' }, { 'name': 'arm', 'parent': 'root', 'x': 10, 'rotation': 90 } ],
        'slots': [
            { 'name': 'body', 'bone': 'root', 'attachment': 'mesh' },
            { 'name': 'copy', 'bone': 'root', 'attachment': 'linked' }
        ],
        'skins': [ { 'name': 'default', 'attachments': {
            'body': { 'mesh': { 'type': 'mesh', 'path': 'plain', 'hull': 3, 'triangles': [ 0, 1, 2 ],
                'uvs': [ 0, 0, 1, 0, 0, 1 ],
                'vertices': [ 1, 0, 1, 2, 1.0,   1, 1, 2, 0, 1.0,   2, 0, 4, 4, 0.5, 1, 4, 0, 0.5 ] } },
            'copy': { 'linked': { 'type': 'linkedmesh', 'parent': 'mesh', 'skin': 'default', 'path': 'turned' },
                      'mesh': { 'type': 'mesh', 'path': 'plain', 'triangles': [ 0, 1, 2 ], 'uvs': [ 0, 0, 1, 0, 0, 1 ],
                                'vertices': [ 0, 0, 1, 0, 0, 1 ] } }
        } } ]
    })");
    // (1, 2) on the root; (2, 0) on the arm is (10, 2); half of (4, 4) on the root and half of (4, 0) on the
    // arm, (10, 4), make (7, 4).
    ExpectPoints(MeshVertices("body"), {1, 2, 10, 2, 7, 4});
    spMeshAttachment* mesh = Mesh("body");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->super.worldVerticesLength, 6);
    // The hull of 3 vertices is stored as a count of floats, hence 6.
    EXPECT_EQ(mesh->hullLength, 6);
    ASSERT_EQ(mesh->trianglesCount, 3);
    EXPECT_EQ(mesh->triangles[2], 2);
    // Mesh uvs run from 0 to 1 within the image and are mapped into its page rectangle: (0, 1) in
    // 'plain' is (2 / 64, (4 + 8) / 32).
    ExpectPoints(std::vector<float>(mesh->uvs, mesh->uvs + 6),
                 {2 / 64.f, 4 / 32.f, 18 / 64.f, 4 / 32.f, 2 / 64.f, 12 / 32.f});
    EXPECT_EQ(mesh->rendererObject, spAtlas_findRegion(atlas, "plain"));

    // A part of the vertices only: the second vertex.
    std::vector<float> part(2);
    // Start and count are in floats, so 2 and 2 mean the second vertex. The result goes to the
    // front of the buffer, not to the vertex's own place.
    spVertexAttachment_computeWorldVertices(&mesh->super, spSkeleton_findSlot(skeleton, "body"), 2, 2, part.data(), 0,
                                            2);
    ExpectPoints(part, {10, 2});

    // The linked mesh shares its parent's vertices and triangles, with uvs in its own (turned) region.
    spMeshAttachment* linked = Mesh("copy");
    ASSERT_NE(linked, nullptr);
    EXPECT_STREQ(linked->super.super.name, "linked");
    ASSERT_NE(linked->parentMesh, nullptr);
    // Deform keys made for the parent mesh apply to the linked one through this pointer.
    EXPECT_EQ(linked->super.deformAttachment, &linked->parentMesh->super);
    EXPECT_EQ(linked->rendererObject, spAtlas_findRegion(atlas, "turned"));
    // The parent is looked up within the linked mesh's own slot: these are the vertices of the
    // 'mesh' under 'copy', not of the weighted one with the same name under 'body'.
    ExpectPoints(MeshVertices("copy"), {0, 0, 1, 0, 0, 1});
    // In the turned region the image's u runs up the page and its v runs across it: (1, 0) lands
    // at (20, 12 - 10) and (0, 1) at (20 + 6, 12).
    ExpectPoints(std::vector<float>(linked->uvs, linked->uvs + 6),
                 {20 / 64.f, 12 / 32.f, 20 / 64.f, 2 / 32.f, 26 / 64.f, 12 / 32.f});
    // updateUVs may be called again (the engine does, after creating a skeleton) with the same result.
    spMeshAttachment_updateUVs(linked);
    // Mapping the finished uvs a second time would move them; the result stays the same only if
    // each call starts from the mesh's original uvs.
    EXPECT_FLOAT_EQ(linked->uvs[4], 26 / 64.f);
}

// Vertex k lies at (k, -k), and the triangles form a fan around vertex 0, which takes 4998
// triangles for 5000 vertices. The checks look at the ends of the arrays, where a result cut short
// would show.
TEST_F(Attachments, AMeshOfThousandsOfVerticesIsComputedWhole)
{
    const int count = 5000;
    std::string uvs, vertices, triangles;
    for (int k = 0; k < count; ++k)
    {
        // JSON allows no leading comma, so the first item goes without one; for the triangles that
        // is k = 2, the first vertex that completes one.
        uvs += std::string(k ? ", " : "") + "0.5, 0.5";
        vertices += std::string(k ? ", " : "") + std::to_string(k) + ", " + std::to_string(-k);
        if (k >= 2)
            triangles += std::string(k > 2 ? ", " : "") + "0, " + std::to_string(k - 1) + ", " + std::to_string(k);
    }
    Make("{ 'bones': [ { 'name': 'root', 'x': 1 } ], 'slots': [ { 'name': 's', 'bone': 'root', 'attachment': 'm' } ],"
         "'skins': [ { 'name': 'default', 'attachments': { 's': { 'm': { 'type': 'mesh', 'path': 'plain', 'uvs': [" +
         uvs + "], 'vertices': [" + vertices + "], 'triangles': [" + triangles + "] } } } } ] }");
    std::vector<float> world = MeshVertices("s");
    ASSERT_EQ(world.size(), 2u * count);
    // The root's x of 1 moves the last vertex from 4999 to 5000. Whole numbers of this size are
    // exact in a float.
    EXPECT_FLOAT_EQ(world[2 * count - 2], count - 1 + 1.0f);
    EXPECT_FLOAT_EQ(world[2 * count - 1], -(count - 1.0f));
    EXPECT_EQ(Mesh("s")->trianglesCount, 3 * (count - 2));
    EXPECT_EQ(Mesh("s")->triangles[3 * (count - 2) - 1], count - 1);
}

// With a scale of 0.01 the root's x of 150 becomes 1.5 and its length of 40 becomes 0.4, while the
// rotation of 45 and scaleX of 2 stay as written.
TEST_F(World, TheReadersScaleShrinksPositionsAndSizesButNotAnglesOrScales)
{
    spSkeletonData* data = Data(Json(R"({
        'skeleton': { 'x': -50, 'y': 10, 'width': 300, 'height': 200, 'spine': '3.8.99' },
        'bones': [ { 'name': 'root', 'x': 150, 'y': -250, 'length': 40, 'rotation': 45, 'scaleX': 2 } ],
        'slots': [ { 'name': 's', 'bone': 'root', 'attachment': 'r' } ],
        'skins': [ { 'name': 'default', 'attachments': { 's': {
            'r': { 'x': 100, 'width': 200, 'height': 50, 'rotation': 10 },
            'm': { 'type': 'mesh', 'uvs': [ 0, 0, 1, 0, 0, 1 ], 'vertices': [ 100, 0, 0, 300, 0, 0 ], 'triangles': [ 0, 1, 2 ] } } } } ],
        'animations': { 'a': { 'bones': { 'root': { 'translate': [ { 'x': 100, 'y': 200 } ] } } } }
    })"),
                                nullptr, 0.01f);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->x, -0.5f);
    EXPECT_FLOAT_EQ(data->width, 3.0f);
    EXPECT_STREQ(data->version, "3.8.99");
    const spBoneData* root = data->bones[0];
    EXPECT_FLOAT_EQ(root->x, 1.5f);
    EXPECT_FLOAT_EQ(root->y, -2.5f);
    EXPECT_FLOAT_EQ(root->length, 0.4f);
    EXPECT_FLOAT_EQ(root->rotation, 45);
    EXPECT_FLOAT_EQ(root->scaleX, 2);
    spSkeleton* skeleton = spSkeleton_create(data);
    auto* region = reinterpret_cast<spRegionAttachment*>(skeleton->slots[0]->attachment);
    EXPECT_FLOAT_EQ(region->x, 1.0f);
    EXPECT_FLOAT_EQ(region->width, 2.0f);
    EXPECT_FLOAT_EQ(region->rotation, 10);
    // The slot shows 'r', so the mesh is fetched from the skin by slot index and name instead.
    auto* mesh = reinterpret_cast<spMeshAttachment*>(spSkeleton_getAttachmentForSlotIndex(skeleton, 0, "m"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->super.vertices[0], 1.0f);
    EXPECT_FLOAT_EQ(mesh->super.vertices[3], 3.0f);

    spAnimationStateData* stateData = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(stateData);
    // The only key is at 0, so this looping animation has no length, and its key must still apply.
    // No update is needed, as the track time starts at 0.
    spAnimationState_addAnimationByName(state, 1, "a", 1, 0);
    spAnimationState_apply(state, skeleton);
    // Animated offsets are scaled like the setup position they add to: 1.5 + 100 * 0.01 = 2.5 and
    // -2.5 + 200 * 0.01 = -0.5.
    EXPECT_FLOAT_EQ(skeleton->root->x, 2.5f);
    EXPECT_FLOAT_EQ(skeleton->root->y, -0.5f);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(stateData);
    spSkeleton_dispose(skeleton);
}

} // namespace
