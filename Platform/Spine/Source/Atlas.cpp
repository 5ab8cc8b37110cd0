/*
 * Builds an atlas from its text form: the pages, the regions packed in them and the regions'
 * texture coordinates. Both public create functions lead to CreateAtlas, which reads the whole
 * text first and makes the textures second, because the coordinates depend on the page sizes.
 * Errors found on the way are thrown as ReadError and end as a null result with a message kept per
 * thread. The caller gets a C structure whose pages and regions are linked through next, while the
 * AtlasImpl behind it owns the objects.
 */
#include "Internal.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

using namespace SpineLocal;

namespace
{

// CreateAtlas empties this at its start, so it is empty after a success. The pointer from
// spAtlas_getError should be read before the same thread creates another atlas.
thread_local std::string atlasError;

std::string_view Trim(std::string_view text)
{
    // The carriage return counts as a blank, so lines ending in \r\n read like those ending in \n.
    // The result is a view into the caller's text, not a copy.
    const char* blanks = " \t\r";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// Reads an atlas text; every failure names the file and the line.
class AtlasReader
{
public:
    AtlasReader(const std::string& file, AtlasImpl* atlas) : file(file), atlas(atlas) {}

    // The current page and region decide what a line means. With no page the line names one; with
    // a page, a line without a colon starts a region, and one with a colon is a key of the region
    // or, before the first region, of the page. A blank line ends both.
    void Read(std::string_view text)
    {
        AtlasPageImpl* page = nullptr;
        AtlasRegionImpl* region = nullptr;
        std::size_t position = 0;
        // The <= lets the loop see a last line that has no newline; position then becomes size + 1
        // and the loop ends. Empty text counts as one blank line and gives an atlas without pages.
        while (position <= text.size())
        {
            std::size_t end = text.find('\n', position);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = Trim(text.substr(position, end - position));
            position = end + 1;
            ++lineNumber;
            if (line.empty())
            {
                page = nullptr;
                region = nullptr;
                continue;
            }
            std::size_t colon = line.find(':');
            if (!page)
            {
                if (colon != std::string_view::npos)
                    Fail("a page image name was expected, not \"" + std::string(line) + "\"");
                page = NewPage(line);
                region = nullptr;
                continue;
            }
            if (colon == std::string_view::npos)
            {
                region = NewRegion(line, page);
                continue;
            }
            std::string_view key = Trim(line.substr(0, colon));
            std::string_view value = Trim(line.substr(colon + 1));
            if (region)
                RegionKey(region, key, value);
            else
                PageKey(page, key, value);
        }
        // Waits until the whole text is read, since a region's keys may come in any order. A width
        // or height still at -1 means that no size was given. Where the original size is missing,
        // the image counts as untrimmed and takes the packed size. The line number would point at
        // the end of the text here, so the message omits it.
        for (auto& r : atlas->regionList)
        {
            if (r->width < 0 || r->height < 0)
                Fail("region \"" + r->nameText + "\" has no size", false);
            if (r->originalWidth == 0 && r->originalHeight == 0)
            {
                r->originalWidth = r->width;
                r->originalHeight = r->height;
            }
        }
    }

    // Makes every page's texture, then the regions' texture coordinates from the page sizes.
    void MakeTextures(const std::string& dir)
    {
        for (auto& page : atlas->pageList)
        {
            std::string path = page->nameText;
            // Adds a slash where dir lacks one, so "ui" and "ui/" both lead to "ui/hero.png".
            if (!dir.empty())
                path = dir + (dir.back() == '/' || dir.back() == '\\' ? "" : "/") + path;
            _spAtlasPage_createTexture(page.get(), path.c_str());
            // Set once the hook has returned, so the destructor disposes the textures that were
            // made, including that of a page rejected just below.
            page->textured = true;
            // Tested after the hook, so a size filled in there counts too. The divisions below
            // rely on both values being above 0.
            if (page->width <= 0 || page->height <= 0)
                Fail("page \"" + page->nameText + "\" has no size", false);
        }
        for (auto& r : atlas->regionList)
        {
            float w = static_cast<float>(r->page->width), h = static_cast<float>(r->page->height);
            // A turned region takes up swapped sides on the page, while width and height stay
            // those of the upright image. One of 64 by 32 at (0, 0) on a page of 256 by 256 covers
            // 32 by 64, which gives u2 = 0.125 and v2 = 0.25.
            int across = r->rotate ? r->height : r->width;
            int down = r->rotate ? r->width : r->height;
            r->u = r->x / w;
            r->v = r->y / h;
            r->u2 = (r->x + across) / w;
            r->v2 = (r->y + down) / h;
        }
    }

private:
    [[noreturn]] void Fail(const std::string& what, bool withLine = true)
    {
        throw ReadError(file + (withLine ? ": line " + std::to_string(lineNumber) : std::string()) + ": " + what);
    }

    AtlasPageImpl* NewPage(std::string_view name)
    {
        auto page = std::make_unique<AtlasPageImpl>();
        // Clears the plain C part alone; the string in the derived type is a live object and must
        // not be overwritten.
        std::memset(static_cast<spAtlasPage*>(page.get()), 0, sizeof(spAtlasPage));
        page->nameText = name;
        // Points into the page's own string. The page sits on the heap behind a unique_ptr, so the
        // address holds while pageList grows.
        page->name = page->nameText.c_str();
        page->atlas = atlas;
        page->format = SP_ATLAS_RGBA8888;
        page->minFilter = page->magFilter = SP_ATLAS_NEAREST;
        page->uWrap = page->vWrap = SP_ATLAS_CLAMPTOEDGE;
        page->scale = 1.0f;
        // The link has to be made before the push, while back() is still the previous page.
        if (!atlas->pageList.empty())
            atlas->pageList.back()->next = page.get();
        atlas->pageList.push_back(std::move(page));
        atlas->pages = atlas->pageList.front().get();
        return atlas->pageList.back().get();
    }

    AtlasRegionImpl* NewRegion(std::string_view name, AtlasPageImpl* page)
    {
        auto region = std::make_unique<AtlasRegionImpl>();
        std::memset(static_cast<spAtlasRegion*>(region.get()), 0, sizeof(spAtlasRegion));
        region->nameText = name;
        region->name = region->nameText.c_str();
        region->page = page;
        // Stays -1 when the region has no "index" line.
        region->index = -1;
        region->width = region->height = -1; // until "size" or "bounds"
        if (!atlas->regionList.empty())
            atlas->regionList.back()->next = region.get();
        atlas->byName.emplace(region->nameText, region.get()); // the first of a name wins
        atlas->regionList.push_back(std::move(region));
        atlas->regions = atlas->regionList.front().get();
        return atlas->regionList.back().get();
    }

    // "a, b, ..." as exactly count integers.
    void Integers(std::string_view key, std::string_view value, int* out, int count)
    {
        // value is shortened item by item below, so the full text is kept for the message.
        const std::string whole(value);
        for (int k = 0; k < count; ++k)
        {
            std::size_t comma = value.find(',');
            std::string_view item = Trim(value.substr(0, comma));
            // from_chars stops at the first character that does not fit and reports overflow.
            // Comparing end with the item's end then rejects "12px".
            auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), out[k]);
            // The last test wants a comma after each number but the final one: with count 2, "2"
            // fails at the first number and "2, 4, 6" at the second.
            if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
                (k + 1 < count) == (comma == std::string_view::npos))
                Fail("\"" + std::string(key) + "\" needs " + std::to_string(count) + " whole numbers, not \"" + whole +
                     "\"");
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
    }

