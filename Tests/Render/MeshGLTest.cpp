/*
 * Checks the renderer's built-in meshes, its fill, outline and line modes, and the updating of a
 * mesh's buffers, against a real GL context. Most tests draw, read the target back and probe
 * single pixels. The fixture's image holds the last read, so a draw shows in it only after another
 * Read. The world origin falls at pixel (32, 32), which turns world positions into the pixels
 * probed.
 */
#include "Capture.h"
#include "RenderGL.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// A small triangle around a point, in world units (target pixels from the centre).
std::vector<Vertex> Triangle(float cx, float cy)
{
    // Eight units wide and high with the apex on top, so the pixel at the given point is well
    // inside. Triangle(-20, 0) spans x -24 to -16, pixels 8 to 16.
    return {Vertex{glm::vec4(1.0f), glm::vec3(cx - 4.0f, cy - 4.0f, 0.0f), glm::vec2(0.0f)},
            Vertex{glm::vec4(1.0f), glm::vec3(cx + 4.0f, cy - 4.0f, 0.0f), glm::vec2(0.0f)},
            Vertex{glm::vec4(1.0f), glm::vec3(cx, cy + 4.0f, 0.0f), glm::vec2(0.0f)}};
}

std::vector<Vertex> Join(std::vector<Vertex> a, const std::vector<Vertex>& b)
{
    // The vertices of a keep their indices and those of b follow, so a third triangle joined on
    // starts at index 6.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ExpectVertex(const Vertex& v, glm::vec2 position, glm::vec2 uv, const std::string& what)
{
    EXPECT_EQ(v.color, glm::vec4(1.0f)) << what;
    // Positions and texture coordinates get a tolerance because the circle's come from sines and
    // cosines; colour and z must match exactly.
    EXPECT_NEAR(v.position.x, position.x, 1e-6f) << what;
    EXPECT_NEAR(v.position.y, position.y, 1e-6f) << what;
    EXPECT_EQ(v.position.z, 0.0f) << what;
    EXPECT_NEAR(v.uv.x, uv.x, 1e-6f) << what;
    EXPECT_NEAR(v.uv.y, uv.y, 1e-6f) << what;
}
} // namespace

TEST_F(RenderGL, StartUpBuildsTheQuadCircleAndLine)
{
    // Asserted, not expected, since the next line dereferences the pointer.
    ASSERT_NE(Renderer::quadMesh, nullptr);
    const Mesh& quad = *Renderer::quadMesh;
    ASSERT_EQ(quad.vertices.size(), 4u);
    ExpectVertex(quad.vertices[0], {0.5f, 0.5f}, {1, 1}, "quad 0");
    ExpectVertex(quad.vertices[1], {0.5f, -0.5f}, {1, 0}, "quad 1");
    ExpectVertex(quad.vertices[2], {-0.5f, -0.5f}, {0, 0}, "quad 2");
    ExpectVertex(quad.vertices[3], {-0.5f, 0.5f}, {0, 1}, "quad 3");
    // Two triangles sharing the diagonal from vertex 1, bottom right, to vertex 3, top left.
    EXPECT_EQ(quad.indices, (std::vector<std::uint32_t>{1, 2, 3, 3, 0, 1}));

    const Mesh& circle = *Renderer::circleMesh;
    ASSERT_EQ(circle.vertices.size(), 30u);
    // The step is 2 pi / 30, or 12 degrees. The last vertex lies at 348 degrees, so the first one
    // is not repeated.
    float angle = 0.0f;
    for (int k = 0; k < 30; ++k, angle += 0.20943952f)
    {
        const glm::vec2 p(0.5f * std::cos(angle), 0.5f * std::sin(angle));
        ExpectVertex(circle.vertices[k], p, p + glm::vec2(0.5f), "circle " + std::to_string(k));
    }
    ASSERT_EQ(circle.indices.size(), 84u) << "a fan of 28 triangles";
    // The fan has no centre vertex: it turns about vertex 0 on the rim. The last triangle is 0,
    // 28, 29, which uses the final vertex.
    for (std::uint32_t i = 1; i <= 28; ++i)
        EXPECT_EQ((std::vector<std::uint32_t>(circle.indices.begin() + 3 * (i - 1), circle.indices.begin() + 3 * i)),
                  (std::vector<std::uint32_t>{0, i, i + 1}));

    const Mesh& line = *Renderer::lineMesh;
    ASSERT_EQ(line.vertices.size(), 2u);
    ExpectVertex(line.vertices[0], {-0.5f, 0.0f}, {0, 0}, "line 0");
    ExpectVertex(line.vertices[1], {0.5f, 0.0f}, {1, 0}, "line 1");
    EXPECT_TRUE(line.indices.empty());

    for (const Mesh* mesh : {&quad, &circle, &line})
    {
        // GL reports a name as an array or buffer only once it has been bound, so a name merely
        // generated would fail here.
        EXPECT_TRUE(glIsVertexArray(mesh->vertexArray));
        EXPECT_TRUE(glIsBuffer(mesh->vertexBuffer));
    }
}

