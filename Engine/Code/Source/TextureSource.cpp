/*
 * Loads up to three images, whose paths are relative to the resource root, into textures that
 * share one filter and wrap mode. Load first drops whatever the source holds, then fills a slot
 * for each path that isn't empty. The ownsTextures flag decides whether dropped textures are
 * deleted or just forgotten.
 */
#include "TextureSource.h"

#include "ResourceManager.h"
#include "SerializeField.h"

#include <cstdint>
#include <imgui.h>
#include <memory>

namespace Halvern
{

TextureSource::TextureSource(Texture* texture) : diffuse(texture)
{
    if (texture)
        diffuseDir = texture->GetPath();
    RegisterFields();
}

TextureSource::TextureSource(const std::string& path) : Resource(path)
{
    RegisterFields();
}

TextureSource::~TextureSource()
{
    DeleteOwnedTextures();
}

void TextureSource::RegisterFields()
{
    AddField("diffuseDir", &diffuseDir);
    AddField("specularDir", &specularDir);
    AddField("normalDir", &normalDir);
    AddField("columns", &columns);
    AddField("rows", &rows);
    AddField("filter", &filter);
    AddField("wrap", &wrap);
}

void TextureSource::DeleteOwnedTextures()
{
    if (ownsTextures)
    {
        delete diffuse;
        delete specular;
        delete normal;
    }
    diffuse = nullptr;
    specular = nullptr;
    normal = nullptr;
}

void TextureSource::Load()
{
    // A wrapped texture is let go too: from here on the source owns what it holds.
    DeleteOwnedTextures();
    // Set before the loop, so that if a later image throws, the destructor still deletes the ones
    // already stored.
    ownsTextures = true;
    const std::string& root = ResourceManager::GetInstance()->GetRootFolder();
    const struct
    {
        const std::string& dir;
        Texture*& texture;
    } images[] = {{diffuseDir, diffuse}, {specularDir, specular}, {normalDir, normal}};
    for (const auto& image : images)
    {
        if (image.dir.empty())
            continue;
        // A texture that fails to load is gone before the exception leaves.
        auto texture = std::make_unique<Texture>(root + image.dir);
        if (deferring > 0)
            texture->LoadWhenDrawn();
        else
            texture->Load();
        // If LoadWhenDrawn put the upload off, there is no GL texture yet: these calls then just
        // store the modes, and the upload on first Bind applies them.
        texture->SetFilter(filter);
        texture->SetWrap(wrap);
        // The GPU holds the picture now (mipmaps are made there too).
        texture->ReleasePixels();
        image.texture = texture.release();
    }
}

void TextureSource::DrawEditor()
{
    SerializableObject::DrawEditor();
    if (!SerializeField::EditorActive() || !diffuse || !diffuse->glTexture)
        return;
    // The first pixel row is the bottom one, so the V coordinate runs from 1 at the top to 0.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(diffuse->glTexture)),
                 ImVec2(static_cast<float>(diffuse->width), static_cast<float>(diffuse->height)), ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f));
}

} // namespace Halvern
