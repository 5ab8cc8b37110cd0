#include "Renderer.h"

#include "Logger.h"
#include "Mesh.h"
#include "ShaderSource.h"
#include "Texture.h"
#include "TextureSource.h"
#include "ViewportView.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Halvern
{

bool Renderer::glLoaded = false;
void (*Renderer::drawRecorder)(const DrawRecord& record) = nullptr;
ViewportView* Renderer::currentView = nullptr;
Mesh* Renderer::quadMesh = nullptr;
Mesh* Renderer::circleMesh = nullptr;
Mesh* Renderer::lineMesh = nullptr;
TextureSource* Renderer::defaultTextureSource = nullptr;
ShaderSource* Renderer::defaultShader = nullptr;
bool Renderer::batching = true;

namespace
{
GLenum ReadGLError()
{
    return glGetError();
}

const char* ErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "Invalid Enum";
    case GL_INVALID_VALUE: return "Invalid Value";
    case GL_INVALID_OPERATION: return "Invalid Operation";
    case GL_OUT_OF_MEMORY: return "Out of Memory";
    default: return "Unknown";
    }
}

constexpr glm::vec4 kWhite(1.0f);

Vertex White(float x, float y, float u, float v)
{
    return Vertex{kWhite, glm::vec3(x, y, 0.0f), glm::vec2(u, v)};
}

Mesh* BuildQuad()
{
    return new Mesh({White(0.5f, 0.5f, 1.0f, 1.0f), White(0.5f, -0.5f, 1.0f, 0.0f), White(-0.5f, -0.5f, 0.0f, 0.0f),
                     White(-0.5f, 0.5f, 0.0f, 1.0f)},
                    {1, 2, 3, 3, 0, 1});
}

Mesh* BuildCircle()
{
    constexpr int kPoints = 30;
    constexpr float kStep = 0.20943952f; // 2 pi / 30
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    float angle = 0.0f;
    for (int k = 0; k < kPoints; ++k)
    {
        const float x = 0.5f * std::cos(angle);
        const float y = 0.5f * std::sin(angle);
        vertices.push_back(White(x, y, x + 0.5f, y + 0.5f));
        angle += kStep;
    }
    // A fan from vertex 0.
    for (std::uint32_t i = 1; i + 1 < kPoints; ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    return new Mesh(vertices, indices);
}

Mesh* BuildLine()
{
    return new Mesh({White(-0.5f, 0.0f, 0.0f, 0.0f), White(0.5f, 0.0f, 1.0f, 0.0f)}, {});
}

// Each misconfiguration is reported once, not every frame.
void ReportOnce(bool& reported, const char* text)
{
    if (reported)
        return;
    reported = true;
    HV_LOG(Logger::ERROR, text);
}

void DeleteMesh(Mesh*& mesh)
{
    delete mesh;
    mesh = nullptr;
}

// What one queued draw gives the instanced twin of its stock shader.
struct Instance
{
    glm::mat4 world;
    glm::vec4 tint;
    glm::vec4 cell; // frame size, then frame offset
};

// The stock programs whose draws the renderer may skip and batch, with the
// stages of their instanced twins. Each discards every fragment whose alpha is
// below half a step, and its alpha is never above the tint's.
struct StockProgram
{
    const char* path;
    const char* batchVertex;
    const char* batchFragment;
};
constexpr const char* kDefaultBatchFragment = "Assets/Shaders/DefaultBatch.frag";
constexpr StockProgram kStockPrograms[] = {
    {ShaderSource::kDefaultPath, "Assets/Shaders/DefaultBatch.vert", kDefaultBatchFragment},
    {"Assets/Shaders/SpriteText.hvs", "Assets/Shaders/DefaultBatch.vert", "Assets/Shaders/SpriteTextBatch.frag"},
};

const StockProgram* StockOf(const ShaderSource* shader)
{
    if (shader == nullptr || shader->program == 0)
        return nullptr;
    for (const StockProgram& stock : kStockPrograms)
        if (shader->GetPath() == stock.path)
            return &stock;
    return nullptr;
}

constexpr GLuint kWorldAttribute = 3; // four columns: 3 to 6
constexpr GLuint kTintAttribute = 7;
constexpr GLuint kCellAttribute = 8;

// The instance's attributes in each vertex of its copy of the mesh.
void DescribeInstances(int stride, std::size_t offset)
{
    for (GLuint column = 0; column < 4; ++column)
    {
        const GLuint location = kWorldAttribute + column;
        glVertexAttribPointer(
            location, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offset + offsetof(Instance, world) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(Instance, tint)));
    glVertexAttribPointer(kCellAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(Instance, cell)));
    for (GLuint location = kWorldAttribute; location <= kCellAttribute; ++location)
        glEnableVertexAttribArray(location);
}

