#pragma once

#include "EnumNames.h"
#include "GlyphSet.h"
#include "Resource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace Halvern
{

// Four TrueType files, one per style (a ".font" file names them), turned on
// demand into glyph sets of one style at one pixel size. Every set ever built
// is kept for the Font's life, so each (file, size) is rendered once a run.
class Font : public Resource
{
public:
    // Bits; 3 and 5 have no name and count as normal.
    enum FontType
    {
        FT_NORMAL = 1,
        FT_ITALIC = 2,
        FT_BOLD = 4,
        FT_ITALIC_BOLD = 6,
    };

    explicit Font(const std::string& path);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Nothing: sets are built when first asked for.
    void Load() override {}
    void Bind() override {}

    // The set list of a style: 0 normal, 1 italic, 2 bold, 3 bold italic.
    static int ListIndex(FontType style);
    const std::string& PathOf(FontType style) const;

    // A new set, in no list yet. Throws "Failed to create font face <path>.
    // (<error>)" when the style's file cannot be opened. Uploads textures while
    // GL is loaded; metrics are kept without it.
    GlyphSet* BuildGlyphSet(unsigned pixelSize, FontType style);
    // Inserts the set by pixel size (not in the list yet); its position.
    static std::size_t InsertGlyphSet(std::vector<GlyphSet*>& list, GlyphSet* set);

    // Owned, each sorted by pixel size: normal, italic, bold, bold italic.
    std::vector<GlyphSet*> glyphSets[4];
    std::string normalFontPath;
    std::string italicFontPath;
    std::string boldFontPath;
    std::string boldItalicFontPath;
    FT_Library library = nullptr;
};

template <>
struct EnumNames<Font::FontType>
{
    static constexpr const char* typeName = "enum Halvern::Font::FontType";
    static constexpr EnumName<Font::FontType> names[] = {HV_ENUM_NAME(Font, FT_NORMAL), HV_ENUM_NAME(Font, FT_ITALIC),
                                                         HV_ENUM_NAME(Font, FT_BOLD),
                                                         HV_ENUM_NAME(Font, FT_ITALIC_BOLD)};
};

} // namespace Halvern
