#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace Halvern
{

class Texture;

// One TrueType face opened with FreeType for rendering the printable
// characters into single-channel coverage textures. Shared by the Font's glyph
// sets and the fixed-size font sources.
class GlyphRenderer
{
public:
    // The characters that have glyphs: 32 to 127.
    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 127;
    static constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

    // One rendered character; the texture is new and belongs to the caller.
    struct Rendered
    {
        Texture* texture = nullptr;
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
        int advanceX = 0;
        int advanceY = 0;
    };

    // FreeType's text for an error code from its own error list; "FreeType
    // error <code>" for a code it does not list.
    static std::string ErrorText(FT_Error error);
    // The bitmap's rows, top first, packed to width bytes each; rows are found
    // by the pitch, which may be wider than the width or negative (bottom-up).
    static std::vector<unsigned char> PackedRows(const unsigned char* buffer, int width, int rows, int pitch);
    // A 1-channel, bilinear, clamped texture of that coverage, uploaded (no pixel
    // data when the bitmap has none).
    static Texture* CoverageTexture(std::vector<unsigned char> pixels, int width, int rows);

    GlyphRenderer() = default;
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Opens face 0 of the file; the FreeType error, 0 on success.
    FT_Error Open(FT_Library library, const std::string& path);
    FT_Error SetPixelHeight(unsigned pixels);
    // Renders the character into `out`; on an error `out` is left as it was.
    FT_Error Render(char c, Rendered& out);
    // The face's bounding box (x max - x min, y max - y min) in font units.
    int BoxWidth() const;
    int BoxHeight() const;

    // Sets the pixel unpack alignment to 1 while GL is loaded, and back to 4 at the end.
    struct TightUnpack
    {
        TightUnpack();
        ~TightUnpack();
    };

private:
    FT_Face face = nullptr;
};

} // namespace Halvern
