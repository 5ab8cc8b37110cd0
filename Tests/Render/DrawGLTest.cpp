#include "Capture.h"
#include "RenderGL.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
const glm::u8vec4 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

GLint CurrentProgram()
{
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

glm::vec2 UniformVec2(const ShaderSource& shader, const char* name)
{
    glm::vec2 value(-1.0f);
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name), glm::value_ptr(value));
    return value;
}
} // namespace

TEST_F(RenderGL, ANullMeshOnlyWarns)
{
    LogCapture capture(1);
    Renderer::DrawMesh(nullptr, Renderer::FILL, PixelRect(0, 0, 64, 64), nullptr, nullptr, glm::vec4(1.0f), 3);
    EXPECT_NE(capture.Text().find("Attempted to draw a non-existent mesh."), std::string::npos);
    EXPECT_EQ(Read().CountLit(), 0);
}

TEST_F(RenderGL, MissingDefaultsAreReportedOnceAndDrawNothing)
{
    const struct
    {
        bool noShader;
        std::string error;
    } cases[] = {
        {true, "Attempted to draw a mesh without a shader and without a default shader."},
        {false, "Attempted to draw a mesh without a texture source and without a default texture source."},
    };
    for (const auto& c : cases)
    {
        ShaderSource* keptShader = Renderer::defaultShader;
        TextureSource* keptSource = Renderer::defaultTextureSource;
        if (c.noShader)
            Renderer::defaultShader = nullptr;
        else
            Renderer::defaultTextureSource = nullptr;
        LogCapture capture(1);
        for (int frame = 0; frame < 3; ++frame)
            Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(0, 0, 64, 64));
        const std::string log = capture.Text();
        const std::size_t first = log.find(c.error);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(c.error, first + 1), std::string::npos) << "once, not every frame";
        EXPECT_EQ(Read().CountLit(), 0);
        Renderer::defaultShader = keptShader;
        Renderer::defaultTextureSource = keptSource;
    }
}

TEST_F(RenderGL, FlagsBindAndReleaseTheShaderAndBindTheTexture)
{
    Texture texture(kRenderFixtures + "Checker.png");
    texture.Load();
    TextureSource source(&texture);
    const glm::mat4 whole = PixelRect(0, 0, 64, 64);

    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, whole, &source, nullptr, glm::vec4(1.0f), 3);
    EXPECT_EQ(CurrentProgram(), 0) << "released after the draw";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.glTexture);

    // Without bit 0 the caller's program stays current; without bit 1 no texture is bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shader->Bind();
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, whole, &source, nullptr, glm::vec4(1.0f), 0);
    EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), shader->program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(Read().CountLit(), 0) << "texture 0 samples black";
    glUseProgram(0);
}

TEST_F(RenderGL, CoordinatesFollowLetterboxBaseAndCamera)
{
    // A space's view: ten world units across at 16:9, letterboxed in a wider target.
    Texture texture;
    texture.width = 200;
    texture.height = 90;
    texture.Upload();
    ViewportView view(200.0f, 90.0f, 16.0f / 9.0f);
    view.fixedAspect = true;
    view.UpdateLetterbox();
    glm::mat4 scale(1.0f);
    scale[0][0] = 5.0f;
    scale[1][1] = 5.0f / view.aspectRatio;
    view.baseMatrix = glm::inverse(scale);
    view.AttachTexture(0, &texture);
    target.reset();
    const auto draw = [&](glm::vec2 at) {
        Renderer::SetView(&view);
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f)),
                           nullptr, nullptr, glm::vec4(1.0f), 3);
        image.width = 200;
        image.height = 90;
        image.rgba.assign(200 * 90 * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
        glReadPixels(0, 0, 200, 90, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        return image.CountLit();
    };

    // One world unit is 16 pixels; the drawn area is 160 pixels wide in the middle of 200.
    EXPECT_EQ(draw({5.0f, 0.0f}), 16 * 16);
    EXPECT_TRUE(PixelIs(image, 172, 45, kWhite)) << "on the right edge of the drawn area";
    EXPECT_TRUE(PixelIs(image, 187, 45, kWhite));
    EXPECT_TRUE(PixelIs(image, 189, 45, kBlack));

    view.cameraPosition = glm::vec2(1.0f, 0.0f);
    view.UpdateViewMatrix();
    draw({1.0f, 0.0f});
    EXPECT_TRUE(PixelIs(image, 100, 45, kWhite)) << "the camera centres what it looks at";
    EXPECT_TRUE(PixelIs(image, 92, 45, kWhite));
    EXPECT_TRUE(PixelIs(image, 90, 45, kBlack));

    view.cameraPosition = glm::vec2(0.0f);
    view.cameraZoom = 2.0f;
    view.UpdateViewMatrix();
    EXPECT_EQ(draw({1.0f, 0.0f}), 32 * 32) << "zoom 2 doubles the size";
    EXPECT_TRUE(PixelIs(image, 132, 45, kWhite));
    EXPECT_TRUE(PixelIs(image, 115, 45, kBlack));
}

