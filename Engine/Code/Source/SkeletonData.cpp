/*
 * Builds the Spine data for one skeleton in a chain, atlas first, then skeleton data parsed
 * against that atlas, then animation state data made from the skeleton. A failure at a later step
 * frees what the earlier ones built before it is reported. The C functions at the end are hooks
 * the runtime calls back during that loading and when an atlas is disposed, so page images and
 * file reads go through the engine.
 */
#include "SkeletonData.h"

#include "FilePath.h"
#include "Logger.h"
#include "ResourceManager.h"
#include "Texture.h"
#include "TextureSource.h"

#include "spine/extension.h"

#include <stdexcept>
#include <string>

namespace Halvern
{

SkeletonData::SkeletonData(const std::string& path) : Resource(path)
{
    AddField("atlasPath", &atlasPath);
    AddField("skeletonPath", &skeletonPath);
}

SkeletonData::~SkeletonData()
{
    Release();
}

void SkeletonData::Load()
{
    HV_LOG(Logger::INFO, "Attempting to load an atlas ", Logger::Quoted(atlasPath), ".");
    // A page image that cannot be opened throws out of the texture hook; the
    // runtime frees its half-built atlas and lets the exception pass.
    atlas = spAtlas_createFromFile(atlasPath.c_str(), nullptr);
    if (atlas == nullptr)
        HV_FAIL_AS("Failed to find the atlas for " + Logger::Quoted(atlasPath) + ".",
                   "Failed to load the atlas for Spine file.");

    HV_LOG(Logger::INFO, "Attempting to load the json from the atlas ", Logger::Quoted(atlasPath), ".");
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    if (reader == nullptr)
    {
        Release();
        HV_FAIL_AS("Failed to load the json file for" + Logger::Quoted(skeletonPath),
                   "Failed to load the JSON file for a Spine file");
    }

    HV_LOG(Logger::INFO, "Attemping to read the skeleton from the skeleton file ", Logger::Quoted(skeletonPath), ".");
    // Must be set before the read, since the reader applies the scale to positions and lengths
    // while parsing.
    reader->scale = kScale;
    skeletonData = spSkeletonJson_readSkeletonDataFile(reader, skeletonPath.c_str());
    if (skeletonData == nullptr)
    {
        // Copied into a string of its own because the reader owns the error text and is disposed
        // next.
        const std::string message =
            "Failed to load from the skeleton: " + std::string(reader->error != nullptr ? reader->error : "");
        spSkeletonJson_dispose(reader);
        Release();
        HV_FAIL_AS(message, message);
    }
    if (reader->warning != nullptr)
        HV_LOG(Logger::WARNING, reader->warning);

    HV_LOG(Logger::INFO, "Attemping to read the animation state from the skeleton file ", Logger::Quoted(skeletonPath),
           ".");
    stateData = spAnimationStateData_create(skeletonData);
    // Disposed ahead of the null check so that success and failure both free the reader; the
    // skeleton data outlives it.
    spSkeletonJson_dispose(reader);
    if (stateData == nullptr)
    {
        Release();
        HV_FAIL_AS("Failed to create the animation state.", "Failed to create the animation state.");
    }
}

void SkeletonData::Unload()
{
    Release();
}

void SkeletonData::Release()
{
    // Goes in reverse order of creation: the state data points to the skeleton data, whose
    // attachments point to atlas regions.
    if (stateData != nullptr)
        spAnimationStateData_dispose(stateData);
    if (skeletonData != nullptr)
        spSkeletonData_dispose(skeletonData);
    if (atlas != nullptr)
        spAtlas_dispose(atlas);
    // Nulling the pointers makes a repeated call harmless, as when the destructor runs after
    // Unload or after a failed Load.
    stateData = nullptr;
    skeletonData = nullptr;
    atlas = nullptr;
}

void SkeletonData::DrawEditor()
{
    SerializableObject::DrawEditor();
}

} // namespace Halvern

// What the runtime leaves to its user: page textures are the ResourceManager's
// textures, each wrapped in a texture source of the page's own; files are read
// whole, backslashed paths included.
extern "C"
{

    void _spAtlasPage_createTexture(spAtlasPage* self, const char* path)
    {
        using namespace Halvern;
        Texture* texture = ResourceManager::GetInstance()->Get<Texture>(path);
        if (texture == nullptr)
            return;
        // Owned by the page and deleted in the dispose hook below.
        self->rendererObject = new TextureSource(texture);
        self->width = texture->width;
        self->height = texture->height;
    }

    void _spAtlasPage_disposeTexture(spAtlasPage* self)
    {
        // The texture itself stays with the ResourceManager.
        delete static_cast<Halvern::TextureSource*>(self->rendererObject);
        self->rendererObject = nullptr;
    }

    char* _spUtil_readFile(const char* path, int* length)
    {
        std::string bytes;
        if (!Halvern::ReadWholeFile(path, bytes))
            return nullptr;
        // Allocated through the runtime's allocator because the runtime frees the buffer itself. A
        // 10-byte file takes 11 bytes and reports a length of 10; an empty file gives a lone
        // terminator and length 0, not a null result.
        char* buffer = static_cast<char*>(spUtil_malloc(bytes.size() + 1));
        if (buffer == nullptr)
            return nullptr;
        bytes.copy(buffer, bytes.size());
        // std::string::copy adds no terminator, and the JSON parser reads the text as a C string.
        buffer[bytes.size()] = '\0';
        *length = static_cast<int>(bytes.size());
        return buffer;
    }
}
