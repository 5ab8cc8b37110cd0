/*
 * Checks that atlas text becomes the right pages and regions, and that bad text is refused with a
 * message. The two texts spell the same first page in different ways, so both are compared with
 * one table of expected regions. While reading, the runtime calls the texture hooks, which record
 * each page's texture as made or given back and can change the page size or throw. The tests
 * compare those records to see that textures are given back after disposal and after a failure.
 */
#include "SpineFixture.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

using namespace Halvern::Testing;

namespace
{

// Written as Spine 3.8 writes it: a blank first line, two pages, a rotated and a trimmed region.
const char* atlas38 = R"(
ship.png
size: 64,32
format: RGBA8888
filter: Linear,Linear
repeat: none
plain
  rotate: false
  xy: 2, 4
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
turned
  rotate: true
  xy: 20, 2
  size: 10, 6
  orig: 10, 6
  offset: 0, 0
  index: -1
trimmed
  rotate: false
  xy: 40, 10
  size: 8, 6
  orig: 12, 10
  offset: 1, 3
  index: -1


second.png
size: 32,32
format: RGBA4444
filter: Nearest,MipMapLinearLinear
repeat: xy
nine
  rotate: false
  xy: 0, 0
  size: 8, 8
  split: 1, 2, 3, 4
  pad: 0, 1, 0, 1
  orig: 8, 8
  offset: 0, 0
  index: 3
)";

// The same first page as the 4.x atlas spells it.
const char* atlas4 = "ship.png\n\tsize: 64, 32\n\tfilter: Linear, Linear\n\tpma: true\n"
                     "plain\n\tbounds: 2, 4, 16, 8\n"
                     "turned\n\tbounds: 20, 2, 10, 6\n\trotate: 90\n"
                     "trimmed\n\tbounds: 40, 10, 8, 6\n\toffsets: 1, 3, 12, 10\n";

// One region as the reader should return it: pixel values as the text gives them, then texture
// coordinates as fractions of the page size. The width and height stay unturned even for a rotated
// region.
struct Expected
{
    const char* name;
    int x, y, width, height, offsetX, offsetY, originalWidth, originalHeight, rotate;
    float u, v, u2, v2;
};

// For plain on the 64 x 32 page, u2 is (2 + 16) / 64 and v2 is (4 + 8) / 32. For trimmed, the
// coordinates cover just the packed 8 x 6 pixels, not the original 12 x 10.
const Expected shipRegions[] = {
    {"plain", 2, 4, 16, 8, 0, 0, 16, 8, 0, 2 / 64.0f, 4 / 32.0f, 18 / 64.0f, 12 / 32.0f},
    // Turned: 6 pixels across and 10 down in the page.
    {"turned", 20, 2, 10, 6, 0, 0, 10, 6, 1, 20 / 64.0f, 2 / 32.0f, 26 / 64.0f, 12 / 32.0f},
    {"trimmed", 40, 10, 8, 6, 1, 3, 12, 10, 0, 40 / 64.0f, 10 / 32.0f, 48 / 64.0f, 16 / 32.0f},
};

void ExpectShipRegions(const spAtlas* atlas)
{
    for (const Expected& e : shipRegions)
    {
        const spAtlasRegion* r = spAtlas_findRegion(atlas, e.name);
        // Leaves this helper only: the calling test carries on after a failure here.
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_STREQ(r->page->name, "ship.png");
        EXPECT_EQ(r->x, e.x) << e.name;
        EXPECT_EQ(r->y, e.y) << e.name;
        EXPECT_EQ(r->width, e.width) << e.name;
        EXPECT_EQ(r->height, e.height) << e.name;
        EXPECT_EQ(r->offsetX, e.offsetX) << e.name;
        EXPECT_EQ(r->offsetY, e.offsetY) << e.name;
        EXPECT_EQ(r->originalWidth, e.originalWidth) << e.name;
        EXPECT_EQ(r->originalHeight, e.originalHeight) << e.name;
        EXPECT_EQ(r->rotate, e.rotate) << e.name;
        // Both spellings, "true" and "90", have to end as flag 1 and 90 degrees.
        EXPECT_EQ(r->degrees, e.rotate ? 90 : 0) << e.name;
        EXPECT_FLOAT_EQ(r->u, e.u) << e.name;
        EXPECT_FLOAT_EQ(r->v, e.v) << e.name;
        EXPECT_FLOAT_EQ(r->u2, e.u2) << e.name;
        EXPECT_FLOAT_EQ(r->v2, e.v2) << e.name;
    }
}

