// The three functions the runtime leaves to its user, as a program would write them, recording what
// they were asked.

#include "SpineFixture.h"

#include <fstream>
#include <sstream>

namespace Halvern::Testing
{

// Only the address matters: every page gets it as its texture, and tests compare against it.
int pageTexture = 0;

SpineHooks& SpineHooks::Get()
{
    static SpineHooks hooks;
    return hooks;
}

} // namespace Halvern::Testing

using Halvern::Testing::SpineHooks;

// C linkage, so that the names match the ones the C runtime calls.
extern "C"
{

    void _spAtlasPage_createTexture(spAtlasPage* self, const char* path)
    {
        SpineHooks& hooks = SpineHooks::Get();
        // Runs before anything is recorded or set, so a throwing callback leaves the page without
        // a texture.
        if (hooks.onCreate)
            hooks.onCreate(self, path);
        hooks.created.push_back(path);
        self->rendererObject = &Halvern::Testing::pageTexture;
        // Left at zero, the page keeps the size read from the atlas.
        if (hooks.textureWidth > 0)
        {
            self->width = hooks.textureWidth;
            self->height = hooks.textureHeight;
        }
    }

    void _spAtlasPage_disposeTexture(spAtlasPage* self)
    {
        SpineHooks::Get().disposed.push_back(self->name);
    }

    char* _spUtil_readFile(const char* path, int* length)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return nullptr;
        std::stringstream text;
        text << file.rdbuf();
        std::string bytes = text.str();
        // Taken from the runtime's own allocator and not zero-terminated; the length tells where
        // the bytes end.
        char* buffer = static_cast<char*>(spUtil_malloc(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buffer);
        *length = static_cast<int>(bytes.size());
        ++SpineHooks::Get().filesRead;
        return buffer;
    }
}
