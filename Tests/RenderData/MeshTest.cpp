/*
 * Checks what meshes and the renderer do without an OpenGL context: the lists and capacities kept
 * on the CPU, draw calls that can draw nothing, the render mode names and the matrix that lays the
 * line mesh along a segment. The mesh test edits the public lists and then calls Update, which
 * brings the capacities into line. The draw test reads the captured log to tell a silent return
 * from a reported error.
 */
#include "Mesh.h"
#include "Capture.h"
#include "Renderer.h"

#include <gtest/gtest.h>

using namespace Halvern;
using Halvern::Testing::LogCapture;

namespace
{
// The x of each vertex is its index, so vertices[3].position.x == 3 shows that the order was kept.
std::vector<Vertex> Vertices(int count)
{
    std::vector<Vertex> list(count);
    for (int i = 0; i < count; ++i)
        list[i].position = glm::vec3(static_cast<float>(i), 0.0f, 0.0f);
    return list;
}
} // namespace

TEST(Mesh, KeepsItsListsAndCapacitiesWithoutOpenGL)
{
    Mesh mesh(Vertices(4), {0, 1, 2});
    EXPECT_EQ(mesh.vertexArray, 0u);
    EXPECT_EQ(mesh.vertexBuffer, 0u);
    EXPECT_EQ(mesh.indexBuffer, 0u);
    EXPECT_EQ(mesh.vertexCapacity, 4u);
    EXPECT_EQ(mesh.indexCapacity, 3u);
    EXPECT_EQ(mesh.vertices[3].position.x, 3.0f);
    EXPECT_EQ(mesh.vertices[0].color, glm::vec4(1.0f)) << "vertices start white";

    mesh.vertices = Vertices(2);
    mesh.Update();
    EXPECT_EQ(mesh.vertexCapacity, 4u) << "shrinking keeps the capacity";
    // Growing from 4 vertices to 6 and from 3 indices to 4 raises each capacity to exactly the new
    // count.
    mesh.vertices = Vertices(6);
    mesh.indices = {0, 1, 2, 3};
    mesh.Update();
    EXPECT_EQ(mesh.vertexCapacity, 6u);
    EXPECT_EQ(mesh.indexCapacity, 4u);
    mesh.Draw(Renderer::FILL);
    mesh.Bind();
}

TEST(Renderer, DrawMeshWithoutOpenGLDrawsQuietly)
{
    ASSERT_FALSE(Renderer::glLoaded);
    EXPECT_EQ(Renderer::quadMesh, nullptr) << "built by Init only";
    Mesh mesh(Vertices(3), {});
    LogCapture capture(0);
    Renderer::DrawMesh(&mesh, Renderer::FILL, glm::mat4(1.0f), nullptr, nullptr, glm::vec4(1.0f), 3);
    Renderer::DrawLine(glm::vec3(0.0f), glm::vec3(1.0f), 2.0f, glm::vec4(1.0f), 3);
    Renderer::ResetFrameUniforms();
    EXPECT_EQ(capture.Text(), "") << "no defaults are needed while nothing can be drawn";

    // A null mesh is reported even with OpenGL unloaded, unlike the valid calls above.
    Renderer::DrawMesh(nullptr, Renderer::FILL, glm::mat4(1.0f), nullptr, nullptr, glm::vec4(1.0f), 3);
    EXPECT_NE(capture.Text().find("Attempted to draw a non-existent mesh."), std::string::npos);
}

TEST(Renderer, RenderModeNames)
{
    EXPECT_STREQ(EnumNames<Renderer::RenderMode>::typeName, "enum Halvern::Renderer::RenderMode");
    EXPECT_STREQ(EnumValueName(Renderer::LINE), "LINE");
    EXPECT_STREQ(EnumValueName(Renderer::OUTLINE), "OUTLINE");
    EXPECT_STREQ(EnumValueName(Renderer::FILL), "FILL");
}

TEST(Renderer, LineMatrixPutsTheLineMeshOnTheSegment)
{
    const glm::vec3 from(1.0f, -2.0f, 0.5f), to(4.0f, 2.0f, 0.5f);
    const glm::mat4 world = Renderer::LineMatrix(from, to);
    // The line mesh runs from x -0.5 to 0.5. This segment is (3, 4, 0) with length 5, so the
    // matrix has to stretch x by 5, turn it and centre it on (2.5, 0, 0.5).
    const glm::vec4 a = world * glm::vec4(-0.5f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 b = world * glm::vec4(0.5f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a[i], from[i], 1e-5f);
        EXPECT_NEAR(b[i], to[i], 1e-5f);
    }
    EXPECT_NEAR(a.w, 1.0f, 1e-6f);
}
