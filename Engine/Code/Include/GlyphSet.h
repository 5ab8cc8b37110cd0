#pragma once

#include "GlyphAtlas.h"
#include "Renderer.h"

#include <memory>
#include <vector>

namespace Halvern
{

class TextureSource;

// One rendered character of a glyph set.
struct Glyph
{
    // Around the character's coverage texture; both belong to the Font.
    TextureSource* textureSource = nullptr;
    // The bitmap's left and top offsets from the pen, pixels.
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    // The bitmap's size, pixels.
    int width = 0;
    int height = 0;
    // The pen's advance, 1/64 pixel.
    int advanceX = 0;
    int advanceY = 0;
    // Where the bitmap is in the set's atlas; the whole texture while the set has none.
    Renderer::FrameCell cell;
};

// The printable characters of one font file at one pixel size.
struct GlyphSet
{
    unsigned pixelSize = 0;
    // Always 96: the glyph of character c is at c - 32.
    std::vector<Glyph> glyphs;
    // Every glyph's bitmap in one texture; null when they did not fit in one.
    std::unique_ptr<GlyphAtlas> atlas;

    // What a glyph draws from: the atlas, or its own texture without one.
    TextureSource* SourceOf(const Glyph& glyph) const
    {
        return atlas != nullptr ? atlas->textureSource : glyph.textureSource;
    }

    // The glyph of a character, or null for one outside 32 to 127.
    const Glyph* Find(char c) const
    {
        const unsigned index = static_cast<unsigned char>(c) - 32u;
        return index < glyphs.size() ? &glyphs[index] : nullptr;
    }
};

} // namespace Halvern
