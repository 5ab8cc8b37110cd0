/*
 * Lays text out in a box and draws it as textured quads, one for each glyph with an area. Lines
 * are index ranges into the string, measured in units of the box inside the margins, which is 1
 * wide and 1 high around 0. Relayout splits the text at newlines, cuts lines that are too wide and
 * works out the overall size. Changes mostly just set the dirty flag, and PostUpdate then lays out
 * once. Draw walks the finished lines, so Start must have run first.
 */
#include "Text.h"

#include "GameObject.h"
#include "Mesh.h"
#include "PixelToWorld.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "SerializeField.h"
#include "ShaderSource.h"
#include "Space.h"
#include "Transform.h"
#include "ViewportView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <limits>

namespace Halvern
{

namespace
{
// The running top and bottom of a line start here, so any glyph moves them.
constexpr float kNoTop = std::numeric_limits<float>::min();
constexpr float kNoBottom = std::numeric_limits<float>::max();
constexpr int kDrawFlags = Renderer::BIND_SHADER | Renderer::BIND_TEXTURE;
// The drawn width at which glyphs keep their plain size; at 960 they are half as large.
constexpr float kReferenceWidth = 1920.0f;
} // namespace

Text::Text() : Component("Text")
{
    RegisterFields();
}

// The laid out lines are copied, but the glyph set, transform, camera and shader are not; Start
// looks those up for the copy.
Text::Text(const Text& other)
    : Component(other), Tinted(), pathToFont(other.pathToFont), font(other.font), fontSize(other.fontSize),
      newlineHeight(other.newlineHeight), margins(other.margins), tint(other.tint), alignment(other.alignment),
      wrapLines(other.wrapLines), text(other.text), lineCount(other.lineCount), dimensions(other.dimensions),
      textSize(other.textSize), lines(other.lines)
{
    RegisterFields();
}

Text::~Text() = default;

void Text::RegisterFields()
{
    AddField("pathToFont", &pathToFont);
    AddField("font", &font);
    AddField("fontSize", &fontSize);
    AddField("newlineHeight", &newlineHeight);
    AddField("margins", glm::value_ptr(margins), 2);
    AddField("tint", glm::value_ptr(tint), 4);
    AddField("alignment", &alignment);
    AddField("wrapLines", &wrapLines);
    AddField("text", &text);
}

Component* Text::Clone() const
{
    return new Text(*this);
}

void Text::Start()
{
    // The order matters: Relayout at the end needs the glyph set, the camera and the dimensions,
    // and divides by the last.
    SetFont(font, fontSize);
    GameObject* owner = GetOwner();
    transform = owner != nullptr ? owner->RequireComponent<Transform>() : nullptr;
    if (auto* space = dynamic_cast<Space*>(ObjectSpace::Of(owner)))
        camera = space->sceneView;
    shader = ResourceManager::GetInstance()->Get<ShaderSource>(kShaderPath);
    // A snapshot of the scale: later scaling stretches the text until Reset Dimensions takes the
    // new size.
    if (transform != nullptr)
        dimensions = transform->scale;
    Relayout();
}

void Text::PostUpdate(float)
{
    if (dirty)
        Relayout();
}

// Each style's list is ordered by pixel size, so a binary search finds the place. With sets of 12,
// 24 and 32, asking for 24 reuses one, while 20 lands on 24, does not match and is built. The new
// set stays in the font's list for later requests.
void Text::SetFont(Font::FontType style, int pixelSize)
{
    font = style;
    fontSize = pixelSize;
    Font* source = ResourceManager::GetInstance()->Get<Font>(pathToFont);
    std::vector<GlyphSet*>& list = source->glyphSets[Font::ListIndex(style)];
    const unsigned size = static_cast<unsigned>(pixelSize);
    const auto found = std::lower_bound(list.begin(), list.end(), size,
                                        [](const GlyphSet* set, unsigned wanted) { return set->pixelSize < wanted; });
    if (found != list.end() && (*found)->pixelSize == size)
        glyphSet = *found;
    else
    {
        GlyphSet* built = source->BuildGlyphSet(size, style);
        glyphSet = list[Font::InsertGlyphSet(list, built)];
    }
    dirty = true;
}

// SetFont and UpdateMarginMatrix set the dirty flag themselves. The alignment needs no case, since
// Draw reads it anew through FirstBaseline and LineStartX.
void Text::OnFieldChanged(SerializeField* field)
{
    if (field == nullptr)
        return;
    const std::string& key = field->name;
    if (key == "font")
        SetFont(font, fontSize);
    else if (key == "margins")
        UpdateMarginMatrix();
    else if (key == "text" || key == "newlineHeight")
        dirty = true;
}

void Text::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    ImGui::PushID(this);
    Component::DrawEditor();
    if (ImGui::Button("Reset Dimensions") && transform != nullptr)
    {
        dimensions = transform->scale;
        dirty = true;
    }
    ImGui::PopID();
}

