/*
 * Renders the characters of a font, in up to four styles, into glyph sets that each hold one pixel
 * size. BuildGlyphSet picks the file for the style, renders the character range and packs the
 * result into an atlas; InsertGlyphSet files a finished set in a list kept in ascending pixel
 * size. The object owns the FreeType library handle and the sets in its lists, and frees both when
 * it is destroyed.
 */
#include "Font.h"

#include "GlyphRenderer.h"
#include "Logger.h"
#include "Texture.h"
#include "TextureSource.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Halvern
{

Font::Font(const std::string& path) : Resource(path)
{
    AddField("normalFontPath", &normalFontPath);
    AddField("italicFontPath", &italicFontPath);
    AddField("boldFontPath", &boldFontPath);
    AddField("boldItalicFontPath", &boldItalicFontPath);
    // A failure leaves the handle null; every face request then reports it.
    if (FT_Init_FreeType(&library))
        library = nullptr;
}

Font::~Font()
{
    for (std::vector<GlyphSet*>& list : glyphSets)
        for (GlyphSet* set : list)
        {
            for (Glyph& glyph : set->glyphs)
            {
                // The texture is reached only through its source, so it has to go before the
                // source does.
                delete glyph.textureSource->diffuse;
                delete glyph.textureSource;
            }
            delete set;
        }
    if (library != nullptr)
        FT_Done_FreeType(library);
}

int Font::ListIndex(FontType style)
{
    switch (style)
    {
    case FT_ITALIC: return 1;
    case FT_BOLD: return 2;
    case FT_ITALIC_BOLD: return 3;
    default: return 0;
    }
}

const std::string& Font::PathOf(FontType style) const
{
    // Must stay in the order ListIndex numbers the styles: FT_BOLD gives 2 and so boldFontPath. A
    // style ListIndex doesn't list gives 0, the normal font.
    const std::string* paths[] = {&normalFontPath, &italicFontPath, &boldFontPath, &boldItalicFontPath};
    return *paths[ListIndex(style)];
}

GlyphSet* Font::BuildGlyphSet(unsigned pixelSize, FontType style)
{
    // The unique_ptr frees the set if opening the face throws; release() at the end hands
    // ownership to the caller.
    auto set = std::make_unique<GlyphSet>();
    const std::string& path = PathOf(style);
    GlyphRenderer renderer;
    if (const FT_Error error = renderer.Open(library, path))
    {
        const std::string text = "Failed to create font face " + path + ". (" + GlyphRenderer::ErrorText(error) + ")";
        HV_LOG(Logger::ERROR, text);
        throw std::runtime_error(text);
    }
    renderer.SetPixelHeight(pixelSize);
    set->pixelSize = pixelSize;
    GlyphRenderer::TightUnpack unpack;
    set->glyphs.reserve(GlyphRenderer::kGlyphCount);
    for (int c = GlyphRenderer::kFirstChar; c <= GlyphRenderer::kLastChar; ++c)
    {
        GlyphRenderer::Rendered rendered;
        if (const FT_Error error = renderer.Render(static_cast<char>(c), rendered))
        {
            HV_LOG(Logger::WARNING, "Failed to create glyph '", static_cast<char>(c), "' (",
                   GlyphRenderer::ErrorText(error), ")");
            // A blank in its place keeps every later glyph at its code.
            rendered.texture = GlyphRenderer::CoverageTexture({}, 0, 0);
        }
        set->glyphs.push_back(Glyph{new TextureSource(rendered.texture), static_cast<float>(rendered.left),
                                    static_cast<float>(rendered.top), rendered.width, rendered.rows, rendered.advanceX,
                                    rendered.advanceY, Renderer::FrameCell{}});
    }
    // Pointers are taken only now that the vector has stopped growing, since a reallocation would
    // leave them dangling.
    std::vector<Glyph*> glyphs;
    for (Glyph& glyph : set->glyphs)
        glyphs.push_back(&glyph);
    set->atlas = GlyphAtlas::BuildFor(glyphs);
    return set.release();
}

std::size_t Font::InsertGlyphSet(std::vector<GlyphSet*>& list, GlyphSet* set)
{
    if (list.empty() || list.back()->pixelSize < set->pixelSize)
    {
        list.push_back(set);
        return list.size() - 1;
    }
    // upper_bound puts a set behind those of equal size: 16 put into 12, 16, 24 lands at index 2.
    // The returned index holds only until the next insertion in front of it.
    const auto at = std::upper_bound(list.begin(), list.end(), set->pixelSize,
                                     [](unsigned size, const GlyphSet* other) { return size < other->pixelSize; });
    const auto position = static_cast<std::size_t>(at - list.begin());
    list.insert(at, set);
    return position;
}

} // namespace Halvern