TEST_F(RenderGL, ResetFrameUniformsUndoesASpriteSheetCell)
{
    Texture texture(kRenderFixtures + "Checker.png");
    texture.Load();
    texture.SetFilter(Texture::NONE);
    TextureSource source(&texture);
    const glm::mat4 whole = PixelRect(0, 0, 64, 64);

    // As a sprite sheet's draw leaves the default shader: the top-right cell only.
    shader->Bind();
    shader->SetUniform("frameSize", glm::vec2(0.5f, 0.5f));
    shader->SetUniform("frameOffset", glm::vec2(0.5f, 0.5f));
    Draw(Renderer::quadMesh, Renderer::FILL, whole, &source);
    Read();
    for (auto [x, y] : {std::pair{5, 5}, {60, 60}, {5, 60}, {60, 5}})
        EXPECT_TRUE(PixelIs(image, x, y, kGreen));

    // From another current program: it sets the default shader's uniforms and leaves that program current.
    ShaderSource* other = ResourceManager::GetInstance()->Get<ShaderSource>(kRenderFixtures + "Uniforms.hvs");
    other->Bind();
    Renderer::ResetFrameUniforms();
    EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), other->program);
    EXPECT_EQ(UniformVec2(*shader, "frameSize"), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(UniformVec2(*shader, "frameOffset"), glm::vec2(0.0f, 0.0f));
    glUseProgram(0);

    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, whole, &source);
    Read();
    EXPECT_TRUE(PixelIs(image, 16, 48, kRed));
    EXPECT_TRUE(PixelIs(image, 48, 48, kGreen));
    EXPECT_TRUE(PixelIs(image, 16, 16, kBlue));
    EXPECT_TRUE(PixelIs(image, 48, 16, kWhite));

    // Debug lines are no sprite's either.
    shader->Bind();
    shader->SetUniform("frameOffset", glm::vec2(0.5f, 0.5f));
    glUseProgram(0);
    Renderer::DrawLine(glm::vec3(-5.0f, 0.5f, 0.0f), glm::vec3(5.0f, 0.5f, 0.0f), 1.0f, glm::vec4(1.0f), 3);
    EXPECT_EQ(UniformVec2(*shader, "frameOffset"), glm::vec2(0.0f, 0.0f));
}

TEST_F(RenderGL, DrawsIntoTheWindowsOwnScreenView)
{
    Renderer::SetView(&window.screenView);
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One world unit per framebuffer pixel, the origin in the middle.
    const glm::mat4 world =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-100.0f, 50.0f, 0.0f)), glm::vec3(20.0f, 10.0f, 1.0f));
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, nullptr, nullptr, glm::vec4(0, 0, 1, 1), 3);
    const int cx = window.framebufferWidth / 2 - 100, cy = window.framebufferHeight / 2 + 50;
    image.width = 40;
    image.height = 40;
    image.rgba.assign(40 * 40 * 4, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(cx - 20, cy - 20, 40, 40, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    EXPECT_TRUE(PixelIs(image, 20, 20, kBlue));
    EXPECT_TRUE(PixelIs(image, 11, 16, kBlue));
    const glm::u8vec4 cleared(0, 0, 0, 0); // the screen view's clear colour
    EXPECT_TRUE(PixelIs(image, 8, 20, cleared));
    EXPECT_TRUE(PixelIs(image, 20, 26, cleared));
    EXPECT_EQ(image.CountLit(), 200);
}

// Queued draws leave the default program as one draw at a time would: a
// draw that takes the program's own sprite-sheet cell after queued cells gets
// the last of them, and the program holds it afterwards. Invisible draws are
// skipped whole.
TEST_F(RenderGL, BatchedDrawsLeaveTheDefaultProgramAsOneDrawAtATime)
{
    ShaderSource* stock = ResourceManager::GetInstance()->Get<ShaderSource>(ShaderSource::kDefaultPath);
    Renderer::defaultShader = stock;
    TextureSource* sheet = ResourceManager::GetInstance()->Get<TextureSource>(kRenderFixtures + "Sheet4x2.hvt");
    Renderer::ResetFrameUniforms();
    std::vector<unsigned char> pictures[2];
    glm::vec2 offsets[2];
    for (int batched = 0; batched < 2; ++batched)
    {
        Renderer::batching = batched == 1;
        Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Renderer::BeginBatch();
        for (int i = 0; i < 3; ++i)
        {
            const Renderer::FrameCell cell{glm::vec2(0.25f, 0.5f), glm::vec2(0.25f * i, 0.5f)};
            Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, PixelRect(4.0f + 16.0f * i, 40.0f, 14.0f, 14.0f),
                               sheet, nullptr, glm::vec4(1.0f), Renderer::BIND_ALL, cell);
        }
        // Fully transparent: nothing of it may show, nor hide what follows.
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, PixelRect(0.0f, 0.0f, 64.0f, 30.0f), sheet, nullptr,
                           glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), Renderer::BIND_ALL);
        glm::mat4 behind = PixelRect(8.0f, 8.0f, 20.0f, 20.0f);
        behind[3][2] = 1.0f;
        Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, behind, sheet, nullptr, glm::vec4(1.0f),
                           Renderer::BIND_ALL);
        Renderer::EndBatch();
        pictures[batched] = Read().rgba;
        offsets[batched] = UniformVec2(*stock, "frameOffset");
    }
    Renderer::batching = true;
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(offsets[0], glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(offsets[1], offsets[0]);
    EXPECT_TRUE(PixelIs(image, 18, 18, kBlue)) << "the last cell, frame 2";
    EXPECT_TRUE(PixelIs(image, 44, 46, kBlue));
}

