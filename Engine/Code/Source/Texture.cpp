#include "Texture.h"

#include "FilePath.h"
#include "Logger.h"

#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <stb/stb_image.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Halvern
{

namespace
{
GLint MinFilter(Texture::FilterMode mode)
{
    switch (mode)
    {
    case Texture::BILINEAR: return GL_LINEAR;
    case Texture::TRILINEAR: return GL_LINEAR_MIPMAP_NEAREST;
    default: return GL_NEAREST;
    }
}

bool UsesMipmaps(Texture::FilterMode mode)
{
    return mode == Texture::TRILINEAR;
}

GLint MagFilter(Texture::FilterMode mode)
{
    return mode == Texture::NONE ? GL_NEAREST : GL_LINEAR;
}

GLint WrapParameter(Texture::WrapMode mode)
{
    return mode == Texture::REPEAT ? GL_REPEAT : GL_CLAMP_TO_BORDER;
}
} // namespace

Texture::Texture() : width(1920), height(1080), channels(3), filter(NONE), wrap(CLAMP) {}

Texture::Texture(const std::string& path) : Resource(path) {}

Texture::~Texture()
{
    DeleteGL();
}

void Texture::DeleteGL()
{
    if (glTexture && Renderer::glLoaded)
    {
        glDeleteTextures(1, &glTexture);
        HV_CHECK_GL();
    }
    glTexture = 0;
}

void Texture::Load()
{
    LoadPixels(path);
    Upload();
}

void Texture::Bind()
{
    if (!Renderer::glLoaded)
        return;
    Restore();
    glBindTexture(GL_TEXTURE_2D, glTexture);
    HV_CHECK_GL();
}

namespace
{
// An image file's pixels as stb gives them, first row at the bottom; none
// when the file cannot be read or decoded.
struct Decoded
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
};

// Safe on any thread: the flip is set for the calling thread only.
Decoded Decode(const std::string& nativePath)
{
    stbi_set_flip_vertically_on_load_thread(1);
    Decoded result;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(nullptr, stbi_image_free);
    if (std::FILE* file = std::fopen(nativePath.c_str(), "rb"))
    {
        decoded.reset(stbi_load_from_file(file, &result.width, &result.height, &result.channels, 0));
        std::fclose(file);
    }
    if (decoded)
        result.pixels.assign(decoded.get(),
                             decoded.get() + static_cast<std::size_t>(result.width) * result.height * result.channels);
    return result;
}

// Logs and throws a picture's failure to load.
[[noreturn]] void FailToLoad(const std::string& imagePath)
{
    const std::string text = "Failed to load the texture: \"" + imagePath + "\"!";
    HV_LOG(Logger::ERROR, text);
    throw std::runtime_error(text);
}

// Decodes under way, by the path LoadPixels is given. Touched on the main
// thread only; the workers see nothing but their own path.
std::map<std::string, std::future<Decoded>>& DecodingAhead()
{
    static std::map<std::string, std::future<Decoded>> decoding;
    return decoding;
}
} // namespace

void Texture::DecodeAhead(const std::vector<std::string>& imagePaths)
{
    for (const std::string& path : imagePaths)
        if (!DecodingAhead().count(path))
            DecodingAhead().emplace(path, std::async(std::launch::async, Decode, NativePath(path)));
}

void Texture::DropDecodedAhead()
{
    // The futures' destructors wait for their threads.
    DecodingAhead().clear();
}

void Texture::LoadWhenDrawn()
{
    if (!Renderer::glLoaded || DecodingAhead().count(path))
    {
        Load();
        return;
    }
    int w = 0, h = 0, c = 0;
    bool read = false;
    if (std::FILE* file = std::fopen(NativePath(path).c_str(), "rb"))
    {
        read = stbi_info_from_file(file, &w, &h, &c) != 0;
        std::fclose(file);
    }
    if (!read)
        FailToLoad(path);
    // A channel count without a GL format fails here, as an upload would.
    const int loadedChannels = channels;
    channels = c;
    try
    {
        GetGLFormat();
    }
    catch (const std::exception&)
    {
        channels = loadedChannels;
        throw;
    }
    DeleteGL();
    pixels.clear();
    width = w;
    height = h;
    mipmapped = false;
    pixelsReleased = true;
    evicted = true;
}

