/*
 * Checks how a SpriteText breaks its text into lines, where each line starts, which face it draws
 * with and when it lays out again. The first fixture hands the sprite a camera and a font directly
 * and calls Layout, AddLine and MeasureWidth, so the expected numbers can be worked out by hand.
 * The second puts sprites on objects in a space, where an update of the SpaceManager starts them
 * and Draw picks up later changes. Line starts are fractions of the box width, from -0.5 at the
 * left edge to 0.5 at the right.
 */
#include "SpriteText.h"
#include "ComponentFactory.h"
#include "FontSource.h"
#include "GameObject.h"
#include "ResourceManager.h"
#include "Space.h"
#include "SpaceManager.h"
#include "TextFixture.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Halvern;
using Halvern::Testing::InjectedMetrics;

namespace
{
struct Line
{
    std::string text;
    float startX;
};

// A SpriteText laid out with the injected metrics (a letter 8 px = 0.125 world
// units wide, a blank 4 px), no font files, no GL.
class SpriteTextLayout : public testing::Test
{
protected:
    // This sprite is not started; these two pointers stand for what starting would take from the
    // space and the font family.
    void SetUp() override
    {
        sprite.camera = &metrics.camera;
        sprite.font = &metrics.fontSource;
    }

    // Compares the counts first, so that the loop can index both lists, then reports the first
    // line that differs with both its text and its start.
    testing::AssertionResult LinesAre(const std::vector<Line>& expected)
    {
        if (sprite.lines.size() != expected.size())
            return testing::AssertionFailure() << sprite.lines.size() << " lines, expected " << expected.size();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (sprite.lines[i].text != expected[i].text ||
                std::abs(sprite.lines[i].startX - expected[i].startX) > 1e-6f)
                return testing::AssertionFailure()
                       << "line " << i << " is \"" << sprite.lines[i].text << "\" at " << sprite.lines[i].startX
                       << ", expected \"" << expected[i].text << "\" at " << expected[i].startX;
        return testing::AssertionSuccess();
    }

    // Declared before the sprite and so destroyed after it: the sprite points into the metrics.
    InjectedMetrics metrics;
    SpriteText sprite;
};
} // namespace

TEST_F(SpriteTextLayout, IgnoringTheBoundsSplitsAtEveryNewline)
{
    EXPECT_TRUE(sprite.ignoreBounds);
    sprite.justify = SpriteText::Right; // ignored: always from the left edge
    const struct
    {
        const char* text;
        std::vector<Line> lines;
    } cases[] = {
        {"ab", {{"ab", -0.5f}}},
        {"ab\ncd", {{"ab", -0.5f}, {"cd", -0.5f}}},
        {"ab\n", {{"ab", -0.5f}, {"", -0.5f}}}, // an empty last line
        {"\n\n", {{"", -0.5f}, {"", -0.5f}, {"", -0.5f}}},
    };
    // Each newline adds a line, even an empty one: "\n\n" has two and gives three lines.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        sprite.text = c.text;
        sprite.Layout();
        EXPECT_TRUE(LinesAre(c.lines));
    }
}

