/*
 * Breaks a string into lines that fit the owner's box and draws them as one quad per visible
 * glyph. Start creates the font family, records the box size and sets the flag without which Draw
 * returns early. Draw compares text, justification and style with their last seen values and runs
 * Layout when something changed; Layout fills the list of lines through MeasureWidth and AddLine.
 * Line widths are in world units, while drawing positions are fractions of the box, with 0 at its
 * centre.
 */
#include "SpriteText.h"

#include "FontSource.h"
#include "GameObject.h"
#include "PixelToWorld.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "SerializeField.h"
#include "ShaderSource.h"
#include "Space.h"
#include "Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <limits>

namespace Halvern
{

namespace
{
constexpr int kDrawFlags = Renderer::BIND_SHADER | Renderer::BIND_TEXTURE;

// Null when the owner's space is not a Space, because the dynamic_cast then yields null; Draw
// skips the frame in that case.
ViewportView* CameraOf(const GameObject* owner)
{
    auto* space = dynamic_cast<Space*>(ObjectSpace::Of(owner));
    return space != nullptr ? space->sceneView : nullptr;
}
} // namespace

SpriteText::SpriteText() : Component("SpriteText")
{
    RegisterFields();
}

// The font family is owned and deleted by Unload, so it is not copied: two objects would otherwise
// delete the same one. The copy creates its own in Start, which it needs anyway because started is
// not copied either.
SpriteText::SpriteText(const SpriteText& other)
    : Component(other), Tinted(), text(other.text), scale(other.scale), newlineScale(other.newlineScale),
      offset(other.offset), justify(other.justify), verticalAlign(other.verticalAlign), style(other.style),
      tint(other.tint), ignoreBounds(other.ignoreBounds), bounds(other.bounds), maxGlyphHeight(other.maxGlyphHeight),
      laidOutText(other.laidOutText), lastJustify(other.lastJustify), lastStyle(other.lastStyle), font(other.font),
      shader(other.shader)
{
    RegisterFields();
}

SpriteText::~SpriteText()
{
    Unload();
}

void SpriteText::RegisterFields()
{
    AddField("text", &text);
    AddField("scale", &scale);
    AddField("newlineScale", &newlineScale);
    AddField("offset", glm::value_ptr(offset), 2);
    AddField("justify", &justify);
    AddField("verticalAlign", &verticalAlign);
    AddField("style", &style);
    AddField("tint", glm::value_ptr(tint), 4);
    AddField("ignoreBounds", &ignoreBounds);
}

Component* SpriteText::Clone() const
{
    return new SpriteText(*this);
}

void SpriteText::Unload()
{
    delete fontFamily;
    // Lets the destructor run this again after an earlier Unload without deleting twice.
    fontFamily = nullptr;
}

void SpriteText::Start()
{
    GameObject* owner = GetOwner();
    transform = owner != nullptr ? owner->RequireComponent<Transform>() : nullptr;
    CreateFontFamily(kRegularPath, kBoldPath, kItalicPath, kBoldItalicPath);
    // A lookup that returns null leaves the present shader in place.
    if (ShaderSource* found = ResourceManager::GetInstance()->Get<ShaderSource>(kShaderPath))
        shader = found;
    // The tallest glyph among codes 32 to 127 sets the line spacing in Draw, so the spacing does
    // not depend on which letters the text contains.
    if (font != nullptr)
        for (int c = 32; c <= 127; ++c)
            if (const FontGlyph* glyph = GlyphOf(static_cast<char>(c)))
                maxGlyphHeight = std::max(maxGlyphHeight, static_cast<float>(glyph->height));
    // The box size is a snapshot: scaling the transform later stretches the text without wrapping
    // it anew, until Reconfigure is pressed.
    if (transform != nullptr)
        bounds = transform->scale;
    camera = CameraOf(owner);
    // CreateFontFamily has already chosen the font for this style, so Draw need not see it as a
    // change.
    lastStyle = style;
    started = true;
}

void SpriteText::CreateFontFamily(const std::string& regular, const std::string& bold, const std::string& italic,
                                  const std::string& boldItalic)
{
    delete fontFamily;
    // Cleared before Create, so that an exception there does not leave a pointer to the deleted
    // family.
    fontFamily = nullptr;
    fontFamily = FontFamily::Create(regular, bold, italic, boldItalic);
    font = FontFor(style);
}

// A style number that names no enum value falls back to Regular.
FontSource* SpriteText::FontFor(FontType type) const
{
    if (fontFamily == nullptr)
        return nullptr;
    return fontFamily->GetFont(EnumValueName(type) != nullptr ? type : Regular);
}

const FontGlyph* SpriteText::GlyphOf(char c) const
{
    return font != nullptr ? font->Find(c) : nullptr;
}

// Only the style needs handling here; Draw finds changes of text and justification by comparison.
void SpriteText::OnFieldChanged(SerializeField* field)
{
    if (field == nullptr || field->name != "style")
        return;
    if (FontSource* chosen = FontFor(style))
        font = chosen;
    dirty = true;
}

void SpriteText::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    ImGui::PushID(this);
    Component::DrawEditor();
    char buffer[1024];
    // One byte is kept back for the terminator, which std::string::copy does not write. Text
    // beyond 1023 characters is cut in the buffer only, and the member stays whole until an edit
    // is made.
    const std::size_t length = std::min(text.size(), sizeof buffer - 1);
    text.copy(buffer, length);
    buffer[length] = '\0';
    if (ImGui::InputTextMultiline("textField", buffer, sizeof buffer))
        text = buffer;
    if (ImGui::Button("Reconfigure"))
    {
        if (transform != nullptr)
            bounds = transform->scale;
        Layout();
    }
    ImGui::PopID();
}

