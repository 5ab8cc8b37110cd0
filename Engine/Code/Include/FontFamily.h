#pragma once

#include "EnumNames.h"

#include <string>
#include <unordered_map>

namespace Halvern
{

class FontSource;

// The faces of a family; values without a name (valid, as the type is fixed) count as Regular.
enum FontType : int
{
    Regular = 0,
    Italic = 1,
    Bold = 2,
    BoldItalic = 3,
};

template <>
struct EnumNames<FontType>
{
    static constexpr const char* typeName = "enum Halvern::FontType";
    static constexpr EnumName<FontType> names[] = {HV_ENUM_NAME(FontType, Regular), HV_ENUM_NAME(FontType, Italic),
                                                   HV_ENUM_NAME(FontType, Bold), HV_ENUM_NAME(FontType, BoldItalic)};
};

// Four font sources by type. The sources belong to the ResourceManager.
class FontFamily
{
public:
    // Fetches the four files through the ResourceManager, in the order regular,
    // bold, italic, bold italic; throws what the manager throws.
    static FontFamily* Create(const std::string& regular, const std::string& bold, const std::string& italic,
                              const std::string& boldItalic);

    // The stored source; a type not stored throws std::out_of_range, a stored
    // null warns and gives null.
    FontSource* GetFont(FontType type) const;

    std::unordered_map<FontType, FontSource*> fonts;
};

} // namespace Halvern
