/*
 * Keeps a mesh's vertices and indices in CPU memory and mirrors them in an OpenGL vertex array
 * with two buffers. CreateGL uploads everything and notes the capacities; Update then rewrites the
 * buffers in place until the data outgrows them. A second path packs many copies of the mesh, each
 * with its own instance bytes, into a MeshCopies: UploadCopies fills it and DrawCopies draws a
 * range of it, in that order. Without a loaded GL the CPU data is still kept and nothing is
 * uploaded.
 */
#include "Mesh.h"

#include "Logger.h"
#include "Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Halvern
{

Mesh::Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices)
    : vertices(vertices), indices(indices)
{
    CreateGL();
}

Mesh::~Mesh()
{
    ReleaseGL();
}

void Mesh::Load()
{
    CreateGL();
}

void Mesh::Bind()
{
    if (!Renderer::glLoaded)
        return;
    glBindVertexArray(vertexArray);
    HV_CHECK_GL();
}

namespace
{
// Deletes a vertex array and its two buffers where they were made; after the
// context is gone the ids mean nothing any more, so they are zeroed either way.
void DeleteVertexObjects(unsigned& array, unsigned& vertexBuffer, unsigned& indexBuffer)
{
    if (Renderer::glLoaded)
    {
        if (indexBuffer)
            glDeleteBuffers(1, &indexBuffer);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (array)
            glDeleteVertexArrays(1, &array);
    }
    array = vertexBuffer = indexBuffer = 0;
}
} // namespace

void Mesh::ReleaseGL()
{
    DeleteVertexObjects(vertexArray, vertexBuffer, indexBuffer);
    HV_CHECK_GL();
}

// The attribute pointers capture whatever buffer is bound to GL_ARRAY_BUFFER and are stored in the
// bound vertex array, so the caller binds both first. The stride is a parameter because
// UploadCopies puts instance bytes after each vertex. Locations 0 to 2 are taken here; instance
// attributes have to start at 3.
void Mesh::DescribeVertices(int stride)
{
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    for (GLuint location = 0; location < 3; ++location)
        glEnableVertexAttribArray(location);
    HV_CHECK_GL();
}

void Mesh::CreateGL()
{
    // Old ids go first, so a repeated Load or a growing Update leaks no buffers.
    ReleaseGL();
    // Capacities count elements, not bytes; Update compares the current sizes with them.
    vertexCapacity = vertices.size();
    indexCapacity = indices.size();
    if (!Renderer::glLoaded)
        return;

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    HV_CHECK_GL();

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding, so the index buffer is bound while the array is and
    // must not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    HV_CHECK_GL();

    // The vertex buffer is still bound.
    DescribeVertices(sizeof(Vertex));

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    HV_LOG(Logger::INFO, "Created the mesh (vertices : ", vertices.size(), ", indices : ", indices.size(), ")");
    HV_CHECK_GL();
}

void Mesh::Draw(Renderer::RenderMode mode)
{
    // A mesh made before GL was loaded has no vertex array until CreateGL runs again.
    if (!Renderer::glLoaded || !vertexArray)
        return;
    Bind();
    Submit(mode);
}

// Draws from whatever vertex array is bound, so Bind comes first. The two line modes ignore the
// indices and follow vertex order: four vertices give three segments as LINE and four, closed, as
// OUTLINE.
void Mesh::Submit(Renderer::RenderMode mode)
{
    const GLsizei vertexCount = static_cast<GLsizei>(vertices.size());
    const GLsizei indexCount = static_cast<GLsizei>(indices.size());
    const auto arrays = [&](GLenum primitive) { glDrawArrays(primitive, 0, vertexCount); };
    switch (mode)
    {
    case Renderer::LINE: arrays(GL_LINE_STRIP); break;
    case Renderer::OUTLINE: arrays(GL_LINE_LOOP); break;
    case Renderer::FILL:
        if (indices.empty())
            arrays(GL_TRIANGLES);
        else
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        break;
    default: break;
    }
}

MeshCopies::~MeshCopies()
{
    Release();
}

void MeshCopies::Release()
{
    DeleteVertexObjects(array, vertexBuffer, indexBuffer);
    // The pattern and counts go with the ids. Were they kept, the next UploadCopies would take its
    // new, empty index buffer for a filled one.
    indexPattern.clear();
    patternVertices = indexedCopies = uploadedCopies = 0;
}