// The zero third component drops the matrix's third column, so this converts sizes and distances,
// not positions.
glm::vec3 SpriteText::ToWorld(float x, float y) const
{
    return pixelToWorld * glm::vec3(x, y, 0.0f);
}

// Advances are in 64ths of a pixel, and the shift drops the fraction: 650 counts as 10 pixels. The
// matrix is fetched anew because Layout also runs from the editor button, outside Draw.
float SpriteText::MeasureWidth(const std::string& line) const
{
    float sum = 0.0f;
    for (const char c : line)
        if (c != '\n')
            if (const FontGlyph* glyph = GlyphOf(c))
                sum += static_cast<float>(glyph->advanceX >> 6) * scale;
    return (PixelToWorld(camera) * glm::vec3(sum, 0.0f, 0.0f)).x;
}

void SpriteText::AddLine(const std::string& line, float width)
{
    float startX = 0.0f;
    if (ignoreBounds)
        startX = -0.5f;
    else if (justify == Left)
        startX = -0.5f;
    else if (justify == Center)
        startX = -width / (2.0f * bounds.x);
    else if (justify == Right)
        startX = 0.5f - width / bounds.x;
    lines.push_back(SpriteTextLine{line, startX});
}

void SpriteText::Layout()
{
    lines.clear();
    // Without bounds only newlines break the text, and a trailing one yields an empty last line.
    if (ignoreBounds)
    {
        std::size_t start = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start))
        {
            AddLine(text.substr(start, at - start), 0.0f);
            start = at + 1;
        }
        AddLine(text.substr(start), 0.0f);
        return;
    }
    const float boundsWidth = bounds.x;
    // No word could fit a box of no width, so the text stays on one line.
    if (std::fabs(boundsWidth) < std::numeric_limits<float>::epsilon())
    {
        AddLine(text, 0.0f);
        return;
    }
    // Words are added while they fit. With a box of 10 and every character 1 wide, "aaa bbb ccc"
    // reaches 8 after two words; "ccc" would make 11, so it starts a second line.
    const float blankWidth = MeasureWidth(" ");
    std::string line;
    float lineWidth = 0.0f;
    std::size_t i = 0;
    while (i < text.size())
    {
        // At the last word find_first_of returns npos, which min turns into the text's length; the
        // delimiter is then zero.
        const std::size_t end = std::min(text.find_first_of(" \n", i), text.size());
        const std::string word = text.substr(i, end - i);
        const char delimiter = end < text.size() ? text[end] : '\0';
        const float width = MeasureWidth(word) + (delimiter == ' ' ? blankWidth : 0.0f);
        if (boundsWidth > lineWidth + width)
        {
            line += word + " ";
            lineWidth += width;
        }
        else
        {
            // The word starts a new line; one wider than the bounds stands alone.
            if (!line.empty())
            {
                if (line.back() == ' ')
                    line.pop_back();
                AddLine(line, lineWidth);
            }
            line = word + " ";
            lineWidth = width;
        }
        // An empty word before the newline still added a blank to the line, so consecutive
        // newlines keep their empty lines.
        if (delimiter == '\n')
        {
            AddLine(line, lineWidth);
            line.clear();
            lineWidth = 0.0f;
        }
        i = end + 1;
    }
    if (!line.empty())
        AddLine(line, lineWidth);
}

