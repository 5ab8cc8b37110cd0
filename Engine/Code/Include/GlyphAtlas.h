#pragma once

#include "Renderer.h"
#include "Texture.h"
#include "TextureSource.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Halvern
{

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
    // The atlas of glyphs that each hold their own coverage texture (textureSource),
    // width and height, giving each its cell; null as Build.
    template <typename Glyph>
    static std::unique_ptr<GlyphAtlas> BuildFor(const std::vector<Glyph*>& glyphs)
    {
        std::vector<Bitmap> bitmaps;
        bitmaps.reserve(glyphs.size());
        for (const Glyph* glyph : glyphs)
            bitmaps.push_back(Bitmap{&glyph->textureSource->diffuse->pixels, glyph->width, glyph->height});
        std::unique_ptr<GlyphAtlas> atlas(Build(bitmaps));
        if (atlas != nullptr)
            for (std::size_t i = 0; i < glyphs.size(); ++i)
                glyphs[i]->cell = atlas->cells[i];
        // Packed and uploaded: the GPU holds every bitmap from here on.
        for (const Glyph* glyph : glyphs)
            glyph->textureSource->diffuse->ReleasePixels();
        if (atlas != nullptr)
            atlas->textureSource->diffuse->ReleasePixels();
        return atlas;
    }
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
