/*
 * Loads one font file at a fixed pixel size into glyphs that are looked up by character. Load
 * drops the earlier contents, opens FreeType just for the duration of the call, fills the texture
 * and glyph maps side by side and then builds the atlas from the glyphs. Find reads the result,
 * and finds nothing before a successful Load.
 */
#include "FontSource.h"

#include "GlyphRenderer.h"
#include "Logger.h"
#include "Texture.h"
#include "TextureSource.h"

namespace Halvern
{

FontSource::FontSource(const std::string& path) : Resource(path), fontPath(path) {}

FontSource::~FontSource()
{
    Clear();
}

void FontSource::Clear()
{
    // Each texture is also referred to by its glyph's TextureSource, but is deleted only here,
    // through the map that owns it.
    for (auto& [c, texture] : textures)
        delete texture;
    for (auto& [c, glyph] : glyphs)
        delete glyph.textureSource;
    textures.clear();
    glyphs.clear();
    atlas.reset();
}

void FontSource::BuildAtlas()
{
    std::vector<FontGlyph*> all;
    for (auto& [c, glyph] : glyphs)
        all.push_back(&glyph);
    atlas = GlyphAtlas::BuildFor(all);
}

// The pointer leads into the glyph map, so it must not be kept across a Clear or Load.
const FontGlyph* FontSource::Find(char c) const
{
    const auto found = glyphs.find(c);
    return found == glyphs.end() ? nullptr : &found->second;
}

void FontSource::Load()
{
    Clear();
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library))
    {
        HV_LOG(Logger::ERROR, "Failed to initialize the freetype library. (", GlyphRenderer::ErrorText(error), ")");
        return;
    }
    {
        // The inner block ends the renderer's life before FT_Done_FreeType, which destroys the
        // library that the renderer's face belongs to.
        GlyphRenderer renderer;
        if (const FT_Error error = renderer.Open(library, fontPath))
        {
            HV_LOG(Logger::ERROR, "Failed to create font face ", fontPath, ". (", GlyphRenderer::ErrorText(error), ")");
            FT_Done_FreeType(library);
            return;
        }
        renderer.SetPixelHeight(kPixelSize);
        GlyphRenderer::TightUnpack unpack;
        for (int code = GlyphRenderer::kFirstChar; code <= GlyphRenderer::kLastChar; ++code)
        {
            const char c = static_cast<char>(code);
            GlyphRenderer::Rendered rendered;
            if (const FT_Error error = renderer.Render(c, rendered))
            {
                HV_LOG(Logger::WARNING, "Failed to create glyph '", c, "' (", GlyphRenderer::ErrorText(error), ")");
                // The failed character gets no entry, so Find returns null for it while the others
                // stay usable.
                continue;
            }
            textures[c] = rendered.texture;
            glyphs[c] = FontGlyph{new TextureSource(rendered.texture),
                                  rendered.left,
                                  rendered.top,
                                  rendered.advanceX,
                                  rendered.advanceY,
                                  rendered.width,
                                  rendered.rows,
                                  renderer.BoxWidth(),
                                  renderer.BoxHeight(),
                                  Renderer::FrameCell{}};
        }
        BuildAtlas();
    }
    FT_Done_FreeType(library);
}

} // namespace Halvern
