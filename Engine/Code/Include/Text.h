#pragma once

#include "Component.h"
#include "EnumNames.h"
#include "Font.h"
#include "Tinted.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class ShaderSource;
class Transform;
class ViewportView;

// One laid-out line of a Text: characters [start, end), width and height in box units.
struct TextLine
{
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    float width = 0.0f;
    float height = 0.0f;
};

// Draws a string with a Font inside its object's Transform rectangle: one
// quad per character, in lines with optional word wrap, alignment, margins and
// a tint. The layout works in a unit box centred on the object (x and y from
// -0.5 to 0.5, y up), mapped into the world by the Transform and the margins.
// Glyph pixels scale with the drawn width over 1920, so a glyph shows at its
// pixel size when the scene is drawn 1920 pixels wide.
//
// Other components write "text", "tint", "alignment" and `dimensions`
// directly; after "text" or `dimensions` they set `dirty`.
class Text : public Component, public Tinted
{
public:
    // Bits: only centre (2), right (4) and middle (16) are read.
    enum Align
    {
        Align_Left = 1,
        Align_Center = 2,
        Align_Right = 4,
        Align_Top = 8,
        Align_Top_Left = 9,
        Align_Top_Center = 10,
        Align_Top_Right = 12,
        Align_Middle = 16,
        Align_Middle_Left = 17,
        Align_Middle_Center = 18,
        Align_Middle_Right = 20,
    };
    // The default alignment has no name: top, centred.
    static constexpr Align kTopCentred = static_cast<Align>(3);
    static constexpr const char* kShaderPath = "Assets/Shaders/SpriteText.hvs";

    Text();
    // Fields, dimensions, text size, line count and lines; no references until Start; dirty.
    Text(const Text& other);
    ~Text() override;

    void Draw() override;
    // The fields and a "Reset Dimensions" button; needs an ImGui context.
    void DrawEditor() override;
    void OnFieldChanged(SerializeField* field) override;
    Component* Clone() const override;
    // Glyph set, Transform, camera, shader and dimensions; then the layout.
    // Throws without a Transform or when the font face cannot be opened.
    void Start() override;
    // Lays the text out again while dirty.
    void PostUpdate(float dt) override;
    float* GetTint() override { return &tint.x; }

    // Stores the style and size, finds the Font's glyph set of that size or
    // builds it, and marks the layout dirty.
    void SetFont(Font::FontType style, int pixelSize);

    void Relayout();
    void SplitLines();
    void WrapLines();
    void UpdateMarginMatrix();

    // A glyph's pixel metrics in box units (z in world units) through the camera.
    glm::vec3 GlyphSize(const Glyph& glyph) const;
    glm::vec3 GlyphBearing(const Glyph& glyph) const;
    glm::vec3 GlyphAdvance(const Glyph& glyph) const;
    // The distance between baselines, box units.
    float LineStep() const;
    // Where drawing starts: the first baseline and a line's pen x, box units.
    float FirstBaseline() const;
    float LineStartX(const TextLine& line) const;
    // The glyph a character draws with; null for one without (outside 32 to
    // 127, or no glyph set): such characters draw and advance nothing.
    const Glyph* GlyphOf(char c) const;

    std::string pathToFont = "Assets/Fonts/OpenSans.font";
    Font::FontType font = Font::FT_NORMAL;
    int fontSize = 60;
    float newlineHeight = 0.4f;
    glm::vec2 margins{0.0f, 0.0f};
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    Align alignment = kTopCentred;
    bool wrapLines = false;
    std::string text;

    bool dirty = true;
    std::uint64_t lineCount = 0;
    glm::vec2 dimensions{1.0f, 1.0f};
    glm::vec2 textSize{0.0f, 0.0f};
    glm::mat4 marginMatrix{1.0f};
    // Set by Start; not owned.
    ViewportView* camera = nullptr;
    Transform* transform = nullptr;
    ShaderSource* shader = nullptr;
    GlyphSet* glyphSet = nullptr;
    std::vector<TextLine> lines;

private:
    void RegisterFields();
    // The conversion of pixel vectors into box units for the current camera,
    // dimensions and margins, computed once per layout and per draw.
    void UpdatePixelScale();
    // top - bottom, or the line step while either is still at its start value
    // (a line ended by a newline).
    float HeightOf(float top, float bottom) const;
    // top - bottom, or the line step when no character had a glyph (the last
    // line, the parts of a cut line).
    float MeasuredHeight(float top, float bottom) const;
    // The height of the characters [start, end).
    float HeightOfRange(std::uint32_t start, std::uint32_t end) const;
    // Cuts the line at its last blank before the overflow; false when it cannot be cut.
    bool CutLine(std::size_t index);

    glm::mat3 pixelToBox{1.0f};
};

template <>
struct EnumNames<Text::Align>
{
    static constexpr const char* typeName = "enum Halvern::Text::Align";
    static constexpr EnumName<Text::Align> names[] = {
        HV_ENUM_NAME(Text, Align_Left),        HV_ENUM_NAME(Text, Align_Center),
        HV_ENUM_NAME(Text, Align_Right),       HV_ENUM_NAME(Text, Align_Top),
        HV_ENUM_NAME(Text, Align_Top_Left),    HV_ENUM_NAME(Text, Align_Top_Center),
        HV_ENUM_NAME(Text, Align_Top_Right),   HV_ENUM_NAME(Text, Align_Middle),
        HV_ENUM_NAME(Text, Align_Middle_Left), HV_ENUM_NAME(Text, Align_Middle_Center),
        HV_ENUM_NAME(Text, Align_Middle_Right)};
};

} // namespace Halvern
