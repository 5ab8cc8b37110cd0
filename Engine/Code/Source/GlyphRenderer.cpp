/*
 * Opens a font face with FreeType, renders single characters and turns their coverage into
 * one-channel textures. Open must succeed before the size, render or box methods are used, since
 * they use the face unchecked, and SetPixelHeight comes before Render. Render copies FreeType's
 * rows into a tight array and hands it to CoverageTexture for upload. FreeType error codes are
 * passed back to the caller, and ErrorText turns them into words.
 */
#include "GlyphRenderer.h"

#include "Renderer.h"
#include "Texture.h"

#include <cstring>

namespace Halvern
{

namespace
{
struct ErrorEntry
{
    int code;
    const char* text;
};

// FreeType's own list of errors, expanded into a table: Debian's FreeType is
// built without FT_Error_String's texts.
#undef FTERRORS_H_
// Each error in the header becomes one row of value and text, so the table follows the installed
// FreeType.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST                                                                                              \
    {                                                                                                                  \
        0, nullptr                                                                                                     \
    }                                                                                                                  \
    }                                                                                                                  \
    ;
const ErrorEntry kErrors[] =
#include FT_ERRORS_H
} // namespace

std::string GlyphRenderer::ErrorText(FT_Error error)
{
    // The closing row has a null text, so the text is tested before a string is made from it.
    for (const ErrorEntry& entry : kErrors)
        if (entry.text != nullptr && entry.code == error)
            return entry.text;
    return "FreeType error " + std::to_string(error);
}

// Copies rows that may have padding or run upwards into a top-down array of exactly width * rows
// bytes. Empty or null input gives an empty array.
std::vector<unsigned char> GlyphRenderer::PackedRows(const unsigned char* buffer, int width, int rows, int pitch)
{
    std::vector<unsigned char> pixels;
    if (buffer == nullptr || width <= 0 || rows <= 0)
        return pixels;
    pixels.resize(static_cast<std::size_t>(width) * rows);
    for (int row = 0; row < rows; ++row)
    {
        // A negative pitch stores the rows bottom-up from the buffer's start.
        const long offset = pitch >= 0 ? static_cast<long>(row) * pitch : static_cast<long>(rows - 1 - row) * -pitch;
        // With 3 rows and a pitch of -4, row 0 is read from offset 8 and row 2 from offset 0.
        std::memcpy(&pixels[static_cast<std::size_t>(row) * width], buffer + offset, static_cast<std::size_t>(width));
    }
    return pixels;
}

Texture* GlyphRenderer::CoverageTexture(std::vector<unsigned char> pixels, int width, int rows)
{
    auto* texture = new Texture("");
    texture->width = width;
    texture->height = rows;
    texture->channels = 1;
    texture->filter = Texture::BILINEAR;
    texture->wrap = Texture::CLAMP;
    texture->pixels = std::move(pixels);
    // Upload comes last because the size, format and pixels are set by the lines above. The caller
    // owns the returned texture.
    texture->Upload();
    return texture;
}

GlyphRenderer::~GlyphRenderer()
{
    if (face != nullptr)
        FT_Done_Face(face);
}

FT_Error GlyphRenderer::Open(FT_Library library, const std::string& path)
{
    if (face != nullptr)
        FT_Done_Face(face);
    // Cleared before the early return, so the destructor cannot free the old face again.
    face = nullptr;
    if (library == nullptr)
        return FT_Err_Invalid_Library_Handle;
    return FT_New_Face(library, path.c_str(), 0, &face);
}

FT_Error GlyphRenderer::SetPixelHeight(unsigned pixels)
{
    // A width of 0 tells FreeType to use the same value as the height.
    return FT_Set_Pixel_Sizes(face, 0, pixels);
}

FT_Error GlyphRenderer::Render(char c, Rendered& out)
{
    // The cast keeps bytes above 127 positive where char is signed: -23 becomes 233, not a huge
    // character code.
    const FT_Error error = FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER);
    if (error)
        return error;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    // The slot is reused by the next load, so its pixels are copied now.
    out.texture = CoverageTexture(PackedRows(bitmap.buffer, width, rows, bitmap.pitch), width, rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = width;
    out.rows = rows;
    // Advances stay in FreeType's 1/64 pixel units: 640 means 10 pixels.
    out.advanceX = static_cast<int>(slot->advance.x);
    out.advanceY = static_cast<int>(slot->advance.y);
    return 0;
}

int GlyphRenderer::BoxWidth() const
{
    // For scalable fonts the box is in font units, which SetPixelHeight does not change.
    return static_cast<int>(face->bbox.xMax - face->bbox.xMin);
}

int GlyphRenderer::BoxHeight() const
{
    return static_cast<int>(face->bbox.yMax - face->bbox.yMin);
}

GlyphRenderer::TightUnpack::TightUnpack()
{
    // OpenGL's default of 4 would read a 5-byte row as 8 bytes and skew tightly packed pixels. The
    // destructor sets 4 again, not whatever value was there before.
    if (Renderer::glLoaded)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

GlyphRenderer::TightUnpack::~TightUnpack()
{
    if (Renderer::glLoaded)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace Halvern