void SpriteText::Draw()
{
    ViewportView* spaceCamera = CameraOf(GetOwner());
    if (spaceCamera == nullptr || !started || transform == nullptr)
        return;
    camera = spaceCamera;
    // Both camera and matrix must be current before Layout and the glyph sizes below use them.
    pixelToWorld = PixelToWorld(camera);
    if (text != laidOutText)
    {
        dirty = true;
        laidOutText = text;
    }
    if (justify != lastJustify)
    {
        dirty = true;
        lastJustify = justify;
    }
    if (style != lastStyle)
    {
        if (FontSource* chosen = FontFor(style))
            font = chosen;
        dirty = true;
        lastStyle = style;
    }
    if (dirty)
    {
        if (!text.empty())
            Layout();
        dirty = false;
    }
    // Tested only after the layout, which needs no graphics context and so stays up to date.
    if (!Renderer::glLoaded)
        return;

    const float glyphHeight = ToWorld(maxGlyphHeight, 0.0f).x;
    // For Top the first baseline lies one glyph height under the upper edge: 0.25 for a height of
    // 1 in a box 4 high. Otherwise it starts at the middle.
    float lineY = verticalAlign == Top ? 0.5f - glyphHeight / bounds.y : 0.0f;
    const glm::mat4 world = transform->GetMatrix();
    for (const SpriteTextLine& line : lines)
    {
        float pen = offset.x / bounds.x;
        // Steps the depth so that neighbouring quads do not share a plane; the third glyph lies at
        // -0.012.
        int j = 0;
        for (const char c : line.text)
        {
            const FontGlyph* glyph = GlyphOf(c);
            if (glyph == nullptr)
                continue;
            const glm::vec3 b = ToWorld(static_cast<float>(glyph->bearingX), static_cast<float>(glyph->bearingY));
            const glm::vec3 s = ToWorld(static_cast<float>(glyph->width), static_cast<float>(glyph->height));
            const glm::vec3 a =
                ToWorld(static_cast<float>(glyph->advanceX) / 64.0f, static_cast<float>(glyph->advanceY) / 64.0f);
            // A blank has no coverage to draw.
            if (glyph->width > 0 && glyph->height > 0)
            {
                // Dividing by the bounds makes the size a fraction of the box, which the world
                // matrix scales up again.
                const float w = scale * s.x / bounds.x;
                const float h = scale * s.y / bounds.y;
                // The glyph's w x h box from its lower-left corner, its top
                // row at the top: the quad mesh scaled by (w, -h) about its
                // centre, built column by column.
                const glm::vec3 at(pen + line.startX, offset.y / bounds.y + lineY - (s.y - b.y) * scale / bounds.y,
                                   -0.01f - 0.001f * static_cast<float>(j));
                // Declared without a value, so all four columns must be assigned.
                glm::mat4 quad;
                quad[0] = world[0] * w;
                quad[1] = world[1] * -h;
                quad[2] = world[2];
                quad[3] = world * glm::vec4(at.x + w * 0.5f, at.y + h * 0.5f, at.z, 1.0f);
                Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, quad, font->SourceOf(*glyph), shader, tint,
                                   kDrawFlags, glyph->cell);
            }
            // Outside the test above, so that blanks move the pen too.
            pen += a.x * scale / bounds.x;
            ++j;
        }
        lineY -= glyphHeight * scale / bounds.y * newlineScale;
    }
}

} // namespace Halvern
