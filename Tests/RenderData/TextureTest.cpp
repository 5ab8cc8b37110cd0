/*
 * Checks how image files become Texture objects and how a TextureSource builds its diffuse,
 * specular and normal textures from a description file. The Texture cases build objects directly
 * and compare public fields, down to the raw pixel bytes. The TextureSourceTest cases go through
 * the ResourceManager singleton, which reads the file, caches the source and loads its images.
 * Failures show in an exception's text, in the log that LogCapture collects, or in both, so a
 * capture has to exist before the call it watches.
 */
#include "Texture.h"
#include "Capture.h"
#include "DataFiles.h"
#include "ResourceManager.h"
#include "TextureSource.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace Halvern;
using Halvern::Testing::LogCapture;
using Halvern::Testing::ThrownText;
using Bytes = std::vector<unsigned char>;

namespace
{
const std::string kFixtures = "Tests/Render/Fixtures/";

class TextureSourceTest : public testing::Test
{
protected:
    // The manager's cache outlives a single case. Shutdown deletes the cached sources, so the next
    // case reads its files anew even for a path used before, as two cases do with
    // Checker.png.meta.
    void TearDown() override { ResourceManager::GetInstance()->Shutdown(); }
    // The manager owns what comes back: the pointer is good until TearDown and must not be deleted
    // by the case.
    static TextureSource* Get(const std::string& name)
    {
        return ResourceManager::GetInstance()->Get<TextureSource>(kFixtures + name);
    }
};
} // namespace

TEST(Texture, ConstructionDefaults)
{
    const Texture image("Assets/Textures/Icons/AcidIcon.png");
    EXPECT_EQ(image.GetName(), "AcidIcon");
    EXPECT_EQ(image.glTexture, 0u);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.channels, 0);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.filter, Texture::BILINEAR);
    EXPECT_EQ(image.wrap, Texture::CLAMP);

    // Without a path the texture starts as a render target with a size of its own, while the one
    // above stays at 0 x 0 until its file is loaded.
    const Texture target;
    EXPECT_EQ(target.GetName(), "Untitled");
    EXPECT_EQ(target.width, 1920);
    EXPECT_EQ(target.height, 1080);
    EXPECT_EQ(target.channels, 3);
    EXPECT_TRUE(target.pixels.empty());
    EXPECT_EQ(target.filter, Texture::NONE);
    EXPECT_EQ(target.wrap, Texture::CLAMP);
}

