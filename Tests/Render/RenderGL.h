#pragma once

#include "Mesh.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "ShaderSource.h"
#include "Texture.h"
#include "TextureSource.h"
#include "ViewportView.h"
#include "Window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Halvern::Testing
{

inline const std::string kRenderFixtures = "Tests/Render/Fixtures/";

// Pixels read back from a render target, row 0 at the bottom.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    glm::u8vec4 At(int x, int y) const;
    // Pixels whose colour is not the clear colour (black).
    int CountLit() const;
    // The same within the rectangle (inclusive, row 0 at the bottom).
    int CountLitIn(int x0, int y0, int x1, int y1) const;
    // The pixels in which the other image of the same size differs.
    int CountDiffering(const Image& other) const;
    // Writes it as a PNG, top row first; the path written to.
    std::string WritePng(const std::string& name) const;
};

// A window of the test's own with the fixture's default shader and white
// default texture source, drawing into an offscreen target of one world unit per
// pixel with the origin at its centre. A failing case leaves the last image
// it read as a PNG beside the test's temporary files.
class RenderGL : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A width x height RGB target (the renderer's kind of target), made current and cleared.
    void MakeTarget(int width, int height);
    // Reads the current target back.
    const Image& Read();
    // A world matrix for a quad covering x0 .. x0 + w, y0 .. y0 + h in target pixels
    // (from the bottom-left corner).
    glm::mat4 PixelRect(float x0, float y0, float w, float h) const;
    void Draw(Mesh* mesh, Renderer::RenderMode mode, const glm::mat4& world, TextureSource* source = nullptr,
              const glm::vec4& tint = glm::vec4(1.0f));
    // The target cleared, the source drawn on a size x size pixel square at (3, 5), read back.
    Image DrawnSquare(TextureSource* source, float size);

    Window window{"Quennary"};
    ShaderSource* shader = nullptr;
    std::unique_ptr<ViewportView> target;
    std::unique_ptr<Texture> targetTexture;
    Image image;
};

// Expects the pixel to be the colour, each channel within the tolerance.
testing::AssertionResult PixelIs(const Image& image, int x, int y, glm::u8vec4 colour, int tolerance = 2);

constexpr glm::u8vec4 kBlack(0, 0, 0, 255);
constexpr glm::u8vec4 kWhite(255, 255, 255, 255);

} // namespace Halvern::Testing
