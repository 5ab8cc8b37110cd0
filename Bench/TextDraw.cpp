// A screen of 40 labels of 50 characters (2000 glyphs) drawn through the space
// manager (update, the spaces' draw, post effects, composite) into a real GL
// context at 1280 x 720; needs a display (Xvfb). Run from the repository root:
//
//   build/bin/BenchTextDraw
//
// BM_TextFrame/Driver and BM_SpriteTextFrame/Driver are whole frames waited
// for with glFinish: our code plus llvmpipe (read the wall time). The /OurCode
// runs are the same frames with the GL entry points swapped for empty
// stand-ins: our own CPU time. "per_glyph" is the frame's time over its 2000
// glyphs; the goal for our code is 1.5 us a glyph. "draws" is the draws a
// frame sends the driver, the passes' included.

#include "BenchGL.h"
#include "GameObject.h"
#include "Space.h"
#include "SpaceManager.h"
#include "SpriteText.h"
#include "Text.h"
#include "Transform.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Halvern;

namespace
{
constexpr int kLabels = 40;
constexpr int kGlyphs = kLabels * 50;
// 50 characters, every one with coverage or a blank's advance.
constexpr const char* kLine = "Deal 3 damage to every enemy unit in the front row";

// The main space of Texts and a second space of SpriteTexts; a benchmark
// draws the objects of one of them.
struct World : Bench::MainSpaceWindow
{
    World()
    {
        static_assert(std::char_traits<char>::length(kLine) == 50);
        texts = space;
        sprites = manager->CreateSpace(SpaceRequest{"SpriteTexts", "", nullptr, SpacePlacement::Front});
        manager->Update(0.0f); // its empty first state
        for (int i = 0; i < kLabels; ++i)
        {
            const glm::vec2 at(0.0f, 2.7f - 5.4f * static_cast<float>(i) / (kLabels - 1));
            auto* text = new Text();
            text->fontSize = 33; // 22 pixels at 1280 across
            text->alignment = Text::Align_Middle_Center;
            text->text = kLine;
            texts->AddObject(Label(text, at));
            auto* sprite = new SpriteText();
            sprite->scale = 0.6f;
            sprite->text = kLine;
            sprites->AddObject(Label(sprite, at - glm::vec2(0.0f, 0.05f)));
        }
        manager->Update(0.0f);
    }

    static GameObject* Label(Component* text, glm::vec2 at)
    {
        auto* object = new GameObject("Label");
        object->AddComponent(new Transform(at, {9.0f, 0.12f}, 0.0f, 0.0f));
        object->AddComponent(text);
        return object;
    }

    // Only the space's objects are drawn; both spaces still run their passes.
    void Show(Space* shown)
    {
        texts->graphicsSpace.renders = shown == texts;
        sprites->graphicsSpace.renders = shown == sprites;
    }

    void Frame()
    {
        manager->Update(1.0f / 60.0f);
        manager->Draw();
    }

    Space* texts = nullptr;
    Space* sprites = nullptr;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Counts the draws that reach the driver while it lives, passing them on.
struct DrawCount
{
    DrawCount()
    {
        count = 0;
        elements = glad_glDrawElements;
        instanced = glad_glDrawElementsInstanced;
        glad_glDrawElements = [](GLenum mode, GLsizei n, GLenum type, const void* offset) {
            ++count;
            elements(mode, n, type, offset);
        };
        glad_glDrawElementsInstanced = [](GLenum mode, GLsizei n, GLenum type, const void* offset, GLsizei copies) {
            ++count;
            instanced(mode, n, type, offset, copies);
        };
    }
    ~DrawCount()
    {
        glad_glDrawElements = elements;
        glad_glDrawElementsInstanced = instanced;
    }
    inline static int count = 0;
    inline static PFNGLDRAWELEMENTSPROC elements = nullptr;
    inline static PFNGLDRAWELEMENTSINSTANCEDPROC instanced = nullptr;
};

void Report(benchmark::State& state)
{
    state.counters["glyphs"] = kGlyphs;
    state.counters["per_glyph"] =
        benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Driver(benchmark::State& state, bool spriteTexts)
{
    World& world = TheWorld();
    world.Show(spriteTexts ? world.sprites : world.texts);
    {
        const DrawCount counted;
        world.Frame();
        state.counters["draws"] = DrawCount::count;
    }
    for (auto _ : state)
    {
        world.Frame();
        glFinish();
    }
    Report(state);
}

void OurCode(benchmark::State& state, bool spriteTexts)
{
    World& world = TheWorld();
    world.Show(spriteTexts ? world.sprites : world.texts);
    world.Frame();
    glFinish();
    Bench::NoDriver stubs;
    for (auto _ : state)
        world.Frame();
    Report(state);
}

void BM_TextDriver(benchmark::State& state)
{
    Driver(state, false);
}
void BM_TextOurCode(benchmark::State& state)
{
    OurCode(state, false);
}
void BM_SpriteTextDriver(benchmark::State& state)
{
    Driver(state, true);
}
void BM_SpriteTextOurCode(benchmark::State& state)
{
    OurCode(state, true);
}
} // namespace

BENCHMARK(BM_TextDriver)->Name("BM_TextFrame/Driver")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextOurCode)->Name("BM_TextFrame/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteTextDriver)->Name("BM_SpriteTextFrame/Driver")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteTextOurCode)->Name("BM_SpriteTextFrame/OurCode")->Unit(benchmark::kMillisecond)->UseRealTime();
