#pragma once

#include "Component.h"
#include "EnumNames.h"
#include "FontFamily.h"
#include "Tinted.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class FontSource;
class ShaderSource;
class Transform;
class ViewportView;
struct FontGlyph;

// One laid-out line of a SpriteText: its characters and its start x in bounds units.
struct SpriteTextLine
{
    std::string text;
    float startX = 0.0f;
};

// Draws its string from the fixed 24-pixel glyphs of the Open Sans family,
// scaled by "scale", one small quad per character inside its object's
// Transform rectangle (x and y from -0.5 to 0.5, y up). A glyph keeps its
// pixel size on screen whatever the window's size. Lines are split at
// newlines ("ignoreBounds") or word-wrapped to the bounds' width and
// justified. Other components write "text" and "tint"; a new text is laid out
// at the next draw.
class SpriteText : public Component, public Tinted
{
public:
    enum Justification
    {
        Left = 0,
        Center = 1,
        Right = 2,
    };
    enum VerticalAlign
    {
        Default = 0, // the first baseline through the middle
        Top = 1,     // the first baseline one glyph height below the top edge
    };

    static constexpr const char* kShaderPath = "Assets/Shaders/SpriteText.hvs";
    static constexpr const char* kRegularPath = "Assets/Fonts/OpenSans-Regular.ttf";
    static constexpr const char* kBoldPath = "Assets/Fonts/OpenSans-Bold.ttf";
    static constexpr const char* kItalicPath = "Assets/Fonts/OpenSans-Italic.ttf";
    static constexpr const char* kBoldItalicPath = "Assets/Fonts/OpenSans-BoldItalic.ttf";

    SpriteText();
    // The fields, bounds, glyph height, last seen values, font and shader; no
    // lines, no family or Transform until its own Start; dirty.
    SpriteText(const SpriteText& other);
    ~SpriteText() override;

    // Lays out when the text, justification or style changed, then draws.
    // Nothing when the object is not in a space or has not started.
    void Draw() override;
    // Deletes the family.
    void Unload() override;
    // A multi-line text field and a "Reconfigure" button; needs an ImGui context.
    void DrawEditor() override;
    void OnFieldChanged(SerializeField* field) override;
    Component* Clone() const override;
    // Transform (throws without one), family and font, shader, glyph height, bounds.
    void Start() override;
    float* GetTint() override { return &tint.x; }

    // True once Start has run.
    bool HasStarted() const { return started; }

    // The family of the four files; the font becomes its face for "style".
    void CreateFontFamily(const std::string& regular, const std::string& bold, const std::string& italic,
                          const std::string& boldItalic);
    // The width of the string in world units, whole-pixel advances times "scale".
    float MeasureWidth(const std::string& line) const;
    void AddLine(const std::string& line, float width);
    void Layout();
    // The glyph a character draws with; null for one the font has not (such
    // characters draw and advance nothing).
    const FontGlyph* GlyphOf(char c) const;
    // The family's face for a style; a style without a name is Regular.
    FontSource* FontFor(FontType type) const;

    std::string text;
    float scale = 1.0f;
    float newlineScale = 1.15f;
    glm::vec2 offset{0.0f, 0.0f};
    Justification justify = Left;
    VerticalAlign verticalAlign = Default;
    FontType style = Regular;
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool ignoreBounds = true;

    bool dirty = true;
    std::vector<SpriteTextLine> lines;
    glm::vec2 bounds{0.0f, 0.0f};
    float maxGlyphHeight = 0.0f;
    std::string laidOutText;
    Justification lastJustify = Left;
    FontType lastStyle = Regular;
    // Owned.
    FontFamily* fontFamily = nullptr;
    // Not owned.
    FontSource* font = nullptr;
    Transform* transform = nullptr;
    ShaderSource* shader = nullptr;
    // The camera of the owner's space, found at Start and at every draw.
    ViewportView* camera = nullptr;

private:
    void RegisterFields();
    // Pixels to world units through the camera (identity without one).
    glm::vec3 ToWorld(float x, float y) const;

    glm::mat3 pixelToWorld{1.0f};
    bool started = false;
};

template <>
struct EnumNames<SpriteText::Justification>
{
    static constexpr const char* typeName = "enum Halvern::SpriteText::Justification";
    static constexpr EnumName<SpriteText::Justification> names[] = {
        HV_ENUM_NAME(SpriteText, Left), HV_ENUM_NAME(SpriteText, Center), HV_ENUM_NAME(SpriteText, Right)};
};

template <>
struct EnumNames<SpriteText::VerticalAlign>
{
    static constexpr const char* typeName = "enum Halvern::SpriteText::VerticalAlign";
    static constexpr EnumName<SpriteText::VerticalAlign> names[] = {HV_ENUM_NAME(SpriteText, Default),
                                                                    HV_ENUM_NAME(SpriteText, Top)};
};

} // namespace Halvern