// Batched draws of a mesh go as copies of it: after the mesh is rewritten
// (other vertices, no indices, then more copies than before) the copies
// follow it, as one draw at a time does.
TEST_F(RenderGL, BatchedCopiesFollowTheirMeshThroughItsRewrites)
{
    const glm::vec4 white(1.0f);
    const std::vector<Vertex> square = {{white, {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f}},
                                        {white, {0.5f, -0.5f, 0.0f}, {1.0f, 0.0f}},
                                        {white, {-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f}},
                                        {white, {-0.5f, 0.5f, 0.0f}, {0.0f, 1.0f}}};
    const std::vector<Vertex> triangle = {square[0], square[1], square[2]};
    Mesh mesh(square, {0, 1, 2, 2, 3, 0});
    const struct
    {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        int copies;
        int lit; // pixels of the copies, 10 x 10 each
    } passes[] = {{square, {0, 1, 2, 2, 3, 0}, 3, 300}, {triangle, {}, 3, 165}, {square, {0, 1, 2, 2, 3, 0}, 5, 500}};
    for (const auto& pass : passes)
    {
        mesh.vertices = pass.vertices;
        mesh.indices = pass.indices;
        mesh.Update();
        std::vector<unsigned char> pictures[2];
        for (int batched = 0; batched < 2; ++batched)
        {
            Renderer::batching = batched == 1;
            Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Renderer::BeginBatch();
            for (int i = 0; i < pass.copies; ++i)
                Renderer::DrawMesh(&mesh, Renderer::FILL, PixelRect(2.0f + 12.0f * i, 20.0f, 10.0f, 10.0f), nullptr,
                                   nullptr, glm::vec4(1.0f), Renderer::BIND_ALL);
            Renderer::EndBatch();
            pictures[batched] = Read().rgba;
        }
        Renderer::batching = true;
        EXPECT_EQ(pictures[0], pictures[1]) << pass.copies << " copies of " << pass.vertices.size() << " vertices";
        EXPECT_NEAR(image.CountLit(), pass.lit, pass.lit / 10);
    }
}

// A uniform set to the value its program holds is not sent again; one set
// while another program is bound went to that one, so the next set of the
// same value is sent.
TEST_F(RenderGL, AUniformIsSentAgainOnlyWhenItsProgramMayNotHoldIt)
{
    ShaderSource* a = ResourceManager::GetInstance()->Get<ShaderSource>(ShaderSource::kDefaultPath);
    ShaderSource* b = ResourceManager::GetInstance()->Get<ShaderSource>("Assets/Shaders/SpriteText.hvs");
    ASSERT_NE(a->program, 0u);
    ASSERT_NE(b->program, 0u);
    const auto held = [&] { return UniformVec2(*a, "frameOffset"); };
    a->Bind();
    a->SetUniform("frameOffset", glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(held(), glm::vec2(0.25f, 0.5f));
    // Changed behind the cache's back: a set of the same value is skipped.
    glUniform2f(glGetUniformLocation(a->program, "frameOffset"), 0.0f, 0.0f);
    a->SetUniform("frameOffset", glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(held(), glm::vec2(0.0f, 0.0f)) << "the same value again is not sent";
    a->SetUniform("frameOffset", glm::vec2(0.75f, 0.5f));
    EXPECT_EQ(held(), glm::vec2(0.75f, 0.5f));
    // Set while the other program is bound: it reaches that one, not a.
    b->Bind();
    a->SetUniform("frameOffset", glm::vec2(0.5f, 0.5f));
    a->Bind();
    a->SetUniform("frameOffset", glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(held(), glm::vec2(0.5f, 0.5f));
    glUseProgram(0);
    Renderer::ResetFrameUniforms();
}