TEST(Texture, DecodesWithItsOwnChannelsBottomRowFirst)
{
    const struct
    {
        std::string file;
        int width, height, channels;
        // Expected bytes run from the bottom row up, left to right within a row. Checker.png has
        // red green above blue white, so blue (0, 0, 255, 255) and white come first, then red and
        // green. Rows follow each other without padding: Rgb3x2.png takes 3 x 3 = 9 bytes a row
        // and 18 in all.
        Bytes pixels;
    } cases[] = {
        // Rows in the file: red green / blue white.
        {"Checker.png", 2, 2, 4, {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        {"Grey.png", 3, 1, 1, {10, 128, 250}},
        {"GreyAlpha.png", 1, 1, 2, {200, 255}},
        // Rows in the file: red green blue / yellow cyan magenta.
        {"Rgb3x2.png", 3, 2, 3, {255, 255, 0, 0, 255, 255, 255, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
    };
    // Decoded on the spot, or on worker threads ahead of the load.
    for (const bool ahead : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.file << (ahead ? ", decoded ahead" : ""));
            // Checker.png goes along as a second path. In the other cases no load asks for it,
            // which leaves a decode for DropDecodedAhead to clear; in its own case the list names
            // the same file twice.
            if (ahead)
                Texture::DecodeAhead({kFixtures + c.file, kFixtures + "Checker.png"});
            LogCapture capture(1);
            Texture texture(kFixtures + c.file);
            texture.LoadPixels(kFixtures + c.file);
            EXPECT_EQ(texture.width, c.width);
            EXPECT_EQ(texture.height, c.height);
            EXPECT_EQ(texture.channels, c.channels);
            EXPECT_EQ(texture.pixels, c.pixels);
            EXPECT_NE(capture.Text().find("Created texture: (file dir : " + kFixtures + c.file + ")"),
                      std::string::npos);
            // A decode no load took is let go.
            Texture::DropDecodedAhead();
        }
}

TEST(Texture, LoadWithoutOpenGLKeepsThePixels)
{
    // Put off until drawn or not, the pixels are all there is of the picture.
    for (const bool whenDrawn : {false, true})
    {
        Texture texture(kFixtures + "Rgb3x2.png");
        if (whenDrawn)
            texture.LoadWhenDrawn();
        else
            texture.Load();
        EXPECT_EQ(texture.pixels.size(), 18u) << whenDrawn;
        EXPECT_FALSE(texture.Evicted()) << whenDrawn;
        EXPECT_EQ(texture.glTexture, 0u);
        EXPECT_EQ(texture.GetGLFormat(), static_cast<GLenum>(GL_RGB));
    }
}

TEST(Texture, UnreadableImagesFailWithThePath)
{
    for (const bool ahead : {false, true})
        for (const std::string file : {"Missing.png", "NotAnImage.png"})
        {
            // This call is outside ThrownText, so an exception here would fail the test: a file
            // that cannot be decoded ahead must not throw before Load reports it.
            if (ahead)
                Texture::DecodeAhead({kFixtures + file});
            LogCapture capture(1);
            Texture texture(kFixtures + file);
            const std::string expected = "Failed to load the texture: \"" + kFixtures + file + "\"!";
            EXPECT_EQ(ThrownText([&] { texture.Load(); }), expected);
            EXPECT_NE(capture.Text().find("): " + expected), std::string::npos) << "logged too";
            EXPECT_TRUE(texture.pixels.empty());
        }
}

TEST(Texture, TwoChannelsHaveNoFormat)
{
    LogCapture capture(1);
    Texture texture(kFixtures + "GreyAlpha.png");
    // GreyAlpha.png itself decodes, as the pixel case above shows with bytes 200 and 255; what
    // fails is Load's step from two channels to an OpenGL format. The exception does not name the
    // file, but the log line does.
    EXPECT_EQ(ThrownText([&] { texture.Load(); }), "[ERROR]: Texture failed to texture's type");
    EXPECT_NE(capture.Text().find("Failed to find the texture's type for \"" + kFixtures + "GreyAlpha.png\"!"),
              std::string::npos);
}

TEST(Texture, ModeNamesInValueOrder)
{
    EXPECT_STREQ(EnumNames<Texture::FilterMode>::typeName, "enum Halvern::Texture::FilterMode");
    EXPECT_STREQ(EnumNames<Texture::WrapMode>::typeName, "enum Halvern::Texture::WrapMode");
    EXPECT_STREQ(EnumValueName(Texture::NONE), "NONE");
    EXPECT_STREQ(EnumValueName(Texture::BILINEAR), "BILINEAR");
    EXPECT_STREQ(EnumValueName(Texture::TRILINEAR), "TRILINEAR");
    EXPECT_STREQ(EnumValueName(Texture::CLAMP), "CLAMP");
    EXPECT_STREQ(EnumValueName(Texture::REPEAT), "REPEAT");
    EXPECT_EQ(EnumCount<Texture::FilterMode>(), 3);
    EXPECT_EQ(EnumCount<Texture::WrapMode>(), 2);
}

TEST_F(TextureSourceTest, DiffuseOnlyFileUsesTheDefaults)
{
    TextureSource* source = Get("Checker.hvt");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetName(), "Checker");
    EXPECT_EQ(source->diffuseDir, kFixtures + "Checker.png");
    ASSERT_NE(source->diffuse, nullptr);
    EXPECT_EQ(source->specular, nullptr);
    EXPECT_EQ(source->normal, nullptr);
    EXPECT_TRUE(source->ownsTextures);
    EXPECT_EQ(source->rows, 1u);
    EXPECT_EQ(source->columns, 1u);
    EXPECT_EQ(source->filter, Texture::NONE);
    EXPECT_EQ(source->wrap, Texture::CLAMP);
    EXPECT_EQ(source->diffuse->GetPath(), kFixtures + "Checker.png");
    EXPECT_EQ(source->diffuse->pixels.size(), 16u);
    // A texture made from a path starts with BILINEAR, so NONE here can come only from the source.
    EXPECT_EQ(source->diffuse->filter, Texture::NONE) << "the source's mode replaces the texture's own";
    EXPECT_EQ(source->diffuse->wrap, Texture::CLAMP);
}

TEST_F(TextureSourceTest, ImageCompanionFileWithEveryKey)
{
    TextureSource* source = Get("Checker.png.meta");
    EXPECT_EQ(source->GetName(), "Checker.png");
    EXPECT_EQ(source->columns, 4u);
    EXPECT_EQ(source->rows, 2u);
    EXPECT_EQ(source->filter, Texture::TRILINEAR);
    EXPECT_EQ(source->wrap, Texture::REPEAT);
    // The three images differ in channel count, 4, 1 and 3, so textures put in the wrong slot
    // would show.
    const struct
    {
        Texture* texture;
        const char* file;
        int channels;
    } images[] = {
        {source->diffuse, "Checker.png", 4}, {source->specular, "Grey.png", 1}, {source->normal, "Rgb3x2.png", 3}};
    for (const auto& image : images)
    {
        ASSERT_NE(image.texture, nullptr) << image.file;
        EXPECT_EQ(image.texture->GetPath(), kFixtures + image.file);
        EXPECT_EQ(image.texture->channels, image.channels) << image.file;
        EXPECT_EQ(image.texture->filter, Texture::TRILINEAR) << image.file;
        EXPECT_EQ(image.texture->wrap, Texture::REPEAT) << image.file;
    }

    // Declared before written because its allocator provides that value's memory, which must stay
    // valid while written is read.
    JsonDocument document;
    JsonValue written;
    source->Serialize(written, document.GetAllocator());
    EXPECT_STREQ(written["filter"].GetString(), "TRILINEAR");
    EXPECT_STREQ(written["wrap"].GetString(), "REPEAT");
    EXPECT_EQ(written["columns"].GetUint(), 4u);
}

TEST_F(TextureSourceTest, UnknownFilterNameIsReportedAndTheRestStays)
{
    LogCapture capture(1);
    TextureSource* source = Get("BadFilter.hvt");
    const std::string log = capture.Text();
    EXPECT_NE(log.find("There was a problem reading entry name for the enum: \"enum Halvern::Texture::FilterMode\"."),
              std::string::npos);
    // The read error is logged and not thrown: the source still comes back, its filter at the
    // default, and Load still builds diffuse from the path it has.
    EXPECT_NE(log.find("Failed to parse through \"" + kFixtures + "BadFilter.hvt\""), std::string::npos);
    EXPECT_EQ(source->filter, Texture::NONE);
    ASSERT_NE(source->diffuse, nullptr) << "read before the bad name";
}

TEST_F(TextureSourceTest, AnImageThatFailsLeavesNothingCached)
{
    const struct
    {
        const char* file;
        std::string error;
    } cases[] = {
        {"MissingImage.hvt", "Failed to load the texture: \"" + kFixtures + "Missing.png\"!"},
        {"GreyAlpha.hvt", "[ERROR]: Texture failed to texture's type"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ThrownText([&] { Get(c.file); }), c.error);
        // Opened after the first request, so the log holds the second one alone. A source left in
        // the cache would show up there as a hit and would come back without an exception.
        LogCapture capture(1);
        EXPECT_EQ(ThrownText([&] { Get(c.file); }), c.error) << "tried again, not handed out";
        EXPECT_EQ(capture.Text().find("already cached"), std::string::npos);
    }
}

TEST_F(TextureSourceTest, LoadingAgainReplacesTheTextures)
{
    TextureSource* source = Get("Checker.png.meta");
    // Copied before the reload, because Load deletes the textures these ids belong to. Ids are
    // compared instead of pointers, since a new texture may get the address of a deleted one.
    const std::string before[] = {source->diffuse->GetId(), source->specular->GetId(), source->normal->GetId()};
    source->Load();
    ASSERT_NE(source->diffuse, nullptr);
    EXPECT_NE(source->diffuse->GetId(), before[0]);
    for (const std::string& id : before)
        EXPECT_EQ(HalvernObject::FindById(id), nullptr) << "the earlier textures are deleted";
}

TEST(TextureSource, AWrappedTextureStaysItsOwners)
{
    // Declared in the outer scope so that it outlasts the source, whose destructor runs at the
    // inner brace. It is a local object, so the source must not delete it.
    Texture glyph("Assets/Fonts/Glyph");
    {
        TextureSource source(&glyph);
        EXPECT_EQ(source.diffuse, &glyph);
        EXPECT_EQ(source.diffuseDir, "Assets/Fonts/Glyph");
        EXPECT_FALSE(source.ownsTextures);
        EXPECT_EQ(source.rows, 1u);
        EXPECT_EQ(source.columns, 1u);
        EXPECT_EQ(source.filter, Texture::NONE);
        EXPECT_EQ(source.fields.size(), 7u);
    }
    EXPECT_EQ(HalvernObject::FindById(glyph.GetId()), &glyph);

    // A render target has no path to reload from: loading lets it go instead of claiming it.
    Texture target;
    {
        TextureSource source(&target);
        source.Load();
        EXPECT_EQ(source.diffuse, nullptr);
    }
    EXPECT_EQ(HalvernObject::FindById(target.GetId()), &target);
}