using Atlas = SpineTest;

TEST_F(Atlas, ReadsPagesAndRegionsAndMakesEachPageTextureFromTheAtlasFolder)
{
    // A subfolder shows that images are looked up beside the atlas, not in the folder above it.
    std::filesystem::create_directories(folder + "/sub");
    std::string path = Write("sub/ship.atlas", atlas38);
    // Only its address is used, to see that the caller's pointer is handed through unchanged.
    int owner = 0;
    spAtlas* atlas = spAtlas_createFromFile(path.c_str(), &owner);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    EXPECT_STREQ(spAtlas_getError(), "");
    EXPECT_EQ(atlas->rendererObject, &owner);
    // The hook gets the atlas folder joined with the page name, in page order.
    EXPECT_EQ(SpineHooks::Get().created,
              (std::vector<std::string>{folder + "/sub/ship.png", folder + "/sub/second.png"}));

    spAtlasPage* page = atlas->pages;
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->name, "ship.png");
    EXPECT_EQ(page->atlas, atlas);
    // Set by the texture hook, not by the reader.
    EXPECT_EQ(page->rendererObject, &pageTexture);
    EXPECT_EQ(page->width, 64);
    EXPECT_EQ(page->height, 32);
    EXPECT_EQ(page->format, SP_ATLAS_RGBA8888);
    EXPECT_EQ(page->minFilter, SP_ATLAS_LINEAR);
    // "repeat: none" clamps both directions, while "xy" on the second page repeats both.
    EXPECT_EQ(page->uWrap, SP_ATLAS_CLAMPTOEDGE);
    spAtlasPage* second = page->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(second->format, SP_ATLAS_RGBA4444);
    EXPECT_EQ(second->minFilter, SP_ATLAS_NEAREST);
    // The filter line names the minifying filter first, then the magnifying one.
    EXPECT_EQ(second->magFilter, SP_ATLAS_MIPMAP_LINEAR_LINEAR);
    EXPECT_EQ(second->uWrap, SP_ATLAS_REPEAT);
    EXPECT_EQ(second->vWrap, SP_ATLAS_REPEAT);

    ExpectShipRegions(atlas);
    const spAtlasRegion* nine = spAtlas_findRegion(atlas, "nine");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->page, second);
    EXPECT_EQ(nine->index, 3);
    ASSERT_NE(nine->splits, nullptr);
    // The last of the four numbers, which shows that the whole list was read.
    EXPECT_EQ(nine->splits[3], 4);
    ASSERT_NE(nine->pads, nullptr);
    EXPECT_EQ(nine->pads[1], 1);
    EXPECT_EQ(spAtlas_findRegion(atlas, "absent"), nullptr);
    int regions = 0;
    for (spAtlasRegion* r = atlas->regions; r; r = r->next)
        ++regions;
    // Three regions from the first page and one from the second share a single list.
    EXPECT_EQ(regions, 4);

    spAtlas_dispose(atlas);
    // Disposal is recorded by page name, without the folder that creation was given.
    EXPECT_EQ(SpineHooks::Get().disposed, (std::vector<std::string>{"ship.png", "second.png"}));
}

TEST_F(Atlas, ReadsThe4xSpellingsLikeThe38Ones)
{
    // The length leaves out the terminating zero. The folder is empty, so the hook receives the
    // bare page name, with no slash in front.
    spAtlas* atlas = spAtlas_create(atlas4, static_cast<int>(std::strlen(atlas4)), "", nullptr);
    ASSERT_NE(atlas, nullptr) << spAtlas_getError();
    ExpectShipRegions(atlas);
    EXPECT_EQ(atlas->pages->pma, 1);
    EXPECT_EQ(SpineHooks::Get().created, std::vector<std::string>{"ship.png"});
    spAtlas_dispose(atlas);
}