TEST_F(RenderGL, ShutdownDeletesTheMeshesAndUnloads)
{
    // The names are copied out now because the mesh pointers are null after Shutdown.
    const GLuint arrays[] = {Renderer::quadMesh->vertexArray, Renderer::circleMesh->vertexArray,
                             Renderer::lineMesh->vertexArray};
    Renderer::Shutdown();
    EXPECT_FALSE(Renderer::glLoaded);
    EXPECT_EQ(Renderer::quadMesh, nullptr);
    EXPECT_EQ(Renderer::circleMesh, nullptr);
    EXPECT_EQ(Renderer::lineMesh, nullptr);
    EXPECT_EQ(Renderer::defaultShader, nullptr);
    EXPECT_EQ(Renderer::currentView, nullptr);
    for (GLuint array : arrays)
        EXPECT_FALSE(glIsVertexArray(array)) << array;
}

TEST_F(RenderGL, FilledQuadAtItsPlaceWithTheTint)
{
    Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(10, 20, 16, 8), nullptr, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    const Image& read = Read();
    const glm::u8vec4 orange(255, 128, 0, 255);
    // The rectangle covers columns 10 to 25 and rows 20 to 27: its four corner pixels and one
    // inside.
    for (auto [x, y] : {std::pair{10, 20}, {25, 27}, {10, 27}, {25, 20}, {18, 24}})
        EXPECT_TRUE(PixelIs(read, x, y, orange));
    // One pixel beyond each side in turn, then one far away.
    for (auto [x, y] : {std::pair{9, 20}, {26, 20}, {10, 19}, {10, 28}, {40, 40}})
        EXPECT_TRUE(PixelIs(read, x, y, kBlack));
    // The exact count rules out stray pixels that the probes would miss.
    EXPECT_EQ(read.CountLit(), 16 * 8);
}

TEST_F(RenderGL, CircleFanCoversTheWholeThirtyGon)
{
    Draw(Renderer::circleMesh, Renderer::FILL, PixelRect(12, 12, 40, 40));
    const Image& read = Read();
    // The 30-gon of radius 20 covers 0.5 x 30 x 400 x sin(12 degrees) = 1247.5 pixels.
    EXPECT_NEAR(read.CountLit(), 1247.5, 25.0);
    // Points all round the shape, so that a missing triangle of the fan shows as a hole. The
    // farthest, (45, 45), has its centre 13.5 x 1.414 = 19.1 from the middle, inside the flat
    // sides at 19.9.
    for (auto [x, y] : {std::pair{32, 32}, {50, 32}, {13, 32}, {32, 50}, {32, 13}, {45, 45}, {19, 19}, {45, 19}})
        EXPECT_TRUE(PixelIs(read, x, y, kWhite));
    // Near the corners of the bounding square, 18.5 x 1.414 = 26.2 from the middle, beyond the
    // radius of 20.
    for (auto [x, y] : {std::pair{13, 13}, {50, 50}, {13, 50}, {50, 13}})
        EXPECT_TRUE(PixelIs(read, x, y, kBlack));
}

TEST_F(RenderGL, OutlineClosesTheLoopThatLineLeavesOpen)
{
    // Edges a quarter pixel inside columns and rows 20 and 40, clear of any tie.
    const glm::mat4 box = PixelRect(20.25f, 20.25f, 20, 20);
    // The middle of each edge, away from the corners where two edges meet.
    const std::pair<int, int> right{40, 30}, bottom{30, 20}, left{20, 30}, top{30, 40}, centre{30, 30};

    Draw(Renderer::quadMesh, Renderer::OUTLINE, box);
    Read();
    for (auto [x, y] : {right, bottom, left, top})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << "outline";
    EXPECT_TRUE(PixelIs(image, centre.first, centre.second, kBlack));

    // Without this the outline's top edge would still be lit and hide the gap that the strip
    // leaves.
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::LINE, box);
    Read();
    // The strip runs through the vertices in order: right, bottom and left edges.
    for (auto [x, y] : {right, bottom, left})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << "line strip";
    // The top edge would join vertex 3 back to vertex 0, which a strip does not do.
    EXPECT_TRUE(PixelIs(image, top.first, top.second, kBlack)) << "no closing edge";
    EXPECT_TRUE(PixelIs(image, centre.first, centre.second, kBlack));
}

