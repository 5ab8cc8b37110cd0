#include "GlyphAtlas.h"

#include "GlyphRenderer.h"
#include "Texture.h"
#include "TextureSource.h"

#include <algorithm>
#include <memory>

namespace Halvern
{

namespace
{
// The empty texels around a bitmap: a bilinear lookup inside the bitmap reads
// at most one beyond it, where its own texture's border gives zero too.
constexpr int kBorder = 1;

struct Place
{
    int x = 0;
    int y = 0;
};

// Rows of bordered bitmaps, tallest first, left to right in a width; the height used.
int Pack(const std::vector<GlyphAtlas::Bitmap>& bitmaps, const std::vector<std::size_t>& order, int width,
         std::vector<Place>& places)
{
    int x = 0, y = 0, rowHeight = 0;
    for (const std::size_t i : order)
    {
        const int w = bitmaps[i].width + 2 * kBorder;
        const int h = bitmaps[i].rows + 2 * kBorder;
        if (x + w > width && x > 0)
        {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        places[i] = Place{x, y};
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight;
}
} // namespace

GlyphAtlas* GlyphAtlas::Build(const std::vector<Bitmap>& bitmaps)
{
    std::vector<std::size_t> order;
    long area = 0;
    int widest = 1;
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
        if (bitmaps[i].width > 0 && bitmaps[i].rows > 0)
        {
            order.push_back(i);
            const int w = bitmaps[i].width + 2 * kBorder;
            area += static_cast<long>(w) * (bitmaps[i].rows + 2 * kBorder);
            widest = std::max(widest, w);
        }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bitmaps[a].rows > bitmaps[b].rows; });
    // A power of two about the square root of the area, and no narrower than
    // the widest bitmap.
    int width = 64;
    while (width < widest || static_cast<long>(width) * width < area)
        width *= 2;
    std::vector<Place> places(bitmaps.size());
    const int height = std::max(1, Pack(bitmaps, order, width, places));
    if (width > kMaxSide || height > kMaxSide)
        return nullptr;

    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 0);
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->cells.assign(bitmaps.size(), Renderer::FrameCell{glm::vec2(0.0f), glm::vec2(0.0f)});
    for (const std::size_t i : order)
    {
        const Bitmap& bitmap = bitmaps[i];
        if (bitmap.pixels != nullptr && bitmap.pixels->size() >= static_cast<std::size_t>(bitmap.width) * bitmap.rows)
            for (int row = 0; row < bitmap.rows; ++row)
                std::copy_n(bitmap.pixels->begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                            pixels.begin() + static_cast<std::ptrdiff_t>(places[i].y + kBorder + row) * width +
                                places[i].x + kBorder);
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        atlas->cells[i] = Renderer::FrameCell{glm::vec2(bitmap.width, bitmap.rows) / size,
                                              glm::vec2(places[i].x + kBorder, places[i].y + kBorder) / size};
    }
    atlas->textureSource = new TextureSource(GlyphRenderer::CoverageTexture(std::move(pixels), width, height));
    return atlas.release();
}

GlyphAtlas::~GlyphAtlas()
{
    if (textureSource != nullptr)
        delete textureSource->diffuse;
    delete textureSource;
}

} // namespace Halvern
