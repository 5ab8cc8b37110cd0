#pragma once

#include "Renderer.h"
#include "Resource.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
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
    // Draws the mesh count times in one call, with per-instance attributes
    // read from the buffer as describe lays them out (called with the buffer
    // bound, once for each vertex array made).
    void DrawInstanced(Renderer::RenderMode mode, int count, unsigned instanceBuffer, void (*describe)());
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
    // The per-vertex attributes of the bound vertex array from the vertex buffer.
    void DescribeVertices();
    // glDraw* in the mode; instances 0 is a plain draw.
    void Submit(Renderer::RenderMode mode, int instances);

    // Vertex arrays for instanced draws, one for each instance buffer drawn
    // with: this mesh's buffers plus that one (id of the buffer, of the array).
    std::vector<std::pair<unsigned, unsigned>> instanceArrays;
};

} // namespace Halvern