// The instanced twins of stock programs by their vertex and fragment stages,
// each with the buffers of its mesh copies. Made on first use; null where one
// failed to build, which is not tried again.
struct Twin
{
    ShaderSource* program = nullptr;
    MeshCopies copies;
};
std::map<std::pair<std::string, std::string>, Twin> twins;

void ReleaseTwins()
{
    for (auto& [path, twin] : twins)
    {
        delete twin.program;
        twin.copies.Release();
    }
    twins.clear();
}

// Queued draws of one texture, in a row.
struct Run
{
    Texture* texture = nullptr;
    TextureSource* textureSource = nullptr;
    std::size_t count = 0;
};

// The queue of filled draws that share one mesh and shader, by runs of one
// texture, and what it draws them with.
struct Batch
{
    int scopes = 0;
    std::vector<Instance> instances;
    std::vector<Run> runs;
    Mesh* mesh = nullptr;
    ShaderSource* shader = nullptr; // the stock shader the draws were made with
    const StockProgram* stock = nullptr;
    // By stock program: its twin could not be built, so its draws go as they come.
    bool programFailed[std::size(kStockPrograms)] = {};
    // Some queued draw brought its own cell: the program is to hold the last.
    bool cellsGiven = false;

    void Release()
    {
        instances.clear();
        runs.clear();
        cellsGiven = false;
        mesh = nullptr;
        shader = nullptr;
        stock = nullptr;
        std::fill(std::begin(programFailed), std::end(programFailed), false);
        scopes = 0;
    }
};

Batch batch;
} // namespace

GLenum (*Renderer::getError)() = ReadGLError;

void Renderer::Init()
{
    if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)))
        throw std::runtime_error("Failed to load OpenGL");
    glLoaded = true;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    HV_CHECK_GL();
    DeleteMesh(quadMesh);
    DeleteMesh(circleMesh);
    DeleteMesh(lineMesh);
    quadMesh = BuildQuad();
    circleMesh = BuildCircle();
    lineMesh = BuildLine();
    HV_CHECK_GL();
}

void Renderer::Shutdown()
{
    // While OpenGL is still loaded, so the meshes' GL objects go with them.
    batch.Release();
    ReleaseTwins();
    DeleteMesh(quadMesh);
    DeleteMesh(circleMesh);
    DeleteMesh(lineMesh);
    ViewportView::ForgetSharedDepth();
    glLoaded = false;
    currentView = nullptr;
    defaultTextureSource = nullptr;
    defaultShader = nullptr;
}

void Renderer::Clear(GLbitfield mask)
{
    if (!glLoaded)
        return;
    Flush();
    // Depth and stencil share one buffer: cleared together it is one fill,
    // depth alone a masked pass over every pixel. Nothing uses the stencil.
    if (mask & GL_DEPTH_BUFFER_BIT)
        mask |= GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    HV_CHECK_GL();
}

void Renderer::SetView(ViewportView* view)
{
    Flush();
    currentView = view;
    if (view)
        view->Bind();
}

