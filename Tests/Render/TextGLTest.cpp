#include "Font.h"
#include "FontSource.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceGL.h"
#include "SpriteText.h"
#include "Text.h"
#include "Transform.h"

#include "Capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// The engine's own window at 640 x 360 (64 pixels to the world unit, the
// origin at (320, 180)) with "MainSpace" started and its lens effect off, so
// coverage is read exactly where it was drawn.
class TextGL : public SpaceGL
{
protected:
    void SetUp() override
    {
        SpaceGL::SetUp();
        space = MakeSpace("MainSpace");
        for (PostEffect& effect : space->postEffects)
            effect.enabled = false;
    }

    GameObject* AddObject(Component* component, glm::vec2 at, glm::vec2 size, float rotation = 0.0f, float z = 0.0f)
    {
        auto* object = new GameObject("Label");
        object->AddComponent(new Transform(at, size, rotation, z));
        object->AddComponent(component);
        space->AddObject(object);
        return object;
    }

    // The space's scene as drawn this frame, row 0 at the bottom.
    const Image& ReadScene() { return ReadView(space->sceneView); }

    // The lit pixels' bounding box (row 0 at the bottom) within a rectangle; empty (x0 > x1) when none.
    struct Box
    {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    };
    Box LitBox(int x0, int y0, int x1, int y1) const
    {
        Box box;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (glm::u8vec3(image.At(x, y)) != glm::u8vec3(0))
                {
                    box.x0 = std::min(box.x0, x);
                    box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y);
                    box.y1 = std::max(box.y1, y);
                }
        return box;
    }

    Space* space = nullptr;
};
} // namespace

