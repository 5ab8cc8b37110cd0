#include "ImGuiFrames.h"
#include "Objects.h"

#include <gtest/gtest.h>
#include <string>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Focuses the widget `offset` items into the inspector, types the text and
// lets the widget take it. Each edit has an inspector of its own.
void Type(Transform& transform, int offset, const std::string& text)
{
    ImGuiFrames frames;
    frames.Frame([&] {
        // Each component of a two-float widget is an item of its own.
        ImGui::SetKeyboardFocusHere(offset);
        transform.DrawEditor();
    });
    frames.Frame([&] { transform.DrawEditor(); });
    for (char typed : text)
    {
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
        frames.Frame([&] { transform.DrawEditor(); });
    }
}
} // namespace

TEST(TransformEditor, WithoutAContextNothingHappens)
{
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    Transform transform({1.0f, 2.0f}, {3.0f, 4.0f}, 0.3f, 5.0f);
    transform.GetMatrix();
    transform.DrawEditor();
    EXPECT_FALSE(transform.dirty);
}

// Drawing alone writes nothing back: the degree display does not round the rotation.
TEST(TransformEditor, DrawingLeavesTheValuesAlone)
{
    ImGuiFrames frames;
    Objects objects;
    Transform* parent = objects.MakeTransform("Parent");
    Transform* child = objects.MakeTransform("Child");
    parent->GetOwner()->AddChild(child->GetOwner());
    parent->SetRotation(0.123456f);
    child->SetLocalRotation(0.7654321f);
    child->SetLocalTranslation({0.123456f, 2.0f});
    parent->GetMatrix();
    child->GetMatrix();
    for (int i = 0; i < 3; ++i)
        frames.Frame([&] {
            parent->DrawEditor();
            child->DrawEditor();
        });
    EXPECT_EQ(parent->rotation, 0.123456f);
    EXPECT_EQ(child->localRotation, 0.7654321f);
    EXPECT_EQ(child->localTranslation, glm::vec2(0.123456f, 2.0f));
    EXPECT_FALSE(parent->dirty);
    EXPECT_FALSE(child->dirty);
}

TEST(TransformEditor, EditsGoThroughTheLocalSetters)
{
    Objects objects;
    Transform* parent = objects.MakeTransform("Parent");
    Transform* child = objects.MakeTransform("Child");
    parent->GetOwner()->AddChild(child->GetOwner());
    parent->SetTranslation({10.0f, 0.0f});
    parent->SetZPos(1.0f);

    // Under a parent the local values are shown and edited.
    Type(*child, 0, "3");
    EXPECT_EQ(child->localTranslation.x, 3.0f);
    EXPECT_EQ(child->translation.x, 13.0f);
    Type(*child, 5, "2");
    EXPECT_EQ(child->localZPos, 2.0f);
    EXPECT_EQ(child->zPos, 3.0f);

    // The rotation is edited in degrees.
    Type(*parent, 4, "90");
    EXPECT_FLOAT_EQ(parent->rotation, 6.2831855f / 4.0f);
    EXPECT_FLOAT_EQ(child->rotation, 6.2831855f / 4.0f);
    EXPECT_NEAR(child->translation.x, 10.0f, 1e-5f);
    EXPECT_NEAR(child->translation.y, 3.0f, 1e-5f);
}
