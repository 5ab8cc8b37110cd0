#pragma once

#include "Resource.h"
#include "Texture.h"

#include <string>

namespace Halvern
{

// What drawing code refers to: the images named by a texture-source file
// (".hvt", or an image's ".meta" companion), its frame grid and its sampling
// modes; or an existing texture wrapped without owning it.
class TextureSource : public Resource
{
public:
    // Wraps a texture that stays its creator's (render targets, glyphs, atlas pages).
    explicit TextureSource(Texture* texture);
    // A texture-source file; nothing is loaded until Load.
    explicit TextureSource(const std::string& path);
    ~TextureSource() override;

    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    // Replaces the textures it made with new ones for the named images.
    void Load() override;

    // While one lives, the sources loaded read their pictures' sizes only and
    // upload them when first drawn (see Texture::LoadWhenDrawn): prototypes
    // name many pictures that no object on screen may ever show.
    struct UploadWhenDrawn
    {
        UploadWhenDrawn() { ++deferring; }
        ~UploadWhenDrawn() { --deferring; }
        UploadWhenDrawn(const UploadWhenDrawn&) = delete;
        UploadWhenDrawn& operator=(const UploadWhenDrawn&) = delete;
    };
    void Bind() override {}
    void DrawEditor() override;

    unsigned rows = 1;
    unsigned columns = 1;
    bool ownsTextures = false;
    std::string diffuseDir;
    std::string specularDir;
    std::string normalDir;
    Texture* diffuse = nullptr;
    Texture* specular = nullptr;
    Texture* normal = nullptr;
    Texture::FilterMode filter = Texture::NONE;
    Texture::WrapMode wrap = Texture::CLAMP;

private:
    static inline int deferring = 0;
    void RegisterFields();
    void DeleteOwnedTextures();
};

} // namespace Halvern