// Repeats the vertices on the CPU once per copy, so one plain indexed draw covers many copies. The
// instances must be count tightly packed blocks of instanceSize bytes.
void Mesh::UploadCopies(MeshCopies& copies, const void* instances, std::size_t instanceSize, std::size_t count,
                        void (*describe)(int stride, std::size_t offset)) const
{
    // An empty call leaves the earlier upload and its uploadedCopies as they were.
    if (!Renderer::glLoaded || count == 0 || vertices.empty())
        return;
    const std::size_t stride = sizeof(Vertex) + instanceSize;
    // The layout is described once, when the array is made, so a MeshCopies has to keep the same
    // instanceSize and describe until it is released.
    if (copies.array == 0)
    {
        glGenVertexArrays(1, &copies.array);
        glGenBuffers(1, &copies.vertexBuffer);
        glGenBuffers(1, &copies.indexBuffer);
        glBindVertexArray(copies.array);
        glBindBuffer(GL_ARRAY_BUFFER, copies.vertexBuffer);
        const int step = static_cast<int>(stride);
        DescribeVertices(step);
        describe(step, sizeof(Vertex));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copies.indexBuffer);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        HV_CHECK_GL();
    }

    // Every vertex of every copy, its copy's bytes after it.
    const std::size_t perCopy = vertices.size() * stride;
    copies.staging.resize(count * perCopy);
    unsigned char* out = copies.staging.data();
    const auto* instance = static_cast<const unsigned char*>(instances);
    for (std::size_t i = 0; i < count; ++i, instance += instanceSize)
        for (const Vertex& vertex : vertices)
        {
            std::memcpy(out, &vertex, sizeof(Vertex));
            std::memcpy(out + sizeof(Vertex), instance, instanceSize);
            out += stride;
        }
    glBindBuffer(GL_ARRAY_BUFFER, copies.vertexBuffer);
    // Replacing the whole store, rather than writing into it, lets the driver keep the old one for
    // draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies.staging.size()), copies.staging.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    copies.uploadedCopies = count;

    // The indices stay while the mesh's pattern does and there are enough.
    const auto samePattern = [&] {
        // The vertex count matters even with equal indices, since each copy's indices are shifted
        // by it.
        if (vertices.size() != copies.patternVertices)
            return false;
        if (!indices.empty())
            return indices == copies.indexPattern;
        // A mesh without indices is stored as the pattern 0, 1, 2 and so on, so that is what has
        // to match.
        if (copies.indexPattern.size() != vertices.size())
            return false;
        for (std::uint32_t i = 0; i < copies.indexPattern.size(); ++i)
            if (copies.indexPattern[i] != i)
                return false;
        return true;
    };
    if (count > copies.indexedCopies || !samePattern())
    {
        std::vector<std::uint32_t> pattern = indices;
        if (pattern.empty())
            for (std::uint32_t i = 0; i < vertices.size(); ++i)
                pattern.push_back(i);
        // Never fewer copies than before, so a count going from 100 to 40 and back rebuilds
        // nothing.
        const std::size_t made = std::max(count, copies.indexedCopies);
        std::vector<std::uint32_t> all;
        all.reserve(made * pattern.size());
        // With 4 vertices and the pattern 0 1 2 0 2 3, copy 2 is shifted by 8 and gets 8 9 10 8 10
        // 11.
        for (std::size_t i = 0; i < made; ++i)
            for (std::uint32_t index : pattern)
                all.push_back(static_cast<std::uint32_t>(index + i * vertices.size()));
        // Binding the array brings back its index buffer, which the upload below then fills.
        glBindVertexArray(copies.array);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                     GL_STATIC_DRAW);
        copies.indexPattern = std::move(pattern);
        copies.patternVertices = vertices.size();
        copies.indexedCopies = made;
    }
    HV_CHECK_GL();
}

void Mesh::DrawCopies(const MeshCopies& copies, std::size_t first, std::size_t count) const
{
    // A range past the last upload draws nothing, as the index buffer may cover more copies than
    // the vertex buffer holds.
    if (!Renderer::glLoaded || copies.array == 0 || count == 0 || first + count > copies.uploadedCopies)
        return;
    glBindVertexArray(copies.array);
    const std::size_t perCopy = copies.indexPattern.size();
    // The last argument is a byte offset: with 6 indices a copy, first = 10 starts at 10 * 6 * 4 =
    // 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * perCopy), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * perCopy * sizeof(std::uint32_t)));
    HV_CHECK_GL();
}

void Mesh::Update()
{
    // Draws queued for a batch read this mesh's buffers when they are flushed.
    Renderer::Flush();
    // Shrunken data keeps its larger buffers; Submit counts by the current sizes, so the stale
    // tail is not drawn.
    if (vertices.size() > vertexCapacity || indices.size() > indexCapacity)
    {
        CreateGL();
        return;
    }
    if (!Renderer::glLoaded || !vertexArray)
        return;
    // Bound before the index buffer, or that binding would land in another vertex array.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                    indices.data());
    HV_CHECK_GL();
    glBindVertexArray(0);
}

} // namespace Halvern