namespace
{
// The cell the shader's sprite-sheet uniforms hold; zeros when never given,
// as GL starts them.
Renderer::FrameCell CellOf(const ShaderSource& shader)
{
    Renderer::FrameCell cell{glm::vec2(0.0f), glm::vec2(0.0f)};
    shader.LastUniform("frameSize", cell.size);
    shader.LastUniform("frameOffset", cell.offset);
    return cell;
}
// Whether the draw may sample the texture below one texel a pixel, where a
// mipmapping filter reads the smaller levels. The built-in meshes take their
// texture coordinates as position + 0.5, so the matrices tell the texels per
// pixel; any other mesh is taken to shrink.
bool Shrinks(const Mesh* mesh, const glm::mat4& world, const Texture& texture, Renderer::FrameCell cell)
{
    if (mesh != Renderer::quadMesh && mesh != Renderer::circleMesh && mesh != Renderer::lineMesh)
        return true;
    const ViewportView& view = *Renderer::currentView;
    const glm::mat4 toClip = view.projectionMatrix * view.letterboxMatrix * view.baseMatrix * view.viewMatrix * world;
    // Pixels per unit of the mesh's x and y.
    const glm::vec2 half(view.width / 2.0f, view.height / 2.0f);
    const glm::vec2 alongX = glm::vec2(toClip[0]) * half;
    const glm::vec2 alongY = glm::vec2(toClip[1]) * half;
    const float det = alongX.x * alongY.y - alongY.x * alongX.y;
    if (std::abs(det) < 1e-12f)
        return true;
    if (cell.size == glm::vec2(0.0f))
        cell.size = glm::vec2(1.0f); // as the default shader reads a cell never given
    const glm::vec2 texels(static_cast<float>(texture.width) * cell.size.x,
                           static_cast<float>(texture.height) * cell.size.y);
    // Texels per pixel step in x and in y of the target.
    const float perX = glm::length(glm::vec2(texels.x * alongY.y, -texels.y * alongX.y)) / std::abs(det);
    const float perY = glm::length(glm::vec2(-texels.x * alongY.x, texels.y * alongX.x)) / std::abs(det);
    // A hair over one for rounding: at one texel a pixel the finest level is read.
    return std::max(perX, perY) > 1.01f;
}

// Mipmaps made before the first draw that could read them.
void PrepareLevels(const Mesh* mesh, const glm::mat4& world, Texture* texture, const Renderer::FrameCell& cell)
{
    if (texture != nullptr && texture->NeedsMipmaps() && Shrinks(mesh, world, *texture, cell))
        texture->MakeMipmaps();
}
} // namespace

void Renderer::DrawMesh(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                        ShaderSource* shader, const glm::vec4& tint, int flags)
{
    Draw(mesh, mode, world, textureSource, shader, tint, flags, nullptr);
}

void Renderer::DrawMesh(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                        ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell& cell)
{
    Draw(mesh, mode, world, textureSource, shader, tint, flags, &cell);
}

void Renderer::Draw(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                    ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell* cell)
{
    if (!mesh)
    {
        HV_LOG(Logger::WARNING, "Attempted to draw a non-existent mesh.");
        return;
    }
    if (!glLoaded)
        return;
    if (!shader)
        shader = defaultShader;
    if (!textureSource)
        textureSource = defaultTextureSource;
    static bool noShaderReported = false;
    static bool noTextureReported = false;
    static bool noViewReported = false;
    if (!shader)
        return ReportOnce(noShaderReported, "Attempted to draw a mesh without a shader and without a default shader.");
    if (!textureSource)
        return ReportOnce(noTextureReported,
                          "Attempted to draw a mesh without a texture source and without a default texture source.");
    if (!currentView)
        return ReportOnce(noViewReported, "Attempted to draw a mesh without a current view.");

    const StockProgram* stock = StockOf(shader);
    // Nothing would show (see kStockPrograms).
    if (stock && tint.a <= 0.0f)
        return;
    Texture* texture = textureSource->diffuse;
    // Given back while nothing showed it: here again before anything reads it.
    if (texture != nullptr && texture->Evicted())
        texture->Restore();
    if (drawRecorder != nullptr)
        drawRecorder(DrawRecord{mesh, mode, world, texture, shader, tint, cell ? *cell : CellOf(*shader)});
    // Only draws that leave the program and texture to the renderer: a caller
    // that binds them itself may be setting other GL state around the draw too.
    if (stock && batch.scopes > 0 && batching && (flags & BIND_ALL) == BIND_ALL && texture && texture->glTexture &&
        mesh->vertexArray && mode == FILL && !mesh->vertices.empty() && !batch.programFailed[stock - kStockPrograms])
    {
        if (!batch.instances.empty() && (batch.mesh != mesh || batch.shader != shader))
            Flush();
        batch.mesh = mesh;
        if (batch.runs.empty() || batch.runs.back().texture != texture)
            batch.runs.push_back(Run{texture, textureSource, 0});
        ++batch.runs.back().count;
        batch.shader = shader;
        batch.stock = stock;
        const FrameCell frame = cell ? *cell : CellOf(*shader);
        if (cell)
        {
            // As if set on the program: a later draw that reads the
            // program's cell sees this one, as it would one draw at a time.
            shader->RememberUniform("frameSize", cell->size);
            shader->RememberUniform("frameOffset", cell->offset);
            batch.cellsGiven = true;
        }
        PrepareLevels(mesh, world, texture, frame);
        batch.instances.push_back(Instance{world, tint, glm::vec4(frame.size, frame.offset)});
        return;
    }
    Flush();
    DrawNow(mesh, mode, world, textureSource, shader, tint, flags, cell);
}

