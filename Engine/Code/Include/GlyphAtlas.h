#pragma once

#include "Renderer.h"

#include <cstddef>
#include <vector>

namespace Halvern
{

class TextureSource;

// The coverage bitmaps of one glyph set packed into one single-channel
// texture, so consecutive glyphs draw from one texture and go to the driver
// as one draw. Each bitmap has an empty texel all round, as its own texture's
// border is: a bilinear lookup inside a cell reads what it would there and
// never a neighbour.
class GlyphAtlas
{
public:
    // One bitmap: rows top first, width bytes each (none: no coverage).
    struct Bitmap
    {
        const std::vector<unsigned char>* pixels = nullptr;
        int width = 0;
        int rows = 0;
    };

    // The side past which no atlas is made (every GL 3.3 driver takes it).
    static constexpr int kMaxSide = 8192;

    // Packs the bitmaps and uploads the atlas while GL is loaded (set the
    // unpack alignment to 1 first). Null when they do not fit in kMaxSide.
    static GlyphAtlas* Build(const std::vector<Bitmap>& bitmaps);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The cell of each bitmap, in their order; an empty bitmap has an empty cell.
    std::vector<Renderer::FrameCell> cells;
    // Owned, with its texture.
    TextureSource* textureSource = nullptr;

private:
    GlyphAtlas() = default;
};

} // namespace Halvern