TEST_F(Atlas, CoordinatesFollowTheTextureSizeTheHookGives)
{
    // Twice the size written in the text, so the two possible divisors give different coordinates.
    SpineHooks::Get().textureWidth = 128;
    SpineHooks::Get().textureHeight = 64;
    spAtlas* atlas = spAtlas_create(atlas4, static_cast<int>(std::strlen(atlas4)), "", nullptr);
    ASSERT_NE(atlas, nullptr);
    // The right edge stays at pixel 18 and only the divisor changes, from 64 to 128. The
    // coordinates therefore have to be worked out from the size the hook leaves in the page.
    EXPECT_FLOAT_EQ(spAtlas_findRegion(atlas, "plain")->u2, 18 / 128.0f);
    EXPECT_FLOAT_EQ(spAtlas_findRegion(atlas, "plain")->v2, 12 / 64.0f);
    spAtlas_dispose(atlas);
}

TEST_F(Atlas, AnExceptionFromTheTextureHookReachesTheCallerAndFreesTheTexturesMadeSoFar)
{
    std::string path = Write("ship.atlas", atlas38);
    // Throws for the second page only, so one texture already exists when reading breaks off.
    SpineHooks::Get().onCreate = [](spAtlasPage*, const std::string& image) {
        if (image.find("second.png") != std::string::npos)
            throw std::runtime_error("no such texture");
    };
    EXPECT_THROW(
        {
            try
            {
                spAtlas_createFromFile(path.c_str(), nullptr);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "no such texture");
                // Thrown on after the message check, because the surrounding macro has to see the
                // exception to check its type.
                throw;
            }
        },
        std::runtime_error);
    // The first page got its texture and gave it back; the failing one never had one.
    EXPECT_EQ(SpineHooks::Get().disposed, std::vector<std::string>{"ship.png"});
}

TEST_F(Atlas, BadAtlasesGiveNullAndSayWhereTheyAreWrong)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"size: 4,4\n", "atlas: line 1: a page image name was expected, not \"size: 4,4\""},
        {"a.png\nsize: 4,4\nr\n  xy: 1, x\n  size: 1, 1\n",
         "atlas: line 4: \"xy\" needs 2 whole numbers, not \"1, x\""},
        {"a.png\nsize: 4,4\nr\n  xy: 1, 1, 1\n", "atlas: line 4: \"xy\" needs 2 whole numbers, not \"1, 1, 1\""},
        {"a.png\nsize: 4\n", "atlas: line 2: \"size\" needs 2 whole numbers, not \"4\""},
        {"a.png\nsize: 4,4\nr\n  xy: 1, 1\n", "atlas: region \"r\" has no size"},
        {"a.png\nsize: 4,4\nr\n  rotate: 180\n  xy: 0, 0\n  size: 1, 1\n",
         "atlas: line 4: region \"r\": a turn of 180 degrees is not supported"},
        {"a.png\nformat: RGBA8888\nr\n  xy: 0, 0\n  size: 1, 1\n", "atlas: page \"a.png\" has no size"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(spAtlas_create(c.text, static_cast<int>(std::strlen(c.text)), "", nullptr), nullptr) << c.text;
        // Each failed call has to replace the message left by the one before.
        EXPECT_EQ(std::string(spAtlas_getError()), c.error);
    }
    // Only the page that reached its texture hook gives one back.
    EXPECT_EQ(SpineHooks::Get().disposed, std::vector<std::string>{"a.png"});

    std::string missing = folder + "/missing.atlas";
    EXPECT_EQ(spAtlas_createFromFile(missing.c_str(), nullptr), nullptr);
    // With no text to point into, the message starts with the path instead of "atlas:".
    EXPECT_EQ(std::string(spAtlas_getError()), missing + ": the file cannot be read");
}

} // namespace
