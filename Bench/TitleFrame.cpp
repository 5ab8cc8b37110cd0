// The title screen's frame against a bare GL program making the passes that
// picture needs: the title drawn into a 1920 x 1080 scene target, the
// 3-sample Chromatic pass (the game's own fragment shader) into a second
// target, and a composite quad onto the window, then the swap. Needs a
// display (Xvfb); run from the repository root:
//
//   build/bin/BenchTitleFrame
//
// BM_Title/Game over BM_Title/BarePasses is the ratio that matters.

#include "BarePasses.h"
#include "BenchGL.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

using namespace Halvern;

namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The title drawn over the cleared scene, then Chromatic and the composite.
struct TitlePasses : Bench::BarePasses
{
    TitlePasses() : BarePasses(kWidth, kHeight)
    {
        stbi_set_flip_vertically_on_load(1);
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load("Assets/Textures/Splash/SplashScreen.png", &w, &h, &n, 4);
        glGenTextures(1, &title);
        glBindTexture(GL_TEXTURE_2D, title);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        stbi_image_free(pixels);
        titleHalf = glm::vec2(static_cast<float>(w) / kWidth, static_cast<float>(h) / kHeight);
    }

    void Frame(GLFWwindow* window)
    {
        BeginScene();
        Pass(scene.framebuffer, copy, title, glm::vec4(0.0f, 0.0f, titleHalf), true);
        EndFrame(window);
    }

    GLuint title = 0;
    glm::vec2 titleHalf{1.0f};
};

Bench::MainSpaceWindow& TheTitle()
{
    static Bench::MainSpaceWindow world(1920, 1080, "SplashScreen");
    return world;
}

void BM_TitleGame(benchmark::State& state)
{
    Bench::MainSpaceWindow& world = TheTitle();
    for (auto _ : state)
        world.Frame();
}

void BM_TitleBarePasses(benchmark::State& state)
{
    Bench::MainSpaceWindow& world = TheTitle();
    static TitlePasses bare;
    for (auto _ : state)
        bare.Frame(world.window.handle);
}
} // namespace

BENCHMARK(BM_TitleBarePasses)->Name("BM_Title/BarePasses")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleGame)->Name("BM_Title/Game")->Unit(benchmark::kMillisecond)->UseRealTime();
