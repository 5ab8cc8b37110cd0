#include "Mesh.h"

#include "Logger.h"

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
        HV_CHECK_GL();
    }
    // After the context is gone the ids mean nothing any more.
    indexBuffer = 0;
    vertexBuffer = 0;
    vertexArray = 0;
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

    constexpr GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    HV_CHECK_GL();
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    HV_CHECK_GL();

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
    const GLsizei vertexCount = static_cast<GLsizei>(vertices.size());
    switch (mode)
    {
    case Renderer::LINE: glDrawArrays(GL_LINE_STRIP, 0, vertexCount); break;
    case Renderer::OUTLINE: glDrawArrays(GL_LINE_LOOP, 0, vertexCount); break;
    case Renderer::FILL:
        if (indices.empty())
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        else
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        break;
    default: break;
    }
    glBindVertexArray(0);
}

void Mesh::Update()
{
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