    // Keys not listed are passed over without an error, here and in RegionKey, whereas a listed
    // key with malformed numbers fails.
    void PageKey(AtlasPageImpl* page, std::string_view key, std::string_view value)
    {
        if (key == "size")
        {
            int size[2];
            Integers(key, value, size, 2);
            page->width = size[0];
            page->height = size[1];
        }
        else if (key == "format")
        {
            static const char* names[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                          "RGBA4444", "RGB888",    "RGBA8888"};
            // The table must keep the order of the enum, whose values are used from 1 up:
            // "RGBA8888" at index 6 becomes 7. A name outside the table leaves the unknown format
            // and is not an error.
            page->format = SP_ATLAS_UNKNOWN_FORMAT;
            for (int k = 0; k < 7; ++k)
                if (value == names[k])
                    page->format = static_cast<spAtlasFormat>(k + 1);
        }
        else if (key == "filter")
        {
            std::size_t comma = value.find(',');
            page->minFilter = Filter(Trim(value.substr(0, comma)));
            // A single name sets both filters.
            page->magFilter = comma == std::string_view::npos ? page->minFilter : Filter(Trim(value.substr(comma + 1)));
        }
        else if (key == "repeat")
        {
            page->uWrap = value == "x" || value == "xy" ? SP_ATLAS_REPEAT : SP_ATLAS_CLAMPTOEDGE;
            page->vWrap = value == "y" || value == "xy" ? SP_ATLAS_REPEAT : SP_ATLAS_CLAMPTOEDGE;
        }
        else if (key == "pma")
            page->pma = value == "true";
        else if (key == "scale")
        {
            char* end = nullptr;
            std::string text(value);
            // strtof needs a terminated string, hence the copy. It leaves end at the first
            // character it could not use, so any rest is an error. Empty text needs its own test,
            // because end is at the terminator there as well.
            page->scale = std::strtof(text.c_str(), &end);
            if (text.empty() || *end)
                Fail("\"scale\" needs a number, not \"" + text + "\"");
        }
    }

