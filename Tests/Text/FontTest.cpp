/*
 * Runs real Open Sans files through FreeType and checks what comes out on two paths. On the first,
 * Font::BuildGlyphSet makes a GlyphSet for one style and size, and Text::SetFont reaches such sets
 * through the lists kept in the Font. On the second, a FontSource is loaded straight from a
 * TrueType file, and a FontFamily maps four styles to such sources. The ResourceManager singleton
 * hands the same loaded object to later callers, so each test ends by shutting it down. Damaged
 * and unreadable files take the same paths to show which failures throw, which are logged and what
 * is left behind.
 */
#include "Font.h"
#include "Capture.h"
#include "DataFiles.h"
#include "FontFamily.h"
#include "FontSource.h"
#include "GlyphRenderer.h"
#include "ResourceManager.h"
#include "Text.h"
#include "TextFixture.h"
#include "Texture.h"
#include "TextureSource.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace Halvern;
using Halvern::Testing::BrokenOutlinesFont;
using Halvern::Testing::LogCapture;
using Halvern::Testing::ThrownText;
using Halvern::Testing::WriteDataFile;

namespace
{
const std::string kFont = "Assets/Fonts/OpenSans.font";
const std::string kRegular = "Assets/Fonts/OpenSans-Regular.ttf";

// FreeType without GL: glyph sets and font sources keep their metrics and
// pixels, and upload nothing.
class FontTest : public testing::Test
{
protected:
    // The manager is a singleton: without this, sets built in one test would still hang on the
    // shared Font in the next, and the counts of glyphSets would depend on the test order.
    void TearDown() override { ResourceManager::GetInstance()->Shutdown(); }

    // A Text whose pathToFont is left alone uses this same Font, so a test can read here the sets
    // that its texts caused to be built.
    static Font* OpenSans() { return ResourceManager::GetInstance()->Get<Font>(kFont); }

    // A set that no Font owns, deleted with its textures.
    struct OwnedSet
    {
        explicit OwnedSet(GlyphSet* set) : set(set) {}
        ~OwnedSet()
        {
            // The loop counts on each glyph, blank or failed, having a texture source of its own.
            // The texture goes first because it is reached through the source.
            for (Glyph& glyph : set->glyphs)
            {
                delete glyph.textureSource->diffuse;
                delete glyph.textureSource;
            }
            delete set;
        }
        GlyphSet* operator->() const { return set; }
        GlyphSet* set;
    };
};
} // namespace

TEST_F(FontTest, AGlyphSetHoldsTheNinetySixPrintableCharacters)
{
    OwnedSet set(OpenSans()->BuildGlyphSet(32, Font::FT_NORMAL));
    EXPECT_EQ(set->pixelSize, 32u);
    // Codes 32 to 127 make 96 glyphs, and a glyph's index is its code less 32: 'M' is 77, so it
    // sits at 45.
    ASSERT_EQ(set->glyphs.size(), 96u);
    const Glyph& blank = set->glyphs[0];
    EXPECT_EQ(blank.width, 0);
    EXPECT_EQ(blank.height, 0);
    EXPECT_GT(blank.advanceX, 0);
    EXPECT_TRUE(blank.textureSource->diffuse->pixels.empty());
    const Glyph& m = set->glyphs['M' - 32];
    EXPECT_GT(m.width, 10);
    EXPECT_GT(m.height, 15);
    EXPECT_EQ(m.advanceY, 0);
    const Texture* texture = m.textureSource->diffuse;
    EXPECT_EQ(texture->channels, 1);
    EXPECT_EQ(texture->filter, Texture::BILINEAR);
    EXPECT_EQ(texture->wrap, Texture::CLAMP);
    // One byte per pixel and no padding between rows, whatever pitch FreeType used for the bitmap.
    EXPECT_EQ(texture->pixels.size(), static_cast<std::size_t>(m.width * m.height));
    // bearingY runs from the baseline up to the top of the glyph. A glyph 16 high with a bearing
    // of 12 reaches 4 below the baseline, so a bearing smaller than the height marks a descender.
    EXPECT_LT(set->glyphs['g' - 32].bearingY, static_cast<float>(set->glyphs['g' - 32].height)) << "a descender";
}

