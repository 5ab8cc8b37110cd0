// A field of 2000 rotated, tinted 64-pixel sprites of one image, drawn by the
// game's own space (scene, Chromatic, composite) into a 1920 x 1080 window,
// next to LÖVE 11.4 drawing the same field (Bench/love, when `love` is
// installed; the project does not depend on it). Needs a display (Xvfb); run
// from the repository root:
//
//   build/bin/BenchSpaceDraw
//
// BM_Field/Game is a whole frame with its swap, batched as the game draws;
// BM_Field/OneDrawPerSprite the same with batching off (the reference path);
// BM_Field/BarePasses the same passes in plain GL, the floor on this machine;
// BM_Field/LOVE LÖVE's frame, its present included. BM_Field/OurCode is the
// game's frame with the GL entry points it calls swapped for empty stand-ins:
// our own CPU time, also given per sprite.

#include "BarePasses.h"
#include "BenchGL.h"
#include "GameObject.h"
#include "Renderer.h"
#include "Sprite.h"
#include "Texture.h"
#include "TextureSource.h"
#include "Transform.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Halvern;

namespace
{
constexpr int kSprites = 2000;
constexpr int kSize = 64;
constexpr float kPixelsPerUnit = 192.0f; // 1920 pixels show 10 world units

// The one image: a disc with a soft rim, shaded across (Bench/love/main.lua
// makes the same).
std::unique_ptr<Texture> FieldImage()
{
    auto texture = std::make_unique<Texture>("FieldSprite");
    texture->width = kSize;
    texture->height = kSize;
    texture->channels = 4;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float d = std::hypot(x - 31.5f, y - 31.5f);
            const float alpha = std::fmin(std::fmax(32.0f - d, 0.0f), 1.0f);
            texture->pixels.insert(texture->pixels.end(),
                                   {255, static_cast<unsigned char>(255 - 2 * y), static_cast<unsigned char>(128 + x),
                                    static_cast<unsigned char>(255 * alpha)});
        }
    texture->Upload();
    return texture;
}

// Where sprite i lies, in window pixels from the top left, and how it turns
// and is tinted (the same in Bench/love/main.lua).
struct Placement
{
    float x, y, rotation;
    glm::vec4 tint;
};

Placement Place(int i)
{
    return {32.0f + static_cast<float>((i * 7919) % 1856), 32.0f + static_cast<float>((i * 104729) % 1016),
            0.37f * static_cast<float>(i),
            glm::vec4(0.4f + 0.15f * static_cast<float>(i % 5), 0.4f + 0.3f * static_cast<float>(i % 3),
                      0.4f + 0.1f * static_cast<float>(i % 7), 1.0f)};
}

struct Field : Bench::MainSpaceWindow
{
    Field() : MainSpaceWindow(1920, 1080)
    {
        for (int i = 0; i < kSprites; ++i)
        {
            const Placement at = Place(i);
            auto* object = new GameObject("Sprite" + std::to_string(i));
            // Later sprites nearer, so the depth test keeps the order of drawing.
            object->AddComponent(new Transform({(at.x - 960.0f) / kPixelsPerUnit, (540.0f - at.y) / kPixelsPerUnit},
                                               {kSize / kPixelsPerUnit, kSize / kPixelsPerUnit}, -at.rotation,
                                               static_cast<float>(kSprites - i) * 0.001f));
            // Resources that are cached already, so loading logs nothing; the
            // field's own image replaces the texture source once loaded.
            auto* sprite = new Sprite("Assets/Textures/White.hvt");
            sprite->shaderDir = ShaderSource::kDefaultPath;
            sprite->tint = at.tint;
            object->AddComponent(sprite);
            space->AddObject(object);
            sprites.push_back(sprite);
        }
        manager->Update(0.0f);
        for (Sprite* sprite : sprites)
            sprite->textureSource = &source;
    }

    std::unique_ptr<Texture> image = FieldImage();
    TextureSource source{image.get()};
    std::vector<Sprite*> sprites;
};

Field& TheField()
{
    static Field field;
    return field;
}

void FieldFrames(benchmark::State& state, bool batching)
{
    Field& field = TheField();
    Renderer::batching = batching;
    for (auto _ : state)
        field.Frame();
    Renderer::batching = true;
    state.counters["sprites"] = kSprites;
}

void BM_FieldGame(benchmark::State& state)
{
    FieldFrames(state, true);
}

