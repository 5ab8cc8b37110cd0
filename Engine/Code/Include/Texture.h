#pragma once

#include "EnumNames.h"
#include "Renderer.h"
#include "Resource.h"

#include <string>
#include <vector>

namespace Halvern
{

// One image in CPU memory and as an OpenGL 2D texture. Without OpenGL only
// the pixels, size and modes are kept.
class Texture : public Resource
{
public:
    enum FilterMode
    {
        NONE = 0,
        BILINEAR = 1,
        TRILINEAR = 2,
    };

    enum WrapMode
    {
        CLAMP = 0,
        REPEAT = 1,
    };

    // A render target: 1920 x 1080, 3 channels, nearest filtering, no pixels.
    Texture();
    // An image file (or glyph): nothing decoded yet, bilinear filtering.
    explicit Texture(const std::string& path);
    ~Texture() override;

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes the image at the resource path and uploads it.
    void Load() override;
    // Its file is always a picture, never JSON: the read runs no parser.
    bool FileIsJson() const override { return false; }
    void Bind() override;

    // While OpenGL is loaded, reads only the image's size and channel count:
    // it stays evicted until Restore, before its first draw, decodes and
    // uploads it. Throws as LoadPixels when the file is no picture. Without
    // OpenGL, or when its pixels are being decoded ahead, it loads as Load.
    void LoadWhenDrawn();
    // Decodes an image with its own channel count, first row at the bottom.
    // Throws "Failed to load the texture: "<path>"!" when it cannot.
    void LoadPixels(const std::string& imagePath);
    // Starts decoding these image files on worker threads (decoding only: no
    // GL, no logging); LoadPixels of one of them then takes its pixels from
    // there, or its failure, as if it decoded the file itself.
    static void DecodeAhead(const std::vector<std::string>& imagePaths);
    // Waits for the decodes no LoadPixels took and drops their pixels.
    static void DropDecodedAhead();
    // (Re)creates the GL texture from the pixels, or storage only when there
    // are none. Throws on a channel count other than 1, 3 or 4, GL or not.
    // Once the pixels are released the GL texture is kept as it is.
    void Upload();
    // Frees the CPU copy of the pixels once the GL texture holds them; while
    // OpenGL is not loaded they stay, for nothing else holds the picture.
    void ReleasePixels();
    // The pixels were released and live in the GL texture alone.
    bool PixelsReleased() const { return pixelsReleased; }
    // Gives the GL texture of an image file back while nothing shows it (its
    // pixels released already); Restore, before its next draw, decodes and
    // uploads it again as it was. Nothing otherwise.
    void Evict();
    void Restore();
    bool Evicted() const { return evicted; }
    GLenum GetGLFormat() const;
    void SetFilter(FilterMode mode);
    void SetWrap(WrapMode mode);
    // Gives a render target's GL storage back; the next Upload makes it again.
    void ReleaseStorage();
    // Drops the pixels and gives the texture new storage of that size (render
    // targets follow their view's size this way).
    void Resize(int newWidth, int newHeight);

    unsigned glTexture = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
    FilterMode filter = BILINEAR;
    WrapMode wrap = CLAMP;

    // A mipmapping filter whose levels are not made yet.
    bool NeedsMipmaps() const;
    // Makes them (the renderer asks before a draw that shrinks the texture).
    void MakeMipmaps();

private:
    void DeleteGL();
    void LimitLevels();

    // The GL texture has its mipmap levels; until then level 0 is its only one.
    bool mipmapped = false;
    bool pixelsReleased = false;
    bool evicted = false;
};

template <>
struct EnumNames<Texture::FilterMode>
{
    static constexpr const char* typeName = "enum Halvern::Texture::FilterMode";
    static constexpr EnumName<Texture::FilterMode> names[] = {
        HV_ENUM_NAME(Texture, NONE), HV_ENUM_NAME(Texture, BILINEAR), HV_ENUM_NAME(Texture, TRILINEAR)};
};

template <>
struct EnumNames<Texture::WrapMode>
{
    static constexpr const char* typeName = "enum Halvern::Texture::WrapMode";
    static constexpr EnumName<Texture::WrapMode> names[] = {HV_ENUM_NAME(Texture, CLAMP),
                                                            HV_ENUM_NAME(Texture, REPEAT)};
};

} // namespace Halvern
