#pragma once

#include "EnumNames.h"
#include "Logger.h"

#include <glad/gl.h>
#include <glm/glm.hpp>
#include <string>

namespace Halvern
{

class Mesh;
struct MeshCopies;
class ShaderSource;
class Texture;
class TextureSource;
class ViewportView;

// The thin drawing layer over OpenGL 3.3 core: start-up state, the built-in
// meshes, the current view, mesh drawing and the error check that follows
// every group of GL calls.
class Renderer
{
public:
    enum RenderMode
    {
        LINE = 0,
        OUTLINE = 1,
        FILL = 2,
    };

    // Bits of the draw flags.
    enum DrawFlags
    {
        BIND_SHADER = 1,  // bind the shader before the draw and release it after
        BIND_TEXTURE = 2, // bind the texture source's diffuse texture
        BIND_ALL = BIND_SHADER | BIND_TEXTURE,
    };

    // One cell of a sprite sheet in texture coordinates: the values of the
    // "frameSize" and "frameOffset" uniforms.
    struct FrameCell
    {
        glm::vec2 size{1.0f};
        glm::vec2 offset{0.0f};
    };

    // One draw as it was asked of the renderer, the shader, texture and cell
    // resolved: what a recorder hears (the battle-frame benchmark replays a
    // frame from these in plain GL).
    struct DrawRecord
    {
        const Mesh* mesh = nullptr;
        RenderMode mode = FILL;
        glm::mat4 world{1.0f};
        const Texture* texture = nullptr;
        const ShaderSource* shader = nullptr;
        glm::vec4 tint{1.0f};
        FrameCell cell;
    };

    // Loads OpenGL through GLFW's procedure lookup, sets the pipeline state
    // and builds the quad, circle and line meshes.
    static void Init();
    // Deletes the built-in meshes (quad, circle, line); OpenGL counts as
    // unloaded from here on.
    static void Shutdown();
    static void Clear(GLbitfield mask);
    static void SetView(ViewportView* view);
    static void CheckGLError(const char* file, int line);

    // Draws the mesh into the current view; a null texture source or shader
    // means the default one. The sprite-sheet cell is whatever the shader's
    // "frameSize" and "frameOffset" hold. Through a stock shader (see
    // BeginBatch) a draw whose tint is fully transparent is skipped (that
    // shader discards every fragment of it), and inside a batch the draw may
    // be queued.
    static void DrawMesh(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                         ShaderSource* shader, const glm::vec4& tint, int flags);
    // The same with the cell given: it is set on the shader (or queued with
    // the draw) instead of being read from it.
    static void DrawMesh(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                         ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell& cell);

    // Between BeginBatch and EndBatch (a space's scene pass), consecutive
    // filled draws of one mesh through one stock shader (the default one or
    // the text one) with one texture, with both flags set, go to the driver
    // as a single draw of copies of the mesh through the shader's instanced
    // twin, in their order, with their depth and colours. The queue is flushed before any other
    // draw, view change, clear or blend change, and by EndBatch. Code that
    // changes GL state itself between draws calls Flush first.
    static void BeginBatch();
    static void EndBatch();
    static void Flush();
    // The instanced twin of a stock program: those vertex and fragment stages
    // (DefaultBatch.frag unless named), and the buffers of the mesh copies it
    // draws, each vertex with its copy's attributes. Built on first use and
    // owned until Shutdown; false (both null) when it cannot be built, and it
    // is not tried again.
    static bool InstancedProgram(const std::string& vertexPath, ShaderSource*& program, MeshCopies*& copies);
    static bool InstancedProgram(const std::string& vertexPath, const std::string& fragmentPath, ShaderSource*& program,
                                 MeshCopies*& copies);
    // Makes the texture's mipmaps when the mesh drawn with that world matrix
    // and cell could read them, as a draw through DrawMesh does.
    static void PrepareTexture(const Mesh* mesh, const glm::mat4& world, Texture* texture, const FrameCell& cell);
    // Blending on or off, after the queued draws.
    static void SetBlending(bool on);
    // True for the program of the default shader file, whose behaviour the
    // renderer relies on to skip and batch draws (as it does on the text one's).
    static bool IsStockShader(const ShaderSource* shader);
    // The line mesh from one point to the other at that GL line width.
    static void DrawLine(const glm::vec3& from, const glm::vec3& to, float width, const glm::vec4& tint, int flags);
    // The line mesh's world matrix for a segment from one point to the other.
    static glm::mat4 LineMatrix(const glm::vec3& from, const glm::vec3& to);
    // Sets the sprite-sheet uniforms "frameSize" (1, 1) and "frameOffset"
    // (0, 0) on the shader (null: the default shader), so a draw that is not
    // a sprite's samples the whole texture whatever sprite sheet came before.
    // The current program stays as it was.
    static void ResetFrameUniforms(ShaderSource* shader = nullptr);

    static bool glLoaded;
    static ViewportView* currentView;
    static Mesh* quadMesh;
    static Mesh* circleMesh;
    static Mesh* lineMesh;
    // Not owned: the spaces set them from their graphics settings before they draw.
    static TextureSource* defaultTextureSource;
    static ShaderSource* defaultShader;
    // False: every draw goes to the driver at once, one per mesh (the
    // reference the batched path is checked against).
    static bool batching;

    // Hears every draw that reaches the driver while set, in the current view
    // and GL state of that draw; null in play.
    static void (*drawRecorder)(const DrawRecord& record);

    // Where pending errors are read from; tests may queue their own.
    static GLenum (*getError)();

    static constexpr int kMaxListedErrors = 52;

private:
    // Both DrawMesh forms; cell null: the shader's own.
    static void Draw(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                     ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell* cell);
    // One draw straight to the driver, the shader and texture source resolved.
    static void DrawNow(Mesh* mesh, RenderMode mode, const glm::mat4& world, TextureSource* textureSource,
                        ShaderSource* shader, const glm::vec4& tint, int flags, const FrameCell* cell);
};

template <>
struct EnumNames<Renderer::RenderMode>
{
    static constexpr const char* typeName = "enum Halvern::Renderer::RenderMode";
    static constexpr EnumName<Renderer::RenderMode> names[] = {
        HV_ENUM_NAME(Renderer, LINE), HV_ENUM_NAME(Renderer, OUTLINE), HV_ENUM_NAME(Renderer, FILL)};
};

} // namespace Halvern

// The file is cut to its name only when there is an error to report.
#define HV_CHECK_GL() ::Halvern::Renderer::CheckGLError(__FILE__, __LINE__)
