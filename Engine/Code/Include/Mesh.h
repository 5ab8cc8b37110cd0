#pragma once

#include "Renderer.h"
#include "Resource.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Halvern
{

// One vertex of every mesh's vertex buffer: 36 bytes, tightly packed.
struct Vertex
{
    glm::vec4 color{1.0f};    // attribute 0
    glm::vec3 position{0.0f}; // attribute 1
    glm::vec2 uv{0.0f};       // attribute 2
};

static_assert(sizeof(Vertex) == 36, "the vertex layout is 36 bytes");
static_assert(offsetof(Vertex, color) == 0 && offsetof(Vertex, position) == 16 && offsetof(Vertex, uv) == 28,
              "the vertex attributes sit at 0, 16 and 28");

// Copies of a mesh for one plain draw: every vertex of every copy in one
// buffer, each carrying its copy's attributes (what an instanced draw reads
// per instance) after its own. A software driver pays for each instance of an
// instanced draw about what it pays for a draw; copies cost what one draw of
// as many triangles does. Made and kept by the one who draws them.
struct MeshCopies
{
    unsigned array = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    // The index buffer holds indexedCopies copies of this pattern.
    std::vector<std::uint32_t> indexPattern;
    std::size_t patternVertices = 0;
    std::size_t indexedCopies = 0;
    std::size_t uploadedCopies = 0; // in the vertex buffer
    std::vector<unsigned char> staging;

    ~MeshCopies();
    void Release();
};

// Vertices and optional indices in CPU memory and as an OpenGL vertex array.
// Built directly by its owner (the renderer, a skeleton, a text), not through
// the ResourceManager. Without OpenGL only the lists and capacities are kept.
class Mesh : public Resource
{
public:
    Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
    ~Mesh() override;

    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void Load() override;
    void Bind() override;

    // Makes the GL objects for the current lists (releasing earlier ones).
    void CreateGL();
    void Draw(Renderer::RenderMode mode);
    // Fills the copies' buffers with count copies of this mesh, copy i
    // carrying the instanceSize bytes at instances + i * instanceSize after
    // each of its vertices. describe lays those bytes out as attributes of
    // the bound vertex array (stride, then their offset in a vertex); it is
    // called once, when the vertex array is made.
    void UploadCopies(MeshCopies& copies, const void* instances, std::size_t instanceSize, std::size_t count,
                      void (*describe)(int stride, std::size_t offset)) const;
    // Fills the copies from first on, count of them, as triangles.
    void DrawCopies(const MeshCopies& copies, std::size_t first, std::size_t count) const;
    // After the owner rewrote the lists: rewrites the buffers in place, or
    // makes bigger ones when a list outgrew its capacity.
    void Update();

    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;

private:
    void ReleaseGL();
    // The per-vertex attributes of the bound vertex array from the bound array
    // buffer, a vertex every stride bytes.
    static void DescribeVertices(int stride);
    // glDraw* in the mode.
    void Submit(Renderer::RenderMode mode);
};

} // namespace Halvern