void Renderer::DrawNow(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                       ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell* cell)
{
    Texture* texture = textureSource->diffuse;
    if (flags & BIND_SHADER)
        shader->Bind();
    if (cell)
    {
        shader->SetUniform("frameSize", cell->size);
        shader->SetUniform("frameOffset", cell->offset);
    }
    shader->SetUniform("projection", currentView->projectionMatrix);
    shader->SetUniform("tint", tint);
    shader->SetUniform("world", world);
    shader->SetUniform("coordinates", currentView->letterboxMatrix * currentView->baseMatrix * currentView->viewMatrix);
    if ((flags & BIND_TEXTURE) && texture)
    {
        PrepareLevels(mesh, world, texture, cell ? *cell : CellOf(*shader));
        glActiveTexture(GL_TEXTURE0);
        shader->SetUniform("diffuse", 0);
        texture->Bind();
    }
    mesh->Draw(mode);
    if (flags & BIND_SHADER)
        glUseProgram(0);
    HV_CHECK_GL();
}

void Renderer::BeginBatch()
{
    ++batch.scopes;
}

void Renderer::EndBatch()
{
    if (batch.scopes > 0)
        --batch.scopes;
    // Leaving through an exception: the queue goes unseen rather than risk a
    // second one from the driver.
    if (std::uncaught_exceptions() > 0)
    {
        batch.instances.clear();
        batch.runs.clear();
    }
    else
        Flush();
}

void Renderer::Flush()
{
    if (batch.instances.empty())
        return;
    if (!glLoaded || !currentView)
    {
        batch.instances.clear();
        batch.runs.clear();
        return;
    }
    // Invisible to the code around it: the program it had bound stays bound.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    // A lone draw gains nothing from the twin (nor makes it be built), and
    // without the twin every draw goes as it came.
    ShaderSource* program = nullptr;
    MeshCopies* copies = nullptr;
    if (batch.instances.size() > 1 &&
        !InstancedProgram(batch.stock->batchVertex, batch.stock->batchFragment, program, copies))
        batch.programFailed[batch.stock - kStockPrograms] = true;
    if (program == nullptr)
    {
        std::size_t at = 0;
        for (const Run& run : batch.runs)
            for (std::size_t end = at + run.count; at < end; ++at)
            {
                const Instance& instance = batch.instances[at];
                const FrameCell cell{glm::vec2(instance.cell), glm::vec2(instance.cell.z, instance.cell.w)};
                DrawNow(batch.mesh, FILL, instance.world, run.textureSource, batch.shader, instance.tint, BIND_ALL,
                        &cell);
            }
        glUseProgram(static_cast<GLuint>(previous));
        batch.instances.clear();
        batch.runs.clear();
        batch.cellsGiven = false;
        HV_CHECK_GL();
        return;
    }
    program->Bind();
    program->SetUniform("projection", currentView->projectionMatrix);
    program->SetUniform("coordinates",
                        currentView->letterboxMatrix * currentView->baseMatrix * currentView->viewMatrix);
    glActiveTexture(GL_TEXTURE0);
    program->SetUniform("diffuse", 0);
    batch.mesh->UploadCopies(*copies, batch.instances.data(), sizeof(Instance), batch.instances.size(),
                             DescribeInstances);
    std::size_t first = 0;
    for (const Run& run : batch.runs)
    {
        run.texture->Bind();
        batch.mesh->DrawCopies(*copies, first, run.count);
        first += run.count;
    }
    if (batch.cellsGiven)
    {
        // The stock program holds the last cell, as after one draw at a time.
        glm::vec2 size(0.0f), offset(0.0f);
        batch.shader->LastUniform("frameSize", size);
        batch.shader->LastUniform("frameOffset", offset);
        batch.shader->Bind();
        batch.shader->SetUniform("frameSize", size);
        batch.shader->SetUniform("frameOffset", offset);
        batch.cellsGiven = false;
    }
    glUseProgram(static_cast<GLuint>(previous));
    batch.instances.clear();
    batch.runs.clear();
    HV_CHECK_GL();
}