void BM_FieldOneDrawPerSprite(benchmark::State& state)
{
    FieldFrames(state, false);
}

void BM_FieldOurCode(benchmark::State& state)
{
    Field& field = TheField();
    // A real frame first: the GL objects made on first use exist before the stand-ins go in.
    field.Frame();
    glFinish();
    Bench::NoDriver stubs;
    for (auto _ : state)
    {
        field.manager->Update(0.0f);
        field.manager->Draw();
    }
    state.counters["per_sprite"] =
        benchmark::Counter(kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The field in plain GL through the passes the game's pipeline needs: the
// 2000 quads (made once, already in window pixels) drawn in order with the
// default shader's arithmetic into the scene target, then Chromatic and the
// composite. The floor of the game's frame on this machine.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoords;
layout(location = 2) in vec4 tint;
out vec2 uv;
flat out vec4 colour;
void main()
{
    uv = texCoords;
    colour = tint;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 330 core
in vec2 uv;
flat in vec4 colour;
uniform sampler2D diffuse;
out vec4 fragColour;
void main()
{
    vec4 c = texture(diffuse, uv) * colour;
    if (c.a < 0.5 / 255.0)
        discard;
    fragColour = c;
}
)";

struct BareField : Bench::BarePasses
{
    explicit BareField(const Texture& image) : BarePasses(1920, 1080), image(image.glTexture)
    {
        sprites = Bench::Program(kSpriteVertex, kSpriteFragment);
        struct Corner
        {
            glm::vec2 position, uv;
            glm::vec4 tint;
        };
        std::vector<Corner> corners;
        for (int i = 0; i < kSprites; ++i)
        {
            const Placement at = Place(i);
            const float c = std::cos(at.rotation), s = std::sin(at.rotation);
            const auto corner = [&](float x, float y) {
                // Turned as the game turns it (y up), into clip space.
                const glm::vec2 pixel(at.x + x * c - y * s, at.y - (x * s + y * c));
                return Corner{
                    {pixel.x / 960.0f - 1.0f, 1.0f - pixel.y / 540.0f}, {x / kSize + 0.5f, y / kSize + 0.5f}, at.tint};
            };
            const float h = kSize / 2.0f;
            const Corner a = corner(-h, -h), b = corner(h, -h), d = corner(h, h), e = corner(-h, h);
            corners.insert(corners.end(), {a, b, d, a, d, e});
        }
        count = static_cast<GLsizei>(corners.size());
        glGenVertexArrays(1, &field);
        glBindVertexArray(field);
        glGenBuffers(1, &fieldBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, fieldBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Corner)), corners.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                              reinterpret_cast<const void*>(offsetof(Corner, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Corner),
                              reinterpret_cast<const void*>(offsetof(Corner, tint)));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void Frame(GLFWwindow* window)
    {
        BeginScene();
        glEnable(GL_BLEND);
        glUseProgram(sprites);
        glBindTexture(GL_TEXTURE_2D, image);
        glBindVertexArray(field);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glBindVertexArray(0);
        EndFrame(window);
    }

    GLuint image = 0, sprites = 0, field = 0, fieldBuffer = 0;
    GLsizei count = 0;
};

void BM_FieldBarePasses(benchmark::State& state)
{
    Field& field = TheField();
    static BareField bare(*field.image);
    for (auto _ : state)
        bare.Frame(field.window.handle);
    state.counters["sprites"] = kSprites;
}

// LÖVE's own average over its frames, run once in a process of its own.
void BM_FieldLove(benchmark::State& state)
{
    double milliseconds = 0.0;
    if (std::FILE* love = popen("love Bench/love 2>/dev/null", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, love))
            std::sscanf(line, "frame_ms %lf", &milliseconds);
        pclose(love);
    }
    if (milliseconds <= 0.0)
    {
        state.SkipWithError("LÖVE is not installed, or its field did not run");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(milliseconds / 1000.0);
    state.counters["sprites"] = kSprites;
}
} // namespace

BENCHMARK(BM_FieldGame)->Name("BM_Field/Game")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FieldOneDrawPerSprite)->Name("BM_Field/OneDrawPerSprite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FieldBarePasses)->Name("BM_Field/BarePasses")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FieldLove)->Name("BM_Field/LOVE")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_FieldOurCode)->Name("BM_Field/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
