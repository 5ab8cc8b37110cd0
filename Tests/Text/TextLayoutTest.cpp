#include "Text.h"
#include "TextFixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Halvern;
using Halvern::Testing::InjectedMetrics;

namespace
{
// A Text in a 1 x 1 box laid out with the injected metrics (no font, no GL).
class TextLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        text.camera = &metrics.camera;
        text.glyphSet = &metrics.glyphSet;
    }

    void LayOut(const std::string& value, bool wrap = false)
    {
        text.text = value;
        text.wrapLines = wrap;
        text.dirty = true;
        text.PostUpdate(0.0f);
        EXPECT_FALSE(text.dirty);
    }

    testing::AssertionResult LinesAre(const std::vector<TextLine>& expected)
    {
        if (text.lines.size() != expected.size())
            return testing::AssertionFailure() << text.lines.size() << " lines, expected " << expected.size();
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const TextLine& a = text.lines[i];
            const TextLine& e = expected[i];
            if (a.start != e.start || a.end != e.end || std::abs(a.width - e.width) > 1e-6f ||
                std::abs(a.height - e.height) > 1e-6f)
                return testing::AssertionFailure()
                       << "line " << i << " is {" << a.start << ", " << a.end << ", " << a.width << ", " << a.height
                       << "}, expected {" << e.start << ", " << e.end << ", " << e.width << ", " << e.height << "}";
        }
        return testing::AssertionSuccess();
    }

    InjectedMetrics metrics;
    Text text;
};

constexpr float kStep = 0.4f; // the default newline height in a box 1 tall
} // namespace

TEST_F(TextLayout, LinesOfTheSplitAndTheWrap)
{
    const struct
    {
        const char* text;
        bool wrap;
        std::vector<TextLine> lines;
    } cases[] = {
        {"", false, {}},
        {"a\n", false, {{0, 1, 0.125f, 0.25f}}}, // no empty last line
        {"\n\n", false, {{0, 0, 0.0f, kStep}, {1, 1, 0.0f, kStep}}},
        {"   \n", false, {{0, 3, 0.1875f, kStep}}}, // a blank's top 0 is not above the start value
        {"ab\nc", false, {{0, 2, 0.25f, 0.25f}, {3, 4, 0.125f, 0.25f}}},
        // 1.625 wide: never cut without wrapping.
        {"aaaa aaaa aaaa", false, {{0, 14, 1.625f, 0.25f}}},
        // Cut at the last blank before the overflow, twice; the blanks belong to no line.
        {"aaaa aaaa aaaa", true, {{0, 4, 0.5f, 0.25f}, {5, 9, 0.5f, 0.25f}, {10, 14, 0.5f, 0.25f}}},
        // A word wider than the box stays whole; the cut comes at the first blank after it.
        {"aaaaaaaaaa bb", true, {{0, 10, 1.25f, 0.25f}, {11, 13, 0.25f, 0.25f}}},
        // Lines narrower than the box are left alone.
        {"aa aa\naa", true, {{0, 5, 0.5625f, 0.25f}, {6, 8, 0.25f, 0.25f}}},
        // A tab and the bytes of UTF-8 draw and advance nothing; valid text around them is unchanged.
        {"a\tb", false, {{0, 3, 0.25f, 0.25f}}},
        {"caf\xc3\xa9", false, {{0, 5, 0.375f, 0.25f}}},
        {"\t\n", false, {{0, 1, 0.0f, kStep}}},
        {"a\n\t", false, {{0, 1, 0.125f, 0.25f}, {2, 3, 0.0f, kStep}}},
        {"aaaaaaaa\xc3\xa9 aa", true, {{0, 10, 1.0f, 0.25f}, {11, 13, 0.25f, 0.25f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" wrap " << c.wrap);
        LayOut(c.text, c.wrap);
        EXPECT_TRUE(LinesAre(c.lines));
        EXPECT_EQ(text.lineCount, c.lines.size());
    }
}

TEST_F(TextLayout, TheTextSizeSpansTheWidestLineAndEveryStep)
{
    LayOut("");
    EXPECT_EQ(text.textSize, glm::vec2(0.0f));
    LayOut("aa\naaaa\na");
    EXPECT_FLOAT_EQ(text.textSize.x, 0.5f);
    EXPECT_FLOAT_EQ(text.textSize.y, 2.0f * kStep + 0.25f);

    // A 2 x 1 box with half of it margins: the same glyphs are the same world size,
    // twice the box units upright, and the step is a larger share of the inner box.
    text.dimensions = glm::vec2(2.0f, 1.0f);
    text.margins = glm::vec2(0.5f, 0.5f);
    LayOut("aa");
    EXPECT_TRUE(LinesAre({{0, 2, 0.25f, 0.5f}}));
    EXPECT_EQ(text.textSize, glm::vec2(0.25f, 0.25f));
    EXPECT_FLOAT_EQ(text.LineStep(), 0.8f);
    EXPECT_EQ(text.marginMatrix, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 1.0f)));
    // A change of the Transform alone changes nothing until someone copies it and sets the flag.
    text.dimensions = glm::vec2(1.0f, 1.0f);
    EXPECT_EQ(text.textSize, glm::vec2(0.25f, 0.25f));
}

TEST_F(TextLayout, AlignmentPlacesTheFirstBaselineAndEachLinesPen)
{
    const struct
    {
        Text::Align alignment;
        float baseline, first, second;
    } cases[] = {
        {Text::kTopCentred, 0.25f, -0.125f, -0.25f}, // the default: top, centred
        {Text::Align_Left, 0.25f, -0.5f, -0.5f},
        {Text::Align_Center, 0.25f, -0.125f, -0.25f},
        {Text::Align_Right, 0.25f, 0.25f, 0.0f},
        {Text::Align_Top_Left, 0.25f, -0.5f, -0.5f},
        {Text::Align_Top_Right, 0.25f, 0.25f, 0.0f},
        {Text::Align_Middle, 0.075f, -0.5f, -0.5f}, // the block centred, lines left
        {Text::Align_Middle_Center, 0.075f, -0.125f, -0.25f},
        {Text::Align_Middle_Right, 0.075f, 0.25f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment);
        text.alignment = c.alignment;
        LayOut("aa\naaaa");
        ASSERT_EQ(text.lines.size(), 2u);
        EXPECT_FLOAT_EQ(text.FirstBaseline(), c.baseline);
        EXPECT_FLOAT_EQ(text.LineStartX(text.lines[0]), c.first);
        EXPECT_FLOAT_EQ(text.LineStartX(text.lines[1]), c.second);
    }
}

TEST_F(TextLayout, ACloneCarriesTheLayoutButNoReferences)
{
    text.margins = glm::vec2(0.25f, 0.0f);
    text.alignment = Text::Align_Right;
    LayOut("ab\ncd");
    std::unique_ptr<Text> clone(static_cast<Text*>(text.Clone()));
    EXPECT_EQ(clone->GetName(), "Text");
    EXPECT_EQ(clone->text, "ab\ncd");
    EXPECT_EQ(clone->alignment, Text::Align_Right);
    EXPECT_EQ(clone->margins, text.margins);
    EXPECT_EQ(clone->lines.size(), 2u);
    EXPECT_EQ(clone->lineCount, 2u);
    EXPECT_EQ(clone->textSize, text.textSize);
    EXPECT_TRUE(clone->dirty);
    EXPECT_EQ(clone->glyphSet, nullptr);
    EXPECT_EQ(clone->camera, nullptr);
    EXPECT_EQ(clone->fields.size(), text.fields.size());
}