// Shrinks the box about its centre: a margin of 0.2 leaves 0.8 of the width, so 0.1 goes on either
// side. It sets the dirty flag, which is why Relayout clears the flag after calling it.
void Text::UpdateMarginMatrix()
{
    marginMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f - margins.x, 1.0f - margins.y, 1.0f));
    dirty = true;
}

void Text::UpdatePixelScale()
{
    // World units per pixel of the drawn area (direction only), times the
    // drawn width over 1920, over the inner box.
    const float k = camera != nullptr ? camera->drawnWidth * 0.5f * 2.0f / kReferenceWidth : 1.0f;
    // Dividing by the margin factor cancels the shrinking by marginMatrix, so margins narrow the
    // box but not the glyphs. With k at 1, a box 4 wide and a margin of 0.5, one world unit is 0.5
    // of the inner box. Dimensions must not be zero, nor a margin 1.
    const glm::vec3 perAxis(k / dimensions.x / (1.0f - margins.x), k / dimensions.y / (1.0f - margins.y), k);
    pixelToBox = glm::mat3(glm::scale(glm::mat4(1.0f), perAxis)) * PixelToWorld(camera);
}

glm::vec3 Text::GlyphSize(const Glyph& glyph) const
{
    return pixelToBox * glm::vec3(static_cast<float>(glyph.width), static_cast<float>(glyph.height), 1.0f);
}

glm::vec3 Text::GlyphBearing(const Glyph& glyph) const
{
    return pixelToBox * glm::vec3(glyph.bearingX, glyph.bearingY, 1.0f);
}

// Advances are stored in 64ths of a pixel, so 640 means 10 pixels.
glm::vec3 Text::GlyphAdvance(const Glyph& glyph) const
{
    return pixelToBox * glm::vec3(static_cast<float>(glyph.advanceX) / 64.0f,
                                  static_cast<float>(glyph.advanceY) / 64.0f, 1.0f / 64.0f);
}

const Glyph* Text::GlyphOf(char c) const
{
    return glyphSet != nullptr ? glyphSet->Find(c) : nullptr;
}

// The distance between baselines as a fraction of the inner box: 0.5 in a box 4 high without
// margins gives 0.125.
float Text::LineStep() const
{
    return newlineHeight / dimensions.y / (1.0f - margins.y);
}

// An empty line leaves both limits at their starting values and is given one line step as its
// height.
float Text::HeightOf(float top, float bottom) const
{
    return top == kNoTop || bottom == kNoBottom ? LineStep() : top - bottom;
}

float Text::MeasuredHeight(float top, float bottom) const
{
    // Characters without glyphs alone leave nothing to measure.
    return bottom == kNoBottom ? LineStep() : top - bottom;
}

// Measures the remainder of a cut line afresh, since the tallest or lowest glyph may have stayed
// in the first part.
float Text::HeightOfRange(std::uint32_t start, std::uint32_t end) const
{
    float top = kNoTop, bottom = kNoBottom;
    for (std::uint32_t i = start; i < end; ++i)
        if (const Glyph* glyph = GlyphOf(text[i]))
        {
            const glm::vec3 s = GlyphSize(*glyph), b = GlyphBearing(*glyph);
            top = std::max(top, b.y);
            bottom = std::min(bottom, b.y - s.y);
        }
    return MeasuredHeight(top, bottom);
}

void Text::Relayout()
{
    // Margins and pixel scale come first because the glyph measurements in SplitLines and
    // WrapLines depend on them.
    UpdateMarginMatrix();
    UpdatePixelScale();
    SplitLines();
    if (wrapLines)
        WrapLines();
    lineCount = lines.size();
    // The sums below need a first line and a count of at least one.
    if (lines.empty())
    {
        textSize = glm::vec2(0.0f);
        dirty = false;
        return;
    }
    float widest = kNoTop;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    // Three lines with a step of 0.1 and a first height of 0.08 make 0.28. The next statement
    // turns box fractions back into world units.
    const float height = LineStep() * static_cast<float>(lineCount - 1) + lines.front().height;
    textSize = glm::vec2((1.0f - margins.x) * dimensions.x * widest, (1.0f - margins.y) * dimensions.y * height);
    dirty = false;
}

// Ranges exclude their end, and the newline belongs to neither side: "ab\ncd" gives 0 to 2 and 3
// to 5. Characters without a glyph stay in the range but add no width.
void Text::SplitLines()
{
    lines.clear();
    std::uint32_t start = 0;
    float width = 0.0f, top = kNoTop, bottom = kNoBottom;
    const auto length = static_cast<std::uint32_t>(text.size());
    for (std::uint32_t i = 0; i < length; ++i)
    {
        if (text[i] == '\n')
        {
            lines.push_back(TextLine{start, i, width, HeightOf(top, bottom)});
            start = i + 1;
            width = 0.0f;
            top = kNoTop;
            bottom = kNoBottom;
            continue;
        }
        const Glyph* glyph = GlyphOf(text[i]);
        if (glyph == nullptr)
            continue;
        const glm::vec3 s = GlyphSize(*glyph), b = GlyphBearing(*glyph);
        top = std::max(top, b.y);
        bottom = std::min(bottom, b.y - s.y);
        width += GlyphAdvance(*glyph).x;
    }
    // A trailing newline leaves no empty last line.
    if (start < length)
        lines.push_back(TextLine{start, length, width, MeasuredHeight(top, bottom)});
}