// Open Sans Regular at 32 pixels: 96 glyphs uploaded as single-channel textures
// of their bitmaps' sizes; asking again for the same size builds nothing.
TEST_F(TextGL, AGlyphSetIsUploadedOnceForEachSize)
{
    Halvern::Testing::LogCapture errors(3);
    Text first, again, larger;
    first.SetFont(Font::FT_NORMAL, 32);
    ASSERT_NE(first.glyphSet, nullptr);
    ASSERT_EQ(first.glyphSet->glyphs.size(), 96u);
    for (const Glyph& glyph : first.glyphSet->glyphs)
    {
        const Texture* texture = glyph.textureSource->diffuse;
        ASSERT_NE(texture->glTexture, 0u);
        GLint width = -1, height = -1, format = 0;
        glBindTexture(GL_TEXTURE_2D, texture->glTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, glyph.width);
        EXPECT_EQ(height, glyph.height);
        if (glyph.width > 0)
        {
            EXPECT_EQ(format, GL_RED);
        }
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "restored after the build";

    Font* font = ResourceManager::GetInstance()->Get<Font>(first.pathToFont);
    again.SetFont(Font::FT_NORMAL, 32);
    EXPECT_EQ(again.glyphSet, first.glyphSet);
    EXPECT_EQ(font->glyphSets[0].size(), 1u);
    larger.SetFont(Font::FT_NORMAL, 64);
    EXPECT_EQ(font->glyphSets[0].size(), 2u);
    for (char c : {'M', 'a', ' ', '~'})
        EXPECT_GT(larger.glyphSet->glyphs[c - 32].advanceX, first.glyphSet->glyphs[c - 32].advanceX) << c;
    EXPECT_EQ(errors.Text(), "");
}

// 640 pixels across: a Text's 60-pixel glyphs show at 20 pixels. A left-aligned
// and a right-aligned line, each centred upright in its 4 x 1 box, cover what
// their layout measured, from their box's edge.
TEST_F(TextGL, ATextPutsCoverageWhereItsLayoutSays)
{
    auto* left = new Text();
    left->alignment = Text::Align_Middle_Left;
    left->text = "HHHH";
    AddObject(left, {-2.0f, 1.0f}, {4.0f, 1.0f}); // pixels 64 .. 320, rows 212 .. 276
    auto* right = new Text();
    right->alignment = Text::Align_Middle_Right;
    right->text = "HHHH";
    AddObject(right, {2.0f, -1.0f}, {4.0f, 1.0f}); // pixels 320 .. 576, rows 84 .. 148
    Frame();
    ReadScene();

    const float width = left->textSize.x * 64.0f, height = left->textSize.y * 64.0f;
    EXPECT_NEAR(width, 4 * 20 * 0.7f, 12.0f) << "four capitals at 20 pixels";
    const Box l = LitBox(0, 180, 639, 359);
    EXPECT_NEAR(l.x0, 64, 3);
    EXPECT_NEAR(l.x1, 64 + width, 4);
    EXPECT_NEAR(l.y0, 244 - height / 2, 1.5);
    EXPECT_NEAR(l.y1, 244 + height / 2, 1.5);
    const Box r = LitBox(0, 0, 639, 179);
    EXPECT_NEAR(r.x1, 576, 4);
    EXPECT_NEAR(r.x0, 576 - width, 3);
    EXPECT_EQ(r.y1 - r.y0, l.y1 - l.y0);
    EXPECT_EQ(l.y0 - r.y0, 128);
    EXPECT_EQ(image.CountLit(), image.CountLitIn(l.x0, l.y0, l.x1, l.y1) + image.CountLitIn(r.x0, r.y0, r.x1, r.y1));
    // The tint colours the coverage.
    right->tint = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    Frame();
    ReadScene();
    EXPECT_EQ(LitBox(0, 0, 639, 179).x0, r.x0);
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            ASSERT_EQ(image.At(x, y).g, 0) << x << ", " << y;
}

// A SpriteText's 24-pixel glyphs keep their size on screen: each line starts at
// the box's left edge (glyphs go from the pen, without their left bearing), the
// first baseline through the box's middle, the next one the tallest glyph times
// 1.15 lower.
TEST_F(TextGL, ASpriteTextPutsCoverageWhereItsLayoutSays)
{
    auto* sprite = new SpriteText();
    sprite->text = "HHHH\nHH";
    AddObject(sprite, {2.0f, -1.0f}, {4.0f, 1.0f}); // pixels 320 .. 576, the baseline at row 116
    Frame();
    ReadScene();
    ASSERT_EQ(sprite->lines.size(), 2u);
    const FontGlyph* h = sprite->font->Find('H');
    ASSERT_NE(h, nullptr);
    const float advance = static_cast<float>(h->advanceX) / 64.0f;
    const int step = static_cast<int>(std::lround(sprite->maxGlyphHeight * 1.15f));

    const Box first = LitBox(0, 113, 639, 359);
    EXPECT_NEAR(first.x0, 320, 1);
    EXPECT_NEAR(first.x1, 320 + 3 * advance + h->width, 2);
    EXPECT_NEAR(first.y0, 116, 1);
    EXPECT_NEAR(first.y1, 116 + h->height, 1);
    const Box second = LitBox(0, 0, 639, 112);
    EXPECT_NEAR(second.x0, first.x0, 1);
    EXPECT_NEAR(second.x1, 320 + advance + h->width, 2);
    EXPECT_NEAR(second.y0, 116 - step, 1);
    EXPECT_EQ(image.CountLit(), image.CountLitIn(first.x0, first.y0, first.x1, first.y1) +
                                    image.CountLitIn(second.x0, second.y0, second.x1, second.y1));

    // "Top": the first baseline the tallest glyph below the top edge (row 148),
    // unscaled, while the line step grows with the scale.
    sprite->verticalAlign = SpriteText::Top;
    sprite->scale = 2.0f;
    Frame();
    ReadScene();
    const int baseline = 148 - static_cast<int>(std::lround(sprite->maxGlyphHeight));
    const Box top = LitBox(0, baseline - 3, 639, 359);
    EXPECT_NEAR(top.y0, baseline, 1);
    EXPECT_NEAR(top.y1, baseline + 2 * h->height, 2);
    EXPECT_NEAR(LitBox(0, 0, 639, baseline - 4).y0, baseline - 2 * step, 2);
}

// The same column of capitals I in the three other faces: bold covers more,
// italic leans right (its top sits right of its foot), regular stands upright.
TEST_F(TextGL, BoldAndItalicFacesDifferFromRegular)
{
    const struct
    {
        Font::FontType style;
        float y;
    } faces[] = {
        {Font::FT_NORMAL, 2.0f}, {Font::FT_BOLD, 0.7f}, {Font::FT_ITALIC, -0.6f}, {Font::FT_ITALIC_BOLD, -1.9f}};
    for (const auto& face : faces)
    {
        auto* text = new Text();
        text->font = face.style;
        text->fontSize = 150;
        text->alignment = Text::Align_Middle_Center;
        text->text = "IIII";
        AddObject(text, {0.0f, face.y}, {10.0f, 1.2f});
    }
    Frame();
    ReadScene();
    struct Shape
    {
        int lit;
        float lean; // mean x of the top rows minus that of the bottom rows
    };
    std::vector<Shape> shapes;
    for (const auto& face : faces)
    {
        const int centre = 180 + static_cast<int>(face.y * 64.0f);
        const Box box = LitBox(0, centre - 38, 639, centre + 38);
        ASSERT_LT(box.x0, box.x1);
        const auto meanX = [&](int y0, int y1) {
            double sum = 0.0;
            int count = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = box.x0; x <= box.x1; ++x)
                    if (image.At(x, y).r > 128)
                    {
                        sum += x;
                        ++count;
                    }
            return count > 0 ? static_cast<float>(sum / count) : 0.0f;
        };
        const int quarter = (box.y1 - box.y0) / 4;
        shapes.push_back({image.CountLitIn(box.x0, box.y0, box.x1, box.y1),
                          meanX(box.y1 - quarter, box.y1) - meanX(box.y0, box.y0 + quarter)});
    }
    EXPECT_NEAR(shapes[0].lean, 0.0f, 0.5f) << "regular";
    EXPECT_GT(shapes[1].lit, shapes[0].lit * 5 / 4) << "bold";
    EXPECT_NEAR(shapes[1].lean, 0.0f, 0.5f) << "bold";
    EXPECT_GT(shapes[2].lean, 3.0f) << "italic";
    EXPECT_GT(shapes[3].lean, 3.0f) << "bold italic";
    EXPECT_GT(shapes[3].lit, shapes[2].lit * 5 / 4) << "bold italic";
}