TEST_F(FontTest, AGlyphFreeTypeCannotRenderLeavesABlankInItsPlace)
{
    const std::string broken = BrokenOutlinesFont();
    Font font("Broken.font");
    font.normalFontPath = broken;
    LogCapture capture(2);
    OwnedSet set(font.BuildGlyphSet(24, Font::FT_NORMAL));
    ASSERT_EQ(set->glyphs.size(), 96u) << "every later glyph stays at its code";
    EXPECT_GT(set->glyphs[0].advanceX, 0) << "the blank has no outline to break";
    for (std::size_t i = 1; i < set->glyphs.size(); ++i)
    {
        const Glyph& glyph = set->glyphs[i];
        EXPECT_EQ(glyph.width, 0);
        EXPECT_EQ(glyph.height, 0);
        EXPECT_EQ(glyph.advanceX, 0);
        // A failed glyph still needs its texture source: the next line reads through it, and so
        // does the destructor of OwnedSet.
        ASSERT_NE(glyph.textureSource, nullptr);
        EXPECT_TRUE(glyph.textureSource->diffuse->pixels.empty());
    }
    // The match stops at the bracket, which leaves FreeType's own reason open.
    EXPECT_NE(capture.Text().find("Failed to create glyph 'A' ("), std::string::npos) << capture.Text();

    // A font source leaves such characters out; a SpriteText then skips them.
    FontSource* source = ResourceManager::GetInstance()->Get<FontSource>(broken);
    // Glyphs are keyed by character here, not by position, so a missing one shifts nothing and
    // needs no blank in its place.
    EXPECT_EQ(source->glyphs.size(), 1u);
    EXPECT_EQ(source->textures.size(), 1u);
    EXPECT_NE(source->Find(' '), nullptr);
    EXPECT_EQ(source->Find('A'), nullptr);
}

TEST_F(FontTest, SetsAreInsertedInOrderOfPixelSize)
{
    std::vector<GlyphSet> sets(4);
    std::vector<GlyphSet*> list;
    const struct
    {
        unsigned size;
        std::size_t position;
    } inserts[] = {{32, 0}, {16, 0}, {64, 2}, {24, 1}};
    // 32 goes into the empty list at 0, 16 before it at 0, 64 behind both at 2, and 24 between 16
    // and 32 at 1. The list points into sets, which therefore must not grow meanwhile.
    for (std::size_t i = 0; i < 4; ++i)
    {
        sets[i].pixelSize = inserts[i].size;
        EXPECT_EQ(Font::InsertGlyphSet(list, &sets[i]), inserts[i].position) << inserts[i].size;
    }
    std::vector<unsigned> sizes;
    for (const GlyphSet* set : list)
        sizes.push_back(set->pixelSize);
    EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 64}));
}

TEST_F(FontTest, TextsShareTheSetOfTheirStyleAndSize)
{
    Text first, second, third, bold;
    first.SetFont(Font::FT_NORMAL, 32);
    second.SetFont(Font::FT_NORMAL, 32);
    EXPECT_EQ(first.glyphSet, second.glyphSet);
    third.SetFont(Font::FT_NORMAL, 16);
    bold.SetFont(Font::FT_BOLD, 32);
    // 3 and 5 have no name: the normal face.
    Text unnamed;
    unnamed.SetFont(static_cast<Font::FontType>(3), 16);
    EXPECT_EQ(unnamed.glyphSet, third.glyphSet);

    Font* font = OpenSans();
    // Four requests for the normal face have led to two sets, sorted by size although 32 was asked
    // for first. The outer index is the style: 0 is normal, 2 is bold.
    ASSERT_EQ(font->glyphSets[0].size(), 2u);
    EXPECT_EQ(font->glyphSets[0][0], third.glyphSet);
    EXPECT_EQ(font->glyphSets[0][1], first.glyphSet);
    ASSERT_EQ(font->glyphSets[2].size(), 1u);
    EXPECT_EQ(font->glyphSets[2][0], bold.glyphSet);
    // Differing widths show that the bold set came from another face, not from the normal one
    // filed under another index.
    EXPECT_NE(bold.glyphSet->glyphs['M' - 32].width, first.glyphSet->glyphs['M' - 32].width);
    EXPECT_TRUE(font->glyphSets[1].empty());
    EXPECT_TRUE(font->glyphSets[3].empty());

    // Back to a size used before: nothing new.
    first.SetFont(Font::FT_NORMAL, 16);
    EXPECT_EQ(first.glyphSet, third.glyphSet);
    EXPECT_EQ(font->glyphSets[0].size(), 2u);
    EXPECT_TRUE(first.dirty);
    EXPECT_EQ(first.fontSize, 16);

    // Larger advances at larger sizes.
    int previous = 0;
    for (int size : {12, 24, 48, 96})
    {
        first.SetFont(Font::FT_NORMAL, size);
        EXPECT_GT(first.glyphSet->glyphs['M' - 32].advanceX, previous) << size;
        previous = first.glyphSet->glyphs['M' - 32].advanceX;
    }
}