TEST_F(RenderGL, LineMeshFilledDrawsNothingAndAsALineTheSegment)
{
    const glm::mat4 segment = PixelRect(10, 30, 20, 1); // x 10 .. 30 along the centres of row 30
    Draw(Renderer::lineMesh, Renderer::FILL, segment);
    EXPECT_EQ(Read().CountLit(), 0) << "two vertices make no triangle";

    // No clear is needed, as the fill above left the target black.
    Draw(Renderer::lineMesh, Renderer::LINE, segment);
    Read();
    // One pixel of leeway, since rasterisation may treat the end points differently; the probes
    // below keep off both ends.
    EXPECT_NEAR(image.CountLit(), 20, 1);
    for (int x : {11, 15, 20, 28})
    {
        EXPECT_TRUE(PixelIs(image, x, 30, kWhite)) << x;
        EXPECT_TRUE(PixelIs(image, x, 31, kBlack)) << x;
        EXPECT_TRUE(PixelIs(image, x, 29, kBlack)) << x;
    }
}

TEST_F(RenderGL, DrawLineJoinsThePointsAndResetsTheWidth)
{
    // World y 0.5 is the centre of row 32, so a width of 3 covers rows 31 to 33. The ends fall at
    // x 22 and 42.
    Renderer::DrawLine(glm::vec3(-10.0f, 0.5f, 0.0f), glm::vec3(10.0f, 0.5f, 0.0f), 3.0f,
                       glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), Renderer::BIND_SHADER | Renderer::BIND_TEXTURE);
    const Image& read = Read();
    const glm::u8vec4 green(0, 255, 0, 255);
    for (int x : {23, 32, 41})
        EXPECT_TRUE(PixelIs(read, x, 32, green)) << x;
    EXPECT_TRUE(PixelIs(read, 32, 33, green)) << "three pixels wide";
    EXPECT_TRUE(PixelIs(read, 32, 31, green)) << "three pixels wide";
    for (auto [x, y] : {std::pair{20, 32}, {44, 32}, {32, 35}, {32, 29}})
        EXPECT_TRUE(PixelIs(read, x, y, kBlack));
    GLfloat width = 0.0f;
    // Line width is context state, so a leftover 3 would thicken later lines.
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(RenderGL, UpdateRewritesInPlaceAndGrowsWhenNeeded)
{
    // Starts before the mesh is built, to catch the message its constructor logs.
    LogCapture capture(1);
    Mesh mesh(Join(Triangle(-20, 0), Triangle(0, 0)), {});
    EXPECT_NE(capture.Text().find("Created the mesh (vertices : 6, indices : 0)"), std::string::npos);
    // Kept to tell whether Update reuses the vertex array or makes another.
    const GLuint array = mesh.vertexArray;
    const glm::mat4 identity(1.0f);
    const std::pair<int, int> first{12, 32}, second{32, 32}, third{52, 32};

    mesh.vertices = Triangle(-20, 0);
    mesh.Update();
    EXPECT_EQ(mesh.vertexArray, array) << "smaller lists stay in the same buffers";
    // Capacity is what the buffer can hold, not what is in use: it stays at 6 with 3 vertices
    // left.
    EXPECT_EQ(mesh.vertexCapacity, 6u);
    Draw(&mesh, Renderer::FILL, identity);
    Read();
    EXPECT_TRUE(PixelIs(image, first.first, first.second, kWhite));
    EXPECT_TRUE(PixelIs(image, second.first, second.second, kBlack)) << "only the current vertices are drawn";

    mesh.vertices = Join(Join(Triangle(-20, 0), Triangle(0, 0)), Triangle(20, 0));
    mesh.Update();
    // Nine vertices exceed the capacity of 6, so the buffer grows to exactly the new count.
    EXPECT_EQ(mesh.vertexCapacity, 9u);
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(&mesh, Renderer::FILL, identity);
    Read();
    for (auto [x, y] : {first, second, third})
        EXPECT_TRUE(PixelIs(image, x, y, kWhite)) << x;

    // Indices grow the same way: one quad of the three triangles' corners.
    mesh.indices = {0, 1, 2};
    mesh.Update();
    EXPECT_EQ(mesh.indexCapacity, 3u);
    // Again three indices, so they fit the capacity just made; they pick the third triangle,
    // around pixel (52, 32).
    mesh.indices = {6, 7, 8};
    mesh.Update();
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(&mesh, Renderer::FILL, identity);
    Read();
    EXPECT_TRUE(PixelIs(image, third.first, third.second, kWhite));
    // All nine vertices are still in the mesh, so a dark first triangle shows that neither the old
    // indices nor the plain vertex list was drawn.
    EXPECT_TRUE(PixelIs(image, first.first, first.second, kBlack)) << "drawn by the rewritten indices";
}
