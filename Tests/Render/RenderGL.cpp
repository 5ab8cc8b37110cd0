/*
 * Gives render tests an offscreen target to draw into and ways to check the pixels. SetUp opens a
 * window for its GL context, sets the default shader and texture, and makes a 64 x 64 target; a
 * test then draws and calls Read, which copies the target into the shared image. The Image methods
 * and PixelIs work on such a copy, so they show nothing drawn after the Read that filled it.
 */
#include "RenderGL.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

namespace Halvern::Testing
{

glm::u8vec4 Image::At(int x, int y) const
{
    // Rows are packed without padding, four bytes a pixel: in an image 64 wide, (3, 5) starts at
    // byte (5 * 64 + 3) * 4 = 1292. The caller must keep both coordinates inside the image.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return glm::u8vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

int Image::CountLit() const
{
    return CountLitIn(0, 0, width - 1, height - 1);
}

int Image::CountDiffering(const Image& other) const
{
    int count = 0;
    // Compares all four bytes, so a difference in alpha alone counts, unlike in CountLitIn. Pixels
    // beyond the end of the shorter buffer are not compared.
    for (std::size_t i = 0; i + 3 < rgba.size() && i + 3 < other.rgba.size(); i += 4)
        count += !std::equal(rgba.begin() + i, rgba.begin() + i + 4, other.rgba.begin() + i);
    return count;
}

int Image::CountLitIn(int x0, int y0, int x1, int y1) const
{
    int lit = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (glm::u8vec3(At(x, y)) != glm::u8vec3(0))
                ++lit;
    return lit;
}

std::string Image::WritePng(const std::string& name) const
{
    const std::string path = testing::TempDir() + name + ".png";
    // GL rows run bottom to top, PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    return path;
}

testing::AssertionResult PixelIs(const Image& image, int x, int y, glm::u8vec4 colour, int tolerance)
{
    const glm::u8vec4 actual = image.At(x, y);
    // The tolerance is inclusive and applies to alpha too: 128 with a tolerance of 2 accepts 126
    // to 130.
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(actual[i]) - int(colour[i])) > tolerance)
            return testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << int(actual.r) << ", " << int(actual.g) << ", "
                   << int(actual.b) << ", " << int(actual.a) << "), expected (" << int(colour.r) << ", "
                   << int(colour.g) << ", " << int(colour.b) << ", " << int(colour.a) << ")";
    return testing::AssertionSuccess();
}

void RenderGL::SetUp()
{
    window.decorated = true; // a plain 1280 x 720 window; the drawing goes offscreen anyway
    window.Init();
    ASSERT_TRUE(Renderer::glLoaded);
    shader = ResourceManager::GetInstance()->Get<ShaderSource>(kRenderFixtures + "Default.hvs");
    ASSERT_NE(shader->program, 0u);

    // Repeating, as the game's own: with a border, nearest sampling at u = 1 or
    // v = 1 (where outlines run along a quad's right and top edges) reads transparent black.
    Renderer::defaultTextureSource = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "White.hvt");
    ASSERT_EQ(Renderer::defaultTextureSource->wrap, Texture::REPEAT);
    Renderer::defaultShader = shader;
    Renderer::ResetFrameUniforms();
    MakeTarget(64, 64);
}

void RenderGL::TearDown()
{
    // This runs even when an assertion stopped SetUp; the width is still 0 until the first Read,
    // so no empty picture is written.
    if (HasFailure() && image.width > 0)
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = image.WritePng(std::string(info->test_suite_name()) + "." + info->name());
        std::printf("The last image read is in %s\n", path.c_str());
    }
    // The view goes before the texture attached to it, and the window goes last because releasing
    // GL objects needs its context.
    target.reset();
    targetTexture.reset();
    ResourceManager::GetInstance()->Shutdown();
    window.Shutdown();
}

void RenderGL::MakeTarget(int width, int height)
{
    // On a second call the old view must go first, as the next line destroys the texture it was
    // attached to.
    target.reset();
    targetTexture = std::make_unique<Texture>();
    targetTexture->width = width;
    targetTexture->height = height;
    targetTexture->Upload();
    target = std::make_unique<ViewportView>(static_cast<float>(width), static_cast<float>(height),
                                            static_cast<float>(width) / static_cast<float>(height));
    // Half the size in pixels becomes 1 after the inverse: for a width of 64 the factor is 1/32,
    // so x = 32, the right edge, maps to 1.
    glm::mat4 scale(1.0f);
    scale[0][0] = width / 2.0f;
    scale[1][1] = height / 2.0f;
    target->baseMatrix = glm::inverse(scale);
    target->AttachTexture(0, targetTexture.get());
    Renderer::SetView(target.get());
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The reference is to the member that the next Read overwrites; copy it to compare two pictures.
const Image& RenderGL::Read()
{
    image.width = target->pixelWidth;
    image.height = target->pixelHeight;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    HV_CHECK_GL();
    return image;
}

glm::mat4 RenderGL::PixelRect(float x0, float y0, float w, float h) const
{
    // Moves from a bottom-left corner to a centre origin: on a 64 x 64 target, PixelRect(3, 5, 10,
    // 10) is centred at (-24, -22). The mesh must have sides of 1 around its own origin for the
    // scale to give w x h.
    const float cx = x0 + w / 2.0f - target->width / 2.0f;
    const float cy = y0 + h / 2.0f - target->height / 2.0f;
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(cx, cy, 0.0f)), glm::vec3(w, h, 1.0f));
}

void RenderGL::Draw(Mesh* mesh, Renderer::RenderMode mode, const glm::mat4& world, TextureSource* source,
                    const glm::vec4& tint)
{
    Renderer::DrawMesh(mesh, mode, world, source, nullptr, tint, Renderer::BIND_SHADER | Renderer::BIND_TEXTURE);
}

Image RenderGL::DrawnSquare(TextureSource* source, float size)
{
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(3, 5, size, size), source);
    return Read();
}

} // namespace Halvern::Testing