TEST_F(FontTest, AFaceThatCannotBeOpenedThrowsForItsStyleOnly)
{
    const std::string path = WriteDataFile("Fonts/Partial.font", R"({"Partial": {
        "normalFontPath": "Assets/Fonts/OpenSans-Regular.ttf",
        "italicFontPath": "",
        "boldFontPath": "Assets/Fonts/Missing.ttf",
        "boldItalicFontPath": "Assets/Fonts/OpenSans.font"}})");
    // Loading succeeds although three of the four faces cannot be opened; the error comes when a
    // set of that style is built.
    Font* font = ResourceManager::GetInstance()->Get<Font>(path);
    const struct
    {
        Font::FontType style;
        std::string text;
    } cases[] = {
        {Font::FT_ITALIC, "Failed to create font face . (cannot open resource)"},
        {Font::FT_BOLD, "Failed to create font face Assets/Fonts/Missing.ttf. (cannot open resource)"},
        {Font::FT_ITALIC_BOLD, "Failed to create font face Assets/Fonts/OpenSans.font. (unknown file format)"},
    };
    for (const auto& c : cases)
    {
        LogCapture capture(3);
        // The delete runs only if nothing is thrown. The same text must reach both the caller and
        // the log.
        EXPECT_EQ(ThrownText([&] { delete font->BuildGlyphSet(24, c.style); }), c.text);
        EXPECT_NE(capture.Text().find(c.text), std::string::npos);
    }
    OwnedSet normal(font->BuildGlyphSet(24, Font::FT_NORMAL));
    EXPECT_EQ(normal->glyphs.size(), 96u);

    Text text;
    text.pathToFont = path;
    // After the throw neither the text nor the font holds a set, so a later request cannot pick up
    // an incomplete one.
    EXPECT_EQ(ThrownText([&] { text.SetFont(Font::FT_BOLD, 24); }), cases[1].text);
    EXPECT_EQ(text.glyphSet, nullptr);
    EXPECT_TRUE(font->glyphSets[2].empty()) << "the half-built set is dropped";
}

TEST_F(FontTest, FreeTypeErrorsReadFromItsOwnList)
{
    EXPECT_EQ(GlyphRenderer::ErrorText(0x01), "cannot open resource");
    EXPECT_EQ(GlyphRenderer::ErrorText(0x02), "unknown file format");
    EXPECT_EQ(GlyphRenderer::ErrorText(0x17), "invalid pixel size");
    // A code that is not in the list is reported by its number, so the message still says
    // something.
    EXPECT_EQ(GlyphRenderer::ErrorText(9999), "FreeType error 9999");
}