void Texture::LoadPixels(const std::string& imagePath)
{
    Decoded decoded;
    const auto ahead = DecodingAhead().find(imagePath);
    if (ahead != DecodingAhead().end())
    {
        decoded = ahead->second.get();
        DecodingAhead().erase(ahead);
    }
    else
    {
        decoded = Decode(NativePath(imagePath));
    }
    if (decoded.pixels.empty())
        FailToLoad(imagePath);
    width = decoded.width;
    height = decoded.height;
    channels = decoded.channels;
    pixels = std::move(decoded.pixels);
    pixelsReleased = false;
    HV_LOG(Logger::INFO, "Created texture: (file dir : ", imagePath, ")");
}

GLenum Texture::GetGLFormat() const
{
    switch (channels)
    {
    case 1: return GL_RED;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default:
        HV_LOG(Logger::ERROR, "Failed to find the texture's type for \"", path, "\"!");
        throw std::runtime_error("[ERROR]: Texture failed to texture's type");
    }
}

void Texture::Upload()
{
    // Checked before any GL object exists, so a bad image leaves none behind.
    const GLenum format = GetGLFormat();
    if (!Renderer::glLoaded || (pixelsReleased && glTexture && pixels.empty()))
        return;
    pixelsReleased = false;
    DeleteGL();
    glGenTextures(1, &glTexture);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    HV_CHECK_GL();
    // Rows are packed: widths whose rows are not a multiple of four bytes come out straight.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels.empty() ? nullptr : pixels.data());
    mipmapped = false;
    HV_CHECK_GL();
    SetFilter(filter);
    SetWrap(wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    HV_CHECK_GL();
}

void Texture::ReleasePixels()
{
    if (!Renderer::glLoaded || !glTexture || pixels.empty())
        return;
    pixels.clear();
    pixels.shrink_to_fit();
    pixelsReleased = true;
}

void Texture::Evict()
{
    if (!Renderer::glLoaded || !pixelsReleased || !glTexture || path.empty())
        return;
    DeleteGL();
    mipmapped = false;
    evicted = true;
}

void Texture::Restore()
{
    if (!evicted)
        return;
    evicted = false;
    try
    {
        LoadPixels(path);
    }
    catch (const std::exception&)
    {
        return; // logged; drawn as a texture that failed to load
    }
    Upload();
    ReleasePixels();
}

void Texture::SetFilter(FilterMode mode)
{
    filter = mode;
    if (!Renderer::glLoaded || !glTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, glTexture);
    LimitLevels();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(mode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, MagFilter(mode));
    glBindTexture(GL_TEXTURE_2D, 0);
    HV_CHECK_GL();
}

void Texture::SetWrap(WrapMode mode)
{
    wrap = mode;
    if (!Renderer::glLoaded || !glTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapParameter(mode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapParameter(mode));
    glBindTexture(GL_TEXTURE_2D, 0);
    HV_CHECK_GL();
}

void Texture::ReleaseStorage()
{
    DeleteGL();
    mipmapped = false;
}

void Texture::Resize(int newWidth, int newHeight)
{
    pixels.clear();
    pixelsReleased = false;
    width = newWidth;
    height = newHeight;
    if (!Renderer::glLoaded)
        return;
    if (!glTexture)
    {
        Upload();
        return;
    }
    const GLenum format = GetGLFormat();
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    mipmapped = false;
    LimitLevels();
    glBindTexture(GL_TEXTURE_2D, 0);
    HV_CHECK_GL();
}

bool Texture::NeedsMipmaps() const
{
    return glTexture && !mipmapped && UsesMipmaps(filter);
}

void Texture::MakeMipmaps()
{
    if (!Renderer::glLoaded || !NeedsMipmaps())
        return;
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // The levels up to the maximum are made: lifted from 0 first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);
    mipmapped = true;
    HV_CHECK_GL();
}

void Texture::LimitLevels()
{
    // Making mipmaps costs more than the rest of start-up (the driver builds
    // a program for it), and a picture drawn one texel to a pixel or larger
    // never reads them: until a draw shrinks it, level 0 is the only level,
    // which samples exactly as a complete mipmapped texture does there.
    if (!mipmapped)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

} // namespace Halvern
