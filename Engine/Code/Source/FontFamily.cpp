/*
 * Groups four font sources, one for each style, fetched by path from the resource manager and
 * handed out by style.
 */
#include "FontFamily.h"

#include "FontSource.h"
#include "Logger.h"
#include "ResourceManager.h"

#include <memory>

namespace Halvern
{

FontFamily* FontFamily::Create(const std::string& regular, const std::string& bold, const std::string& italic,
                               const std::string& boldItalic)
{
    auto family = std::make_unique<FontFamily>();
    ResourceManager* resources = ResourceManager::GetInstance();
    family->fonts[Regular] = resources->Get<FontSource>(regular);
    family->fonts[Bold] = resources->Get<FontSource>(bold);
    family->fonts[Italic] = resources->Get<FontSource>(italic);
    family->fonts[BoldItalic] = resources->Get<FontSource>(boldItalic);
    return family.release();
}

FontSource* FontFamily::GetFont(FontType type) const
{
    // at() throws for a type that has no slot. The warning below covers the other case, a slot
    // that holds null, and the caller then still gets the null.
    FontSource* source = fonts.at(type);
    if (source == nullptr)
    {
        const char* name = EnumValueName(type);
        HV_LOG(Logger::WARNING, "Getting font of type ", name != nullptr ? name : std::to_string(type).c_str(),
               " returned a nullptr.");
    }
    return source;
}

} // namespace Halvern