namespace
{
// The largest difference of any channel between two images of one size.
int MaxDifference(const Image& a, const Image& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        most = std::max(most, std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])));
    return most;
}

constexpr const char* kPangram = "Sphinx of black quartz, judge my vow! @|{}";
} // namespace

// Labels of both text components overlapping one another at several depths,
// some rotated, tinted, translucent or invisible: batched and one draw a glyph
// they give the same pixels, and batched each label goes to the driver as
// one draw.
TEST_F(TextGL, BatchedTextGivesTheSamePixelsAsOneDrawPerGlyph)
{
    constexpr int kLabels = 12;
    for (int i = 0; i < kLabels; ++i)
    {
        const glm::vec2 at(-1.5f + 0.3f * static_cast<float>(i % 4), 2.2f - 0.4f * static_cast<float>(i));
        const glm::vec4 tint(1.0f - 0.2f * static_cast<float>(i % 5), 0.3f + 0.2f * static_cast<float>(i % 3),
                             static_cast<float>(i % 2), i % 3 == 0 ? 0.5f : 1.0f);
        const float rotation = i % 3 == 1 ? 0.15f * static_cast<float>(i) : 0.0f;
        const float z = static_cast<float>(i % 3) - 1.0f;
        if (i % 2 == 0)
        {
            auto* text = new Text();
            text->fontSize = 40 + 10 * i;
            text->font = i % 4 == 0 ? Font::FT_BOLD : Font::FT_NORMAL;
            text->alignment = Text::Align_Middle_Left;
            text->tint = i == 6 ? glm::vec4(1.0f, 1.0f, 1.0f, 0.0f) : tint;
            text->text = kPangram;
            AddObject(text, at, {6.0f, 0.8f}, rotation, z);
        }
        else
        {
            auto* sprite = new SpriteText();
            sprite->scale = 0.6f + 0.25f * static_cast<float>(i % 4);
            sprite->tint = tint;
            sprite->text = std::string(kPangram) + "\nsecond line";
            AddObject(sprite, at, {6.0f, 0.8f}, rotation, z);
        }
    }
    // What the passes alone take, without a label.
    const BothWays empty = FrameBothWays(MakeSpace("Empty"));
    const BothWays both = FrameBothWays(space);
    EXPECT_GT(both.scene[0].CountLit(), 20000);
    ExpectTheSamePixelsInFewerDraws(both);
    EXPECT_LE(both.draws[1] - empty.draws[1], kLabels) << "at most one draw a label";
}

