#pragma once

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
};

// The printable characters of one font file at one pixel size.
struct GlyphSet
{
    unsigned pixelSize = 0;
    // Always 96: the glyph of character c is at c - 32.
    std::vector<Glyph> glyphs;

    // The glyph of a character, or null for one outside 32 to 127.
    const Glyph* Find(char c) const
    {
        const unsigned index = static_cast<unsigned char>(c) - 32u;
        return index < glyphs.size() ? &glyphs[index] : nullptr;
    }
};

} // namespace Halvern