bool Renderer::InstancedProgram(const std::string& vertexPath, ShaderSource*& program, MeshCopies*& copies)
{
    return InstancedProgram(vertexPath, kDefaultBatchFragment, program, copies);
}

bool Renderer::InstancedProgram(const std::string& vertexPath, const std::string& fragmentPath, ShaderSource*& program,
                                MeshCopies*& copies)
{
    program = nullptr;
    copies = nullptr;
    if (!glLoaded)
        return false;
    const auto key = std::make_pair(vertexPath, fragmentPath);
    const auto found = twins.find(key);
    if (found != twins.end())
    {
        program = found->second.program;
        copies = program != nullptr ? &found->second.copies : nullptr;
        return program != nullptr;
    }
    Twin& twin = twins[key];
    auto made = std::make_unique<ShaderSource>(vertexPath);
    made->stages[ShaderSource::VERTEX] = vertexPath;
    made->stages[ShaderSource::FRAGMENT] = fragmentPath;
    try
    {
        made->Load();
    }
    catch (const std::exception& error)
    {
        HV_LOG(Logger::ERROR, "Draws are not batched: ", error.what());
        return false;
    }
    twin.program = made.release();
    program = twin.program;
    copies = &twin.copies;
    return true;
}

void Renderer::PrepareTexture(const Mesh* mesh, const glm::mat4& world, Texture* texture, const FrameCell& cell)
{
    PrepareLevels(mesh, world, texture, cell);
}

void Renderer::SetBlending(bool on)
{
    if (!glLoaded)
        return;
    Flush();
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    HV_CHECK_GL();
}

bool Renderer::IsStockShader(const ShaderSource* shader)
{
    return shader != nullptr && shader->program != 0 && shader->GetPath() == ShaderSource::kDefaultPath;
}

glm::mat4 Renderer::LineMatrix(const glm::vec3& from, const glm::vec3& to)
{
    // Maps the line mesh's ends (-0.5, 0, 0) and (0.5, 0, 0) onto the two points.
    const glm::mat4 a(glm::vec4(-0.5f, 0.0f, 0.0f, 1.0f), glm::vec4(0.5f, 0.0f, 0.0f, 1.0f),
                      glm::vec4(0.0f, 1.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 1.0f, 0.0f));
    const glm::mat4 b(glm::vec4(from, 1.0f), glm::vec4(to, 1.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                      glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    return b * glm::inverse(a);
}

void Renderer::DrawLine(const glm::vec3& from, const glm::vec3& to, float width, const glm::vec4& tint, int flags)
{
    if (!glLoaded)
        return;
    // The width is GL state the queued draws must not see.
    Flush();
    ResetFrameUniforms();
    glLineWidth(width);
    DrawMesh(lineMesh, LINE, LineMatrix(from, to), defaultTextureSource, defaultShader, tint, flags);
    Flush();
    glLineWidth(1.0f);
    HV_CHECK_GL();
}

void Renderer::ResetFrameUniforms(ShaderSource* shader)
{
    if (!shader)
        shader = defaultShader;
    if (!glLoaded || !shader || !shader->program)
        return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (static_cast<GLuint>(current) != shader->program)
        glUseProgram(shader->program);
    shader->SetUniform("frameSize", glm::vec2(1.0f, 1.0f));
    shader->SetUniform("frameOffset", glm::vec2(0.0f, 0.0f));
    if (static_cast<GLuint>(current) != shader->program)
        glUseProgram(static_cast<GLuint>(current));
    HV_CHECK_GL();
}

void Renderer::CheckGLError(const char* file, int line)
{
    if (!glLoaded)
        return;
    GLenum error = getError();
    if (error == GL_NO_ERROR)
        return;

    std::string text = "OpenGL has the following errors in file \"";
    text += Logger::FileName(file);
    text += "\" in line ";
    text += std::to_string(line);
    text += ": \n";
    int listed = 0;
    bool overflow = false;
    while (error != GL_NO_ERROR)
    {
        if (listed == kMaxListedErrors)
        {
            text += "... and way many more errors.\n";
            overflow = true;
            break;
        }
        text += "\t- ";
        text += ErrorName(error);
        text += '\n';
        ++listed;
        error = getError();
    }
    HV_LOG(Logger::ERROR, text);
    if (overflow)
        throw std::runtime_error("Too many OpenGL errors dispatched.");
}

} // namespace Halvern