// A glyph drawn from its set's atlas shows what it shows drawn from its own
// texture, magnified, shrunk and turned: no neighbour's coverage bleeds into it.
TEST_F(TextGL, GlyphsFromTheAtlasLookAsFromTheirOwnTextures)
{
    const std::string line = "MgW@|#%&Qjy_";
    const struct
    {
        int fontSize;
        float rotation;
    } cases[] = {{12, 0.0f}, {33, 0.3f}, {100, 0.0f}, {400, -0.2f}};
    for (const auto& c : cases)
    {
        auto* text = new Text();
        text->fontSize = c.fontSize;
        text->alignment = Text::Align_Middle_Center;
        text->text = line;
        GameObject* first = AddObject(text, {0.0f, 1.0f}, {9.0f, 2.0f}, c.rotation);
        auto* sprite = new SpriteText();
        sprite->scale = static_cast<float>(c.fontSize) / 33.0f;
        sprite->text = line;
        GameObject* second = AddObject(sprite, {3.0f, -1.5f}, {9.0f, 2.0f}, c.rotation);
        Frame();
        ASSERT_NE(text->glyphSet->atlas, nullptr);
        ASSERT_NE(sprite->font->atlas, nullptr);
        const Image fromAtlas = ReadScene();

        // The same frame with every glyph on its own texture.
        std::unique_ptr<GlyphAtlas> setAtlas = std::move(text->glyphSet->atlas);
        std::unique_ptr<GlyphAtlas> sourceAtlas = std::move(sprite->font->atlas);
        std::vector<Renderer::FrameCell> cells;
        for (Glyph& glyph : text->glyphSet->glyphs)
            cells.push_back(std::exchange(glyph.cell, Renderer::FrameCell{}));
        std::map<char, Renderer::FrameCell> sourceCells;
        for (auto& [ch, glyph] : sprite->font->glyphs)
            sourceCells[ch] = std::exchange(glyph.cell, Renderer::FrameCell{});
        Frame();
        const Image fromOwn = ReadScene();
        text->glyphSet->atlas = std::move(setAtlas);
        sprite->font->atlas = std::move(sourceAtlas);
        for (std::size_t i = 0; i < cells.size(); ++i)
            text->glyphSet->glyphs[i].cell = cells[i];
        for (auto& [ch, glyph] : sprite->font->glyphs)
            glyph.cell = sourceCells[ch];

        EXPECT_GT(fromOwn.CountLit(), 200) << c.fontSize;
        EXPECT_LE(MaxDifference(fromAtlas, fromOwn), 1) << c.fontSize;
        if (MaxDifference(fromAtlas, fromOwn) > 1)
            image = fromAtlas;
        first->Destroy();
        second->Destroy();
    }
}