    static spAtlasFilter Filter(std::string_view name)
    {
        static const char* names[] = {"Nearest",
                                      "Linear",
                                      "MipMap",
                                      "MipMapNearestNearest",
                                      "MipMapLinearNearest",
                                      "MipMapNearestLinear",
                                      "MipMapLinearLinear"};
        // Position plus 1 is the enum value, as with the formats, so the order of the names
        // matters here too.
        for (int k = 0; k < 7; ++k)
            if (name == names[k])
                return static_cast<spAtlasFilter>(k + 1);
        return SP_ATLAS_UNKNOWN_FILTER;
    }

    void RegionKey(AtlasRegionImpl* region, std::string_view key, std::string_view value)
    {
        int v[4];
        if (key == "rotate")
        {
            // Words and numbers are both accepted, so "true" and "90" mean the same. Other angles
            // fail, because the coordinates are worked out for upright and quarter-turned regions
            // alone.
            if (value == "true")
                region->degrees = 90;
            else if (value == "false")
                region->degrees = 0;
            else
                Integers(key, value, &region->degrees, 1);
            if (region->degrees != 0 && region->degrees != 90)
                Fail("region \"" + region->nameText + "\": a turn of " + std::string(value) +
                     " degrees is not supported");
            region->rotate = region->degrees == 90;
        }
        else if (key == "xy")
        {
            Integers(key, value, v, 2);
            region->x = v[0];
            region->y = v[1];
        }
        else if (key == "size")
        {
            Integers(key, value, v, 2);
            region->width = v[0];
            region->height = v[1];
        }
        else if (key == "bounds")
        {
            // Equals "xy" and "size" in one line; if both forms appear, the later line wins.
            Integers(key, value, v, 4);
            region->x = v[0];
            region->y = v[1];
            region->width = v[2];
            region->height = v[3];
        }
        else if (key == "orig")
        {
            Integers(key, value, v, 2);
            region->originalWidth = v[0];
            region->originalHeight = v[1];
        }
        else if (key == "offset")
        {
            Integers(key, value, v, 2);
            region->offsetX = v[0];
            region->offsetY = v[1];
        }
        else if (key == "offsets")
        {
            // Equals "offset" followed by "orig" in one line.
            Integers(key, value, v, 4);
            region->offsetX = v[0];
            region->offsetY = v[1];
            region->originalWidth = v[2];
            region->originalHeight = v[3];
        }
        else if (key == "index")
            Integers(key, value, &region->index, 1);
        else if (key == "split")
        {
            Integers(key, value, region->splitValues, 4);
            // Points to the region's own array. Without this line splits stays null from the
            // memset, which tells the two cases apart; pads works the same way.
            region->splits = region->splitValues;
        }
        else if (key == "pad")
        {
            Integers(key, value, region->padValues, 4);
            region->pads = region->padValues;
        }
    }