TEST_F(SpriteTextLayout, WordWrapToTheBoundsWidthWithJustification)
{
    sprite.ignoreBounds = false;
    // With a width of 1, a line of width w starts at -0.5, -w / 2 or 0.5 - w for Left, Center and
    // Right. The wrapped "aaa aaa" counts the blank after it, w = 2 * 0.4375 = 0.875, so Center
    // gives -0.4375 and Right -0.375. The last "aaa " counts its letters alone, w = 0.375, which
    // gives -0.1875 and 0.125.
    sprite.bounds = glm::vec2(1.0f, 1.0f);
    const struct
    {
        SpriteText::Justification justify;
        const char* text;
        std::vector<Line> lines;
    } cases[] = {
        // 0.4375 a word with its blank: two fit in 1, the third starts a line; the
        // last line keeps its trailing blank.
        {SpriteText::Left, "aaa aaa aaa", {{"aaa aaa", -0.5f}, {"aaa ", -0.5f}}},
        {SpriteText::Center, "aaa aaa aaa", {{"aaa aaa", -0.4375f}, {"aaa ", -0.1875f}}},
        {SpriteText::Right, "aaa aaa aaa", {{"aaa aaa", -0.375f}, {"aaa ", 0.125f}}},
        // A word wider than the bounds stands alone, at the start, after a newline
        // and after other words.
        {SpriteText::Left, "aaaaaaaaaa b", {{"aaaaaaaaaa", -0.5f}, {"b ", -0.5f}}},
        {SpriteText::Left, "b\naaaaaaaaaa", {{"b ", -0.5f}, {"aaaaaaaaaa ", -0.5f}}},
        {SpriteText::Left, "b aaaaaaaaaa c", {{"b", -0.5f}, {"aaaaaaaaaa", -0.5f}, {"c ", -0.5f}}},
        // Two blanks in a row stay two blanks.
        {SpriteText::Left, "a  b", {{"a  b ", -0.5f}}},
        // A tab and UTF-8 bytes measure nothing.
        {SpriteText::Center, "a\tb\xc3\xa9", {{"a\tb\xc3\xa9 ", -0.125f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        sprite.justify = c.justify;
        sprite.text = c.text;
        sprite.Layout();
        EXPECT_TRUE(LinesAre(c.lines));
    }

    // Zero bounds: the whole text is one line, newlines included.
    sprite.bounds = glm::vec2(0.0f, 1.0f);
    // The last case above left Center behind.
    sprite.justify = SpriteText::Left;
    sprite.text = "a\nb";
    sprite.Layout();
    EXPECT_TRUE(LinesAre({{"a\nb", -0.5f}}));
}

TEST_F(SpriteTextLayout, LinesStartByTheirJustifiedWidth)
{
    sprite.ignoreBounds = false;
    sprite.bounds = glm::vec2(2.0f, 1.0f);
    sprite.justify = SpriteText::Center;
    // AddLine takes a width already measured and uses the justification set at that moment. 1.0 of
    // a box 2.0 wide is half of it: Center starts at -0.5 / 2 = -0.25, Right at 0.5 - 0.5 = 0. The
    // value 3 ends up where Right does.
    sprite.AddLine("x", 1.0f);
    sprite.justify = SpriteText::Right;
    sprite.AddLine("y", 1.0f);
    sprite.justify = static_cast<SpriteText::Justification>(3);
    sprite.AddLine("z", 1.0f);
    EXPECT_TRUE(LinesAre({{"x", -0.25f}, {"y", 0.0f}, {"z", 0.0f}}));

    // Three letters and a blank: 3 * 0.125 + 0.0625 = 0.4375. Below, the scale doubles three
    // letters to 2 * 0.375 = 0.75.
    EXPECT_FLOAT_EQ(sprite.MeasureWidth("aa a"), 0.4375f);
    sprite.scale = 2.0f;
    EXPECT_FLOAT_EQ(sprite.MeasureWidth("aa\na"), 0.75f) << "newlines measure nothing";
}

namespace
{
// SpriteTexts in a headless space with the real Open Sans faces.
class SpriteTextInSpace : public testing::Test
{
protected:
    void SetUp() override
    {
        ComponentFactory::GetInstance()->Load();
        manager->Init();
        space = manager->CreateSpace(SpaceRequest{"MainSpace", "", nullptr, SpacePlacement::Front});
        space->Update(0.0f);
    }
    void TearDown() override
    {
        // The spaces go first, since their sprites point to fonts that the ResourceManager holds.
        manager->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        ComponentFactory::GetInstance()->Unload();
    }

    // Hands the sprite over to a new object in the space, so the caller must not delete it. The
    // update at the end is what starts it; anything that starting reads, such as the style, has to
    // be set before this call.
    SpriteText* Add(SpriteText* sprite)
    {
        auto* object = new GameObject("Label");
        object->AddComponent(new Transform({0.0f, 0.0f}, {4.0f, 1.0f}, 0.0f, 0.0f));
        object->AddComponent(sprite);
        space->AddObject(object);
        manager->Update(0.0f);
        return sprite;
    }

    SpaceManager* manager = SpaceManager::GetInstance();
    Space* space = nullptr;
};
} // namespace

TEST_F(SpriteTextInSpace, StartPicksTheFaceOfItsStyle)
{
    auto* bold = new SpriteText();
    bold->style = Bold;
    EXPECT_FALSE(bold->HasStarted());
    Add(bold);
    ASSERT_TRUE(bold->HasStarted());
    ASSERT_NE(bold->fontFamily, nullptr);
    EXPECT_EQ(bold->font, bold->fontFamily->GetFont(Bold));
    EXPECT_EQ(bold->font->GetPath(), SpriteText::kBoldPath);
    // Taken from the scale of the Transform that Add put on the object.
    EXPECT_EQ(bold->bounds, glm::vec2(4.0f, 1.0f));
    EXPECT_GT(bold->maxGlyphHeight, 15.0f);
    EXPECT_LE(bold->maxGlyphHeight, 30.0f);
    ASSERT_NE(bold->shader, nullptr);
    EXPECT_EQ(bold->camera, space->sceneView);

    // A new style seen by the change check switches the face; no name means Regular.
    bold->style = Italic;
    bold->Draw();
    EXPECT_EQ(bold->font->GetPath(), SpriteText::kItalicPath);
    bold->style = static_cast<FontType>(9);
    bold->Draw();
    EXPECT_EQ(bold->font->GetPath(), SpriteText::kRegularPath);
}

TEST_F(SpriteTextInSpace, OnlyANewTextJustificationOrStyleLaysOutAgain)
{
    SpriteText* sprite = Add(new SpriteText());
    sprite->text = "Two\nlines";
    sprite->Draw();
    ASSERT_EQ(sprite->lines.size(), 2u);
    EXPECT_FALSE(sprite->dirty);
    // Marks what a new layout would replace.
    sprite->lines[0].startX = 42.0f;

    sprite->tint = glm::vec4(1.0f, 0.0f, 0.0f, 0.5f);
    sprite->Draw();
    EXPECT_EQ(sprite->lines[0].startX, 42.0f) << "a tint alone";

    sprite->text = "Three\nshort\nlines";
    sprite->Draw();
    ASSERT_EQ(sprite->lines.size(), 3u);
    EXPECT_EQ(sprite->lines[0].startX, -0.5f);

    // The bounds are still ignored, so Center leaves the start at -0.5 as before. Only the
    // vanished 42 shows that a layout took place.
    sprite->lines[0].startX = 42.0f;
    sprite->justify = SpriteText::Center;
    sprite->Draw();
    EXPECT_EQ(sprite->lines[0].startX, -0.5f) << "a new justification";

    // A clone starts dirty and builds its own family.
    std::unique_ptr<SpriteText> clone(static_cast<SpriteText*>(sprite->Clone()));
    EXPECT_TRUE(clone->dirty);
    EXPECT_TRUE(clone->lines.empty());
    EXPECT_EQ(clone->fontFamily, nullptr);
    EXPECT_EQ(clone->font, sprite->font);
    // The copied text equals the one laid out, so comparing texts would find no change; the dirty
    // flag is what gets the clone its first lines.
    EXPECT_EQ(clone->laidOutText, sprite->laidOutText);
    EXPECT_FALSE(clone->HasStarted());
}

TEST_F(SpriteTextInSpace, AnObjectWithoutATransformCannotStart)
{
    auto* object = new GameObject("Bare");
    object->AddComponent(new SpriteText());
    space->AddObject(object);
    // Adding the object is accepted; the error comes from the update, which tries to start the
    // sprite and finds no Transform to take its bounds from.
    EXPECT_THROW(manager->Update(0.0f), std::runtime_error);
}
