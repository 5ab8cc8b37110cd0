#include "Capture.h"
#include "DataFiles.h"
#include "RenderGL.h"

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
GLint TextureParameter(const Texture& texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture.glTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// The colour a texel shows through the default shader: red alone for one channel.
glm::u8vec4 Texel(const Texture& texture, int x, int y)
{
    const unsigned char* p = &texture.pixels[(static_cast<std::size_t>(y) * texture.width + x) * texture.channels];
    switch (texture.channels)
    {
    case 1: return glm::u8vec4(p[0], 0, 0, 255);
    case 3: return glm::u8vec4(p[0], p[1], p[2], 255);
    default: return glm::u8vec4(p[0], p[1], p[2], p[3]);
    }
}
} // namespace

TEST_F(RenderGL, ImagesOfEveryChannelCountAndOddWidthComeOutStraight)
{
    // Rows of 3 and 9 bytes are not a multiple of four: only packed uploads keep them apart.
    for (const char* file : {"Rgb3x2.png", "Grey.png", "Checker.png"})
    {
        Texture texture(kRenderFixtures + file);
        texture.Load();
        ASSERT_NE(texture.glTexture, 0u) << file;
        texture.SetFilter(Texture::NONE);
        TextureSource source(&texture);

        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Draw(Renderer::quadMesh, Renderer::FILL,
             PixelRect(10, 10, static_cast<float>(texture.width), static_cast<float>(texture.height)), &source);
        const Image& read = Read();
        for (int y = 0; y < texture.height; ++y)
            for (int x = 0; x < texture.width; ++x)
                EXPECT_TRUE(PixelIs(read, 10 + x, 10 + y, Texel(texture, x, y))) << file << " texel " << x << ", " << y;
        EXPECT_EQ(read.CountLit(), texture.width * texture.height) << file;
    }
}

TEST_F(RenderGL, SourceModesReachOpenGLByName)
{
    const struct
    {
        const char* file;
        GLint minFilter, magFilter, wrap;
    } cases[] = {
        {"Checker.hvt", GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_BORDER},
        {"Bilinear.hvt", GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_BORDER},
        {"Checker.png.meta", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT},
    };
    LogCapture capture(1);
    for (const auto& c : cases)
    {
        TextureSource* source = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + c.file);
        for (Texture* texture : {source->diffuse, source->specular, source->normal})
        {
            if (!texture)
                continue;
            ASSERT_NE(texture->glTexture, 0u) << c.file;
            EXPECT_EQ(TextureParameter(*texture, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.file;
            EXPECT_EQ(TextureParameter(*texture, GL_TEXTURE_MAG_FILTER), c.magFilter) << c.file;
            EXPECT_EQ(TextureParameter(*texture, GL_TEXTURE_WRAP_S), c.wrap) << c.file;
            EXPECT_EQ(TextureParameter(*texture, GL_TEXTURE_WRAP_T), c.wrap) << c.file;
        }
    }
    EXPECT_EQ(capture.Text().find("OpenGL has the following errors"), std::string::npos) << capture.Text();
}

TEST_F(RenderGL, ClampShowsTheTransparentBorderAndRepeatTheImage)
{
    Texture texture(kRenderFixtures + "Checker.png");
    texture.Load();
    texture.SetFilter(Texture::NONE);
    TextureSource source(&texture);
    const glm::mat4 whole = PixelRect(0, 0, 64, 64);

    // Shifted by a whole image to the right, every sample falls outside it.
    shader->Bind();
    shader->SetUniform("frameOffset", glm::vec2(1.0f, 0.0f));
    Draw(Renderer::quadMesh, Renderer::FILL, whole, &source);
    EXPECT_EQ(Read().CountLit(), 0) << "transparent black border";

    texture.SetWrap(Texture::REPEAT);
    shader->Bind();
    shader->SetUniform("frameOffset", glm::vec2(1.0f, 0.0f));
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, whole, &source);
    Read();
    EXPECT_TRUE(PixelIs(image, 16, 48, glm::u8vec4(255, 0, 0, 255))) << "top-left cell";
    EXPECT_TRUE(PixelIs(image, 48, 16, kWhite)) << "bottom-right cell";
}

TEST_F(RenderGL, AnImageWithoutAFormatLeavesNoTexture)
{
    Texture texture(kRenderFixtures + "GreyAlpha.png");
    EXPECT_EQ(ThrownText([&] { texture.Load(); }), "[ERROR]: Texture failed to texture's type");
    EXPECT_EQ(texture.glTexture, 0u);
}