    std::string file;
    AtlasImpl* atlas;
    int lineNumber = 0;
};

spAtlas* CreateAtlas(std::string_view text, const std::string& dir, void* rendererObject, const std::string& file)
{
    atlasError.clear();
    auto atlas = std::make_unique<AtlasImpl>();
    atlas->pages = nullptr;
    atlas->regions = nullptr;
    atlas->rendererObject = rendererObject;
    try
    {
        AtlasReader reader(file, atlas.get());
        reader.Read(text);
        // An exception from the texture hook leaves here too; the atlas frees the textures made so far.
        reader.MakeTextures(dir);
    }
    catch (const ReadError& error)
    {
        // The text is copied before the exception goes away. Returning then destroys the
        // unique_ptr, and the half-built atlas with it.
        atlasError = error.what();
        return nullptr;
    }
    // Ownership passes to the caller, who ends it with spAtlas_dispose.
    return atlas.release();
}

} // namespace

SpineLocal::AtlasImpl::~AtlasImpl()
{
    for (auto& page : pageList)
        if (page->textured)
        {
            // A destructor may run while an exception unwinds: a throwing hook must not end the program.
            try
            {
                _spAtlasPage_disposeTexture(page.get());
            }
            catch (...)
            {}
        }
}

extern "C"
{

void* spUtil_malloc(size_t size)
{
    // malloc may answer a size of 0 with null, which a caller would take for a failure.
    return std::malloc(size ? size : 1);
}

void spUtil_free(void* pointer)
{
    std::free(pointer);
}

spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject)
{
    if (!data || length < 0)
    {
        atlasError = "atlas: no text";
        return nullptr;
    }
    // The length marks the end, so data needs no terminator. A null dir becomes empty, and page
    // names are then used as paths unchanged.
    return CreateAtlas(std::string_view(data, static_cast<std::size_t>(length)), dir ? dir : "", rendererObject,
                       "atlas");
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject)
{
    if (!path)
    {
        atlasError = "atlas: no file name";
        return nullptr;
    }
    int length = 0;
    // The buffer is released with spUtil_free on each way out, so _spUtil_readFile has to allocate
    // it to match, as spUtil_malloc does.
    std::unique_ptr<char, void (*)(void*)> data(_spUtil_readFile(path, &length), spUtil_free);
    if (!data || length < 0)
    {
        atlasError = std::string(path) + ": the file cannot be read";
        return nullptr;
    }
    std::string file = path;
    // Page images are looked for beside the atlas: "ui/hero.atlas" gives the directory "ui", and a
    // bare file name gives an empty one.
    std::size_t slash = file.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
    return CreateAtlas(std::string_view(data.get(), static_cast<std::size_t>(length)), dir, rendererObject, file);
}

void spAtlas_dispose(spAtlas* self)
{
    // The cast is needed for the AtlasImpl destructor to run and dispose the textures. Null does
    // nothing.
    delete static_cast<AtlasImpl*>(self);
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    const auto& byName = static_cast<const AtlasImpl*>(self)->byName;
    auto found = byName.find(std::string_view(name));
    // The region still belongs to the atlas and is gone once that is disposed.
    return found == byName.end() ? nullptr : found->second;
}

const char* spAtlas_getError(void)
{
    return atlasError.c_str();
}
}
