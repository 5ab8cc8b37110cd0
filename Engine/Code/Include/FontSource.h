#pragma once

#include "GlyphAtlas.h"
#include "Renderer.h"
#include "Resource.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Halvern
{

class Texture;
class TextureSource;

// One character of a font source.
struct FontGlyph
{
    // Around the character's texture; owned by the font source.
    TextureSource* textureSource = nullptr;
    // FreeType's bitmap left and top, pixels.
    int bearingX = 0;
    int bearingY = 0;
    // FreeType's advance, 1/64 pixel.
    int advanceX = 0;
    int advanceY = 0;
    // The bitmap's width and rows, pixels.
    int width = 0;
    int height = 0;
    // The face's bounding box in font units, the same for every character.
    int faceBoxWidth = 0;
    int faceBoxHeight = 0;
    // Where the bitmap is in the source's atlas; the whole texture while it has none.
    Renderer::FrameCell cell;
};

// One TrueType file rendered once, at load, at 24 pixels: the characters 32 to
// 127 as single-channel textures with their metrics, by character, and all
// of them in one atlas. Every text size of SpriteText is a scale of these glyphs.
class FontSource : public Resource
{
public:
    static constexpr unsigned kPixelSize = 24;

    explicit FontSource(const std::string& path);
    ~FontSource() override;
    FontSource(const FontSource&) = delete;
    FontSource& operator=(const FontSource&) = delete;

    // Renders the glyphs. FreeType failures are logged and leave the source
    // without glyphs (or without the characters that failed); nothing throws.
    void Load() override;
    void Bind() override {}
    bool FileIsJson() const override { return false; }

    // The glyph of a character; null when the source has none for it.
    const FontGlyph* Find(char c) const;

    std::string fontPath;
    std::unordered_map<char, FontGlyph> glyphs;
    std::unordered_map<char, Texture*> textures;
    // Every glyph's bitmap in one texture; null when they did not fit in one.
    std::unique_ptr<GlyphAtlas> atlas;

    // What a glyph draws from: the atlas, or its own texture without one.
    TextureSource* SourceOf(const FontGlyph& glyph) const
    {
        return atlas != nullptr ? atlas->textureSource : glyph.textureSource;
    }

private:
    void Clear();
    // Packs the glyphs' bitmaps into the atlas and gives each its cell (GL's
    // unpack alignment at 1).
    void BuildAtlas();
};

} // namespace Halvern