TEST_F(FontTest, BitmapRowsAreFoundByThePitch)
{
    // Two rows of three pixels, each row padded to four bytes.
    const unsigned char padded[] = {1, 2, 3, 99, 4, 5, 6, 99};
    // The arguments after the buffer are width, rows and pitch. Row 1 starts at byte 4, not 3; a
    // 99 in the result would mean that padding was copied.
    EXPECT_EQ(GlyphRenderer::PackedRows(padded, 3, 2, 4), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    // Bottom-up: the buffer starts with the last row.
    const unsigned char upward[] = {4, 5, 6, 99, 1, 2, 3, 99};
    // With a negative pitch the top row lies at the end of the buffer, here at byte (2 - 1) * 4 =
    // 4, and each next row 4 bytes earlier.
    EXPECT_EQ(GlyphRenderer::PackedRows(upward, 3, 2, -4), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(GlyphRenderer::PackedRows(nullptr, 0, 0, 0).empty());
}

TEST_F(FontTest, AFontSourceRendersItsFileOnceAtTwentyFourPixels)
{
    LogCapture capture(1);
    FontSource* source = ResourceManager::GetInstance()->Get<FontSource>(kRegular);
    EXPECT_NE(capture.Text().find("Failed to parse through \"" + kRegular + "\""), std::string::npos)
        << "a TrueType file is no JSON";
    // Noted once at info level; the JSON parser is not run on it to log an error.
    EXPECT_EQ(capture.Text().find("Failed to parse through the file"), std::string::npos) << capture.Text();
    EXPECT_EQ(source->glyphs.size(), 96u);
    EXPECT_EQ(source->textures.size(), 96u);
    const FontGlyph* blank = source->Find(' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->width, 0);
    EXPECT_GT(blank->advanceX, 0);
    // Find takes any char and answers null outside the rendered range. '\xc3', the first byte of a
    // two-byte UTF-8 character, is negative where char is signed.
    EXPECT_EQ(source->Find('\t'), nullptr);
    EXPECT_EQ(source->Find('\n'), nullptr);
    EXPECT_EQ(source->Find('\xc3'), nullptr);
    const FontGlyph* m = source->Find('M');
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->height, 12);
    EXPECT_LE(m->height, 24);
    // The glyph and the textures map point to one and the same texture, so it must be freed
    // through one of them only.
    EXPECT_EQ(m->textureSource->diffuse, source->textures.at('M'));
    EXPECT_GT(m->faceBoxWidth, 0);
    // The face box belongs to the face, not to the glyph, so even the blank carries the same one.
    EXPECT_EQ(m->faceBoxWidth, blank->faceBoxWidth);
    EXPECT_EQ(m->faceBoxHeight, blank->faceBoxHeight);
}

TEST_F(FontTest, AFontSourceFreeTypeCannotReadHoldsNoGlyphs)
{
    LogCapture capture(3);
    // This file exists but is no font: the source is still returned, empty, and the error is only
    // logged. BuildGlyphSet throws for the same file, and a missing file throws here too.
    FontSource* source = ResourceManager::GetInstance()->Get<FontSource>(kFont);
    EXPECT_TRUE(source->glyphs.empty());
    EXPECT_NE(capture.Text().find("Failed to create font face " + kFont + ". (unknown file format)"), std::string::npos)
        << capture.Text();
    EXPECT_EQ(ThrownText([] { ResourceManager::GetInstance()->Get<FontSource>("Assets/Fonts/Missing.ttf"); }),
              "Failed to open \"Assets/Fonts/Missing.ttf\".");
}

TEST_F(FontTest, FamiliesOfTheSameFilesShareTheirSources)
{
    const std::string bold = "Assets/Fonts/OpenSans-Bold.ttf", italic = "Assets/Fonts/OpenSans-Italic.ttf",
                      boldItalic = "Assets/Fonts/OpenSans-BoldItalic.ttf";
    // Each family is deleted by its own pointer while both refer to the same sources, so a family
    // must not delete them.
    std::unique_ptr<FontFamily> first(FontFamily::Create(kRegular, bold, italic, boldItalic));
    std::unique_ptr<FontFamily> second(FontFamily::Create(kRegular, bold, italic, boldItalic));
    // Capturing starts after both families exist, because loading a TrueType file logs a note of
    // its own.
    LogCapture capture(1);
    for (FontType type : {Regular, Italic, Bold, BoldItalic})
    {
        ASSERT_NE(first->GetFont(type), nullptr);
        EXPECT_EQ(first->GetFont(type), second->GetFont(type));
    }
    EXPECT_EQ(first->GetFont(Regular)->GetPath(), kRegular);
    EXPECT_EQ(first->GetFont(Bold)->GetPath(), bold);
    EXPECT_EQ(first->GetFont(Italic)->GetPath(), italic);
    EXPECT_EQ(first->GetFont(BoldItalic)->GetPath(), boldItalic);
    EXPECT_EQ(capture.Text(), "") << "a stored source never warns";

    FontFamily partial;
    // A stored null and an absent entry differ: the first is returned with a warning, the second
    // throws.
    partial.fonts[Regular] = nullptr;
    EXPECT_EQ(partial.GetFont(Regular), nullptr);
    EXPECT_NE(capture.Text().find("Getting font of type Regular returned a nullptr."), std::string::npos);
    EXPECT_THROW(partial.GetFont(Bold), std::out_of_range);
}