bool Text::CutLine(std::size_t index)
{
    // Taken by value, because the entry is overwritten below while its old end and width are still
    // needed.
    const TextLine line = lines[index];
    float sum = 0.0f, top = kNoTop, bottom = kNoBottom;
    bool blankSeen = false;
    std::uint32_t blank = 0;
    float widthBefore = 0.0f, heightBefore = 0.0f, blankAdvance = 0.0f;
    for (std::uint32_t i = line.start; i < line.end; ++i)
    {
        const Glyph* glyph = GlyphOf(text[i]);
        if (glyph == nullptr)
            continue;
        const float advance = GlyphAdvance(*glyph).x;
        if (text[i] == ' ')
        {
            // Width and height are noted before the blank itself is added, so the first part does
            // not include it.
            blankSeen = true;
            blank = i;
            widthBefore = sum;
            heightBefore = MeasuredHeight(top, bottom);
            blankAdvance = advance;
        }
        const glm::vec3 s = GlyphSize(*glyph), b = GlyphBearing(*glyph);
        top = std::max(top, b.y);
        bottom = std::min(bottom, b.y - s.y);
        sum += advance;
        // A blank at the very start is no place to cut, as it would leave an empty first part.
        if (sum > 1.0f && blankSeen && blank != line.start)
        {
            lines[index] = TextLine{line.start, blank, widthBefore, heightBefore};
            const TextLine rest{blank + 1, line.end, line.width - widthBefore - blankAdvance,
                                HeightOfRange(blank + 1, line.end)};
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, rest);
            return true;
        }
    }
    return false;
}

// The loop ends because a rest starts at least two characters after the line it was cut from.
void Text::WrapLines()
{
    // A cut inserts the rest right after the line, which is wrapped in its turn.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].width > 1.0f)
            CutLine(i);
}

// Three lines with a step of 0.1 and a first height of 0.08 are 0.28 high; in the middle their top
// is at 0.14 and the first baseline at 0.06. Other alignments hang the first line from the top
// edge.
float Text::FirstBaseline() const
{
    if (lines.empty())
        return 0.0f;
    const float first = lines.front().height;
    if (alignment & Align_Middle)
        return (static_cast<float>(lineCount - 1) * LineStep() + first) * 0.5f - first;
    return 0.5f - first;
}

float Text::LineStartX(const TextLine& line) const
{
    if (alignment & Align_Center)
        return -line.width * 0.5f;
    if (alignment & Align_Right)
        return 0.5f - line.width;
    return -0.5f;
}

void Text::Draw()
{
    if (lines.empty() || transform == nullptr || !Renderer::glLoaded)
        return;
    // Repeated for each draw so that glyph sizes follow the camera's current drawn width.
    UpdatePixelScale();
    const glm::mat4 m = transform->GetMatrix() * marginMatrix;
    const float step = LineStep();
    float y = FirstBaseline();
    // Counts on across lines, so every glyph of the text gets its own depth.
    int drawn = 0;
    for (const TextLine& line : lines)
    {
        float pen = LineStartX(line);
        for (std::uint32_t i = line.start; i < line.end; ++i)
        {
            const Glyph* glyph = GlyphOf(text[i]);
            if (glyph == nullptr)
                continue;
            ++drawn;
            const glm::vec3 s = GlyphSize(*glyph), b = GlyphBearing(*glyph), a = GlyphAdvance(*glyph);
            // A blank has no coverage to draw; its quad would have no area.
            if (glyph->width > 0 && glyph->height > 0)
            {
                // The bearing puts the quad's top above the baseline: a glyph 0.1 high with a
                // bearing of 0.08 reaches from 0.08 above to 0.02 below, with its centre 0.03
                // above.
                const glm::vec3 centre(s.x * 0.5f + b.x + pen, b.y - s.y * 0.5f + y,
                                       s.z * 0.5f - (1.0f + 0.01f * static_cast<float>(drawn)));
                // m x translate(centre) x scale(s.x, -s.y, s.z), built column by column.
                glm::mat4 world;
                world[0] = m[0] * s.x;
                // The minus sign turns the quad upside down to bring the glyph's top row to the
                // top.
                world[1] = m[1] * -s.y;
                world[2] = m[2] * s.z;
                world[3] = m * glm::vec4(centre, 1.0f);
                Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, glyphSet->SourceOf(*glyph), shader, tint,
                                   kDrawFlags, glyph->cell);
            }
            // Blanks are not drawn but still advance the pen.
            pen += a.x;
        }
        y -= step;
    }
}

} // namespace Halvern
