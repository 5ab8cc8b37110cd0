#include "Mesh.h"

#include "Logger.h"
#include "Renderer.h"

#include <algorithm>
#include <cstddef>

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

void Mesh::ReleaseGL()
{
    if (Renderer::glLoaded)
    {
        if (indexBuffer)
            glDeleteBuffers(1, &indexBuffer);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (vertexArray)
            glDeleteVertexArrays(1, &vertexArray);
        for (auto& [buffer, array] : instanceArrays)
            glDeleteVertexArrays(1, &array);
        HV_CHECK_GL();
    }
    // After the context is gone the ids mean nothing any more.
    indexBuffer = 0;
    vertexBuffer = 0;
    vertexArray = 0;
    instanceArrays.clear();
}

void Mesh::DescribeVertices()
{
    constexpr GLsizei stride = sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    HV_CHECK_GL();
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    HV_CHECK_GL();
}

void Mesh::CreateGL()
{
    ReleaseGL();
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    HV_CHECK_GL();

    DescribeVertices();

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    HV_LOG(Logger::INFO, "Created the mesh (vertices : ", vertices.size(), ", indices : ", indices.size(), ")");
    HV_CHECK_GL();
}

void Mesh::Draw(Renderer::RenderMode mode)
{
    if (!Renderer::glLoaded || !vertexArray)
        return;
    Bind();
    Submit(mode, 0);
    glBindVertexArray(0);
}

void Mesh::DrawInstanced(Renderer::RenderMode mode, int count, unsigned instanceBuffer, void (*describe)())
{
    if (!Renderer::glLoaded || !vertexArray || count <= 0)
        return;
    auto found = std::find_if(instanceArrays.begin(), instanceArrays.end(),
                              [instanceBuffer](const auto& made) { return made.first == instanceBuffer; });
    if (found == instanceArrays.end())
    {
        GLuint array = 0;
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        DescribeVertices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        describe();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        HV_CHECK_GL();
        found = instanceArrays.emplace(instanceArrays.end(), instanceBuffer, array);
    }
    glBindVertexArray(found->second);
    Submit(mode, count);
    glBindVertexArray(0);
}

void Mesh::Submit(Renderer::RenderMode mode, int instances)
{
    const GLsizei vertexCount = static_cast<GLsizei>(vertices.size());
    const GLsizei indexCount = static_cast<GLsizei>(indices.size());
    const auto arrays = [&](GLenum primitive) {
        if (instances > 0)
            glDrawArraysInstanced(primitive, 0, vertexCount, instances);
        else
            glDrawArrays(primitive, 0, vertexCount);
    };
    switch (mode)
    {
    case Renderer::LINE: arrays(GL_LINE_STRIP); break;
    case Renderer::OUTLINE: arrays(GL_LINE_LOOP); break;
    case Renderer::FILL:
        if (indices.empty())
            arrays(GL_TRIANGLES);
        else if (instances > 0)
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, instances);
        else
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        break;
    default: break;
    }
}

void Mesh::Update()
{
    // Draws queued for a batch read this mesh's buffers when they are flushed.
    Renderer::Flush();
    if (vertices.size() > vertexCapacity || indices.size() > indexCapacity)
    {
        CreateGL();
        return;
    }
    if (!Renderer::glLoaded || !vertexArray)
        return;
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