TEST_F(RenderGL, RenderTargetStorageFollowsItsSize)
{
    Texture texture;
    texture.Upload();
    ASSERT_NE(texture.glTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture.glTexture);
    GLint width = 0, height = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(format, GL_RGB);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A mipmapping filter gets its levels from the first draw that shrinks the
// texture; drawn larger it reads level 0 only, either way exactly as a
// texture whose levels were made up front.
TEST_F(RenderGL, MipmapsAreMadeByTheFirstDrawThatShrinksTheTexture)
{
    const auto make = [](bool upFront) {
        auto texture = std::make_unique<Texture>(kRenderFixtures + "Checker.png");
        texture->Load();
        texture->SetFilter(Texture::TRILINEAR);
        texture->SetWrap(Texture::REPEAT);
        if (upFront)
            texture->MakeMipmaps();
        return texture;
    };
    const std::unique_ptr<Texture> lazy = make(false), eager = make(true);
    EXPECT_TRUE(lazy->NeedsMipmaps());
    EXPECT_FALSE(eager->NeedsMipmaps());
    TextureSource lazySource(lazy.get()), eagerSource(eager.get());

    const auto drawn = [&](TextureSource& source, const glm::mat4& world) {
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Draw(Renderer::quadMesh, Renderer::FILL, world, &source);
        return Read().rgba;
    };
    const glm::mat4 large = PixelRect(3.0f, 5.0f, 50.0f, 41.0f);
    EXPECT_EQ(drawn(lazySource, large), drawn(eagerSource, large));
    EXPECT_TRUE(lazy->NeedsMipmaps()) << "magnified: no levels needed";

    const glm::mat4 small = PixelRect(10.0f, 10.0f, 1.0f, 1.0f);
    EXPECT_EQ(drawn(lazySource, small), drawn(eagerSource, small));
    EXPECT_FALSE(lazy->NeedsMipmaps()) << "shrunk: levels made";
}

// A picture a texture source loads lets its CPU copy go once the GPU holds
// it, and draws exactly as a texture that keeps its pixels: plain, shrunk
// (mipmaps made on the GPU) and after a second upload.
TEST_F(RenderGL, APictureWhosePixelsWentDrawsAsOneThatKeptThem)
{
    TextureSource* source = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Checker.png.meta");
    ASSERT_NE(source->diffuse->glTexture, 0u);
    EXPECT_TRUE(source->diffuse->pixels.empty());
    EXPECT_TRUE(source->diffuse->PixelsReleased());
    EXPECT_EQ(source->diffuse->width, 2);
    EXPECT_EQ(source->diffuse->channels, 4);

    Texture kept(kRenderFixtures + "Checker.png");
    kept.Load();
    ASSERT_FALSE(kept.pixels.empty());
    kept.SetFilter(source->filter);
    kept.SetWrap(source->wrap);
    TextureSource keeping(&kept);

    for (float size : {40.0f, 1.5f})
    {
        const Image released = DrawnSquare(source, size);
        EXPECT_EQ(DrawnSquare(&keeping, size).CountDiffering(released), 0) << "size " << size;
        EXPECT_GT(released.CountLit(), 0) << "size " << size;
    }
    const Image before = DrawnSquare(source, 40.0f);
    source->diffuse->Upload();
    EXPECT_EQ(DrawnSquare(source, 40.0f).CountDiffering(before), 0) << "a second upload keeps the picture";
}

// A picture loaded to be drawn later reads only its size: no GL texture until
// its first draw, which uploads it, and from then on it draws exactly as the
// same file loaded at once (the backslashed path is a second cache entry of it).
// A file that would fail to load fails the same way, before anything is kept.
TEST_F(RenderGL, APictureUploadedWhenFirstDrawnDrawsAsOneLoadedAtOnce)
{
    ResourceManager* resources = ResourceManager::GetInstance();
    TextureSource* later = nullptr;
    {
        const TextureSource::UploadWhenDrawn deferred;
        later = resources->Get<TextureSource>(kRenderFixtures + "Checker.png.meta");
        for (const auto& [file, error] :
             {std::pair<std::string, std::string>{"MissingImage.hvt", "Failed to load the texture: \"" +
                                                                          kRenderFixtures + "Missing.png\"!"},
              {"GreyAlpha.hvt", "[ERROR]: Texture failed to texture's type"}})
        {
            LogCapture capture(1);
            EXPECT_EQ(ThrownText([&] { resources->Get<TextureSource>(kRenderFixtures + file); }), error) << file;
            EXPECT_EQ(resources->Cached(kRenderFixtures + file), nullptr) << file;
        }
    }
    Texture* texture = later->diffuse;
    EXPECT_EQ(texture->glTexture, 0u);
    EXPECT_TRUE(texture->Evicted());
    EXPECT_TRUE(texture->pixels.empty());
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->channels, 4);
    TextureSource* atOnce = resources->Get<TextureSource>("Tests\\Render\\Fixtures\\Checker.png.meta");
    ASSERT_NE(atOnce, later);
    ASSERT_NE(atOnce->diffuse->glTexture, 0u);

    for (float size : {40.0f, 1.5f})
    {
        const Image drawn = DrawnSquare(later, size);
        EXPECT_NE(texture->glTexture, 0u) << "uploaded by the draw";
        EXPECT_FALSE(texture->Evicted());
        EXPECT_GT(drawn.CountLit(), 0) << "size " << size;
        EXPECT_EQ(DrawnSquare(atOnce, size).CountDiffering(drawn), 0) << "size " << size;
    }
}
