/*
 * Runs the field editors inside ImGui frames and checks what they write to their members and
 * report to their owner. Each test that draws creates an ImGuiFrames first, then passes Frame a
 * callback that draws; characters queued on the ImGui IO between two frames reach the widgets in
 * the next one. Recorder keeps the names handed to OnFieldChanged, so an empty list means that no
 * edit was reported.
 */
#include "Everything.h"
#include "ImGuiFrames.h"
#include "SerializeSimple.h"

#include <functional>
#include <gtest/gtest.h>
#include <imgui.h>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
struct Recorder : Everything
{
    void OnFieldChanged(SerializeField* field) override { changed.push_back(field->name); }
    std::vector<std::string> changed;
};
} // namespace

TEST(DrawEditor, WithoutAContextNothingIsDrawn)
{
    // Precondition of the test: with a context left current by another test, the checks below
    // would prove nothing.
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    Recorder object;
    object.DrawEditor();
    for (SerializeField* field : object.fields)
        EXPECT_FALSE(field->DrawEditor());
    EXPECT_TRUE(object.changed.empty());
}

TEST(DrawEditor, EveryKindDrawsAndReportsNoChangeWhenUntouched)
{
    ImGuiFrames frames;
    Recorder object;
    object.names = {"a", "b"};
    for (int i = 0; i < 3; ++i)
        frames.Frame([&] { object.DrawEditor(); });
    EXPECT_TRUE(object.changed.empty());
    EXPECT_EQ(object.filter, BILINEAR);
    EXPECT_EQ(object.align, Align::Align_Middle_Center);
    EXPECT_EQ(ImGui::GetDrawData()->CmdListsCount, 1);
}

// Typing into the unsigned input: a negative entry is taken by its magnitude.
TEST(DrawEditor, UnsignedInputTakesTheMagnitude)
{
    ImGuiFrames frames;
    unsigned int member = 12;
    SerializeSimple<unsigned int> field("flags", &member);
    bool changed = false;
    frames.Frame([&] {
        ImGui::SetKeyboardFocusHere();
        changed |= field.DrawEditor();
    });
    // A focus request takes effect a frame later, so this frame passes before anything is typed.
    frames.Frame([&] { changed |= field.DrawEditor(); });
    // One character per frame builds the entry -5, which must be stored as 5 and not wrap to
    // 4294967291.
    for (const char* typed : {"-", "5"})
    {
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(*typed));
        frames.Frame([&] { changed |= field.DrawEditor(); });
    }
    frames.Frame([&] { changed |= field.DrawEditor(); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(member, 5u);
}

TEST(DrawEditor, LargeUnsignedValuesSurviveDrawing)
{
    ImGuiFrames frames;
    // The largest 32-bit value has the bits of -1 as an int, so a signed round trip that takes the
    // magnitude would turn it into 1.
    unsigned int member = 4294967295u;
    SerializeSimple<unsigned int> field("flags", &member);
    for (int i = 0; i < 3; ++i)
        frames.Frame([&] { EXPECT_FALSE(field.DrawEditor()); });
    EXPECT_EQ(member, 4294967295u);
}

TEST(DrawEditor, AnEditedFieldIsReportedToTheObject)
{
    ImGuiFrames frames;
    Recorder object;
    frames.Frame([&] {
        ImGui::SetKeyboardFocusHere(); // the first field's input
        object.DrawEditor();
    });
    frames.Frame([&] { object.DrawEditor(); });
    ImGui::GetIO().AddInputCharacter('8');
    frames.Frame([&] { object.DrawEditor(); });
    EXPECT_EQ(object.speed, 8.0f);
    EXPECT_EQ(object.changed, std::vector<std::string>{"speed"});
}
