#include "SpineFixture.h"

#include <cstring>
#include <fstream>

using namespace Halvern::Testing;

namespace
{

// The game's own ship skeleton as the engine loads it: scale 0.01, from the repository's Assets.
class Ship : public SpineTest
{
protected:
    void SetUp() override
    {
        SpineTest::SetUp();
        atlas = spAtlas_createFromFile("Assets/Skeletons/Ship/Ship.atlas", nullptr);
        ASSERT_NE(atlas, nullptr) << spAtlas_getError();
        spSkeletonJson* reader = spSkeletonJson_create(atlas);
        reader->scale = 0.01f;
        data = spSkeletonJson_readSkeletonDataFile(reader, "Assets/Skeletons/Ship/Ship.json");
        ASSERT_NE(data, nullptr) << reader->error;
        EXPECT_EQ(reader->warning, nullptr) << reader->warning;
        spSkeletonJson_dispose(reader);
    }
    void TearDown() override
    {
        spSkeletonData_dispose(data);
        spAtlas_dispose(atlas);
        SpineTest::TearDown();
    }

    spAtlas* atlas = nullptr;
    spSkeletonData* data = nullptr;
};

TEST_F(Ship, LoadsWithItsPageAndEveryPartDrawable)
{
    EXPECT_EQ(SpineHooks::Get().created, std::vector<std::string>{"Assets/Skeletons/Ship/Ship.png"});
    // The page image is the size the atlas says (PNG header: width and height, big-endian, at 16).
    std::ifstream png("Assets/Skeletons/Ship/Ship.png", std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), 24);
    EXPECT_EQ((header[18] << 8) | header[19], atlas->pages->width);
    EXPECT_EQ((header[22] << 8) | header[23], atlas->pages->height);

    spSkeleton* skeleton = spSkeleton_create(data);
    spSkeleton_updateWorldTransform(skeleton);
    int regions = 0, meshes = 0;
    for (int i = 0; i < skeleton->slotsCount; ++i)
    {
        spSlot* slot = skeleton->drawOrder[i];
        ASSERT_NE(slot->attachment, nullptr) << slot->data->name;
        void* region = nullptr;
        if (slot->attachment->type == SP_ATTACHMENT_REGION)
        {
            ++regions;
            region = reinterpret_cast<spRegionAttachment*>(slot->attachment)->rendererObject;
        }
        else
        {
            ASSERT_EQ(slot->attachment->type, SP_ATTACHMENT_MESH);
            auto* mesh = reinterpret_cast<spMeshAttachment*>(slot->attachment);
            ++meshes;
            region = mesh->rendererObject;
            EXPECT_NE(mesh->super.bones, nullptr); // the flame bends with two bones
            EXPECT_LE(mesh->super.worldVerticesLength, 512);
        }
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(static_cast<spAtlasRegion*>(region)->page->rendererObject, &pageTexture);
    }
    EXPECT_EQ(regions, 4); // hull, two wings, the engine glow
    EXPECT_EQ(meshes, 1);
    // 432 pixels long at 192 a world unit: the hull bone reaches from the middle to the nose.
    EXPECT_NEAR(spSkeleton_findBone(skeleton, "hull")->data->length, 1.125f, 0.001f);
    spSkeleton_dispose(skeleton);
}

TEST_F(Ship, IdleLoopsAndAHitReturnsToIt)
{
    spAnimation* idle = spSkeletonData_findAnimation(data, "idle");
    spAnimation* hit = spSkeletonData_findAnimation(data, "hit");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(idle->duration, 2);
    EXPECT_FLOAT_EQ(hit->duration, 0.6f);

    spSkeleton* skeleton = spSkeleton_create(data);
    spAnimationStateData* stateData = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(stateData);
    spAnimationState_addAnimationByName(state, 1, "idle", 1, 0);
    auto step = [&](float seconds) {
        spAnimationState_update(state, seconds);
        spAnimationState_apply(state, skeleton);
        spSkeleton_updateWorldTransform(skeleton);
    };
    step(1);
    spBone* hull = spSkeleton_findBone(skeleton, "hull");
    EXPECT_NEAR(hull->y, 0.06f, 1e-4f); // the top of its bob
    step(1);
    EXPECT_NEAR(hull->y, 0, 1e-4f);

    // What the ship's controller does on a hit: clear, the hit, then idle again behind it.
    spAnimationState_clearTracks(state);
    spAnimationState_addAnimationByName(state, 1, "hit", 0, 0);
    spAnimationState_addAnimationByName(state, 1, "idle", 1, 0);
    step(0.08f);
    EXPECT_NEAR(hull->x, -0.22f, 1e-4f); // thrown back
    EXPECT_LT(skeleton->slots[3]->color.g, 1);
    step(0.6f);
    EXPECT_STREQ(spAnimationState_getCurrent(state, 1)->animation->name, "idle");
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(stateData);
    spSkeleton_dispose(skeleton);
}

} // namespace
