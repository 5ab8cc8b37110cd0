/*
 * Loads the game's own shaders and textures through the resource manager into a real OpenGL
 * context, then checks what the default shader draws. The first two tests list the asset folders,
 * so a new asset is covered without a change here, and they search the captured log for errors
 * that the returned objects do not show. Asset paths are relative, so the tests need a working
 * directory that contains Assets.
 */
#include "Capture.h"
#include "RenderGL.h"

#include <algorithm>
#include <filesystem>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Every file of that extension (by its last one, ".meta" included) under the folder, sorted.
std::vector<std::string> AssetFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    // Throws if the folder does not exist, which fails the test instead of yielding an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path().generic_string());
    // Directory order is unspecified; sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST_F(RenderGL, EveryGameShaderCompilesAndLinks)
{
    std::vector<std::string> paths = AssetFiles("Assets/Shaders", ".hvs");
    // Guards against a nearly empty folder, for which the loop below would pass without checking
    // much.
    ASSERT_GE(paths.size(), 5u);
    // The spaces name their post effects with doubled slashes.
    paths.insert(paths.end(),
                 {"Assets//Shaders//Chromatic.hvs", "Assets//Shaders//Vignette.hvs", "Assets//Shaders//Wavy.hvs"});
    // Has to start before the loads, since it collects what they log.
    LogCapture capture(1);
    for (const std::string& path : paths)
    {
        ShaderSource* loaded = ResourceManager::GetInstance()->Get<ShaderSource>(path);
        EXPECT_NE(loaded->program, 0u) << path;
        EXPECT_TRUE(glIsProgram(loaded->program)) << path;
    }
    const std::string log = capture.Text();
    EXPECT_EQ(log.find("OpenGL has the following errors"), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

TEST_F(RenderGL, EveryGameTextureSourceUploads)
{
    std::vector<std::string> paths = AssetFiles("Assets/Textures", ".hvt");
    const std::vector<std::string> companions = AssetFiles("Assets/Textures", ".meta");
    paths.insert(paths.end(), companions.begin(), companions.end());
    // Checked separately because the .hvt files alone would keep the joined list from being empty.
    ASSERT_FALSE(companions.empty());
    LogCapture capture(1);
    for (const std::string& path : paths)
    {
        TextureSource* source = ResourceManager::GetInstance()->Get<TextureSource>(path);
        // Fatal, because the next checks dereference diffuse.
        ASSERT_NE(source->diffuse, nullptr) << path;
        EXPECT_NE(source->diffuse->glTexture, 0u) << path;
        EXPECT_GT(source->diffuse->width, 0) << path;
    }
    EXPECT_EQ(capture.Text().find("OpenGL has the following errors"), std::string::npos) << capture.Text();
}

TEST_F(RenderGL, GameDefaultShaderMultipliesColourTextureAndTint)
{
    // Replaces the fixture's default shader and texture with the ones the game uses.
    Renderer::defaultShader = ResourceManager::GetInstance()->Get<ShaderSource>("Assets/Shaders/Default.hvs");
    Renderer::defaultTextureSource = ResourceManager::GetInstance()->Get<TextureSource>("Assets/Textures/White.hvt");
    Renderer::ResetFrameUniforms();

    // Vertex colour (1, 0.5, 1) times white times tint (1, 1, 0.5).
    std::vector<Vertex> corners = Renderer::quadMesh->vertices;
    for (Vertex& v : corners)
        v.color = glm::vec4(1.0f, 0.5f, 1.0f, 1.0f);
    // A mesh of its own, so the vertex colours of the shared quad stay white for the later draws.
    Mesh tinted(corners, Renderer::quadMesh->indices);
    Draw(&tinted, Renderer::FILL, PixelRect(8, 8, 16, 16), nullptr, glm::vec4(1.0f, 1.0f, 0.5f, 1.0f));
    // The quarter pixel puts the edges at 40.25 and 56.25, inside pixels 40 and 56 and not on the
    // border between two.
    Draw(Renderer::quadMesh, Renderer::OUTLINE, PixelRect(40.25f, 40.25f, 16, 16));
    Read();
    // Green is halved by the vertex colour and blue by the tint: 0.5 * 255 = 127.5, read as 128.
    EXPECT_TRUE(PixelIs(image, 16, 16, glm::u8vec4(255, 128, 128, 255)));
    EXPECT_TRUE(PixelIs(image, 30, 16, kBlack));
    for (auto [x, y] : {std::pair{40, 48}, {56, 48}, {48, 40}, {48, 56}})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << "every edge of the outline, " << x << ", " << y;

    // A sprite sheet's cell, then a full-image draw after the reset.
    Texture texture(kRenderFixtures + "Checker.png");
    texture.Load();
    texture.SetFilter(Texture::NONE);
    TextureSource checker(&texture);
    Renderer::defaultShader->Bind();
    // Leaves the shader on a single cell, as a sprite sheet would. Had the reset below not undone
    // it, that cell would fill the square and the two points read at the end could not differ.
    Renderer::defaultShader->SetUniform("frameSize", glm::vec2(0.5f, 0.5f));
    Renderer::defaultShader->SetUniform("frameOffset", glm::vec2(0.0f, 0.0f));
    Renderer::ResetFrameUniforms();
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(0, 0, 64, 64), &checker);
    Read();
    EXPECT_TRUE(PixelIs(image, 16, 48, glm::u8vec4(255, 0, 0, 255)));
    EXPECT_TRUE(PixelIs(image, 48, 16, kWhite));
}
