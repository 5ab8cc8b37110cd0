// The title screen's frame against a bare GL program making the passes that
// picture needs: the title drawn into a 1920 x 1080 scene target, the
// 3-sample Chromatic pass (the game's own fragment shader) into a second
// target, and a composite quad onto the window, then the swap. Needs a
// display (Xvfb); run from the repository root:
//
//   build/bin/BenchTitleFrame
//
// BM_Title/Game over BM_Title/BarePasses is the ratio that matters.

#include "BenchGL.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <stb/stb_image.h>
#include <stdexcept>
#include <string>

using namespace Halvern;

namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

GLuint Compile(GLenum type, const std::string& text)
{
    const GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE)
        throw std::runtime_error("bare pass shader failed to compile");
    return shader;
}

// A quad over the rectangle "place" (centre, half size in clip units) whose
// texture coordinates run 0 to 1.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform vec4 place;
out vec2 uv;
void main()
{
    uv = corner * 0.5 + 0.5;
    gl_Position = vec4(place.xy + corner * place.zw, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D diffuse;
out vec4 fragColour;
void main()
{
    fragColour = texture(diffuse, uv);
}
)";

GLuint Program(const std::string& fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kQuadVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    return program;
}

GLuint Target(GLuint& texture)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

// The same passes in plain GL, in the engine's window and context.
struct BarePasses
{
    BarePasses()
    {
        copy = Program(kCopyFragment);
        chromatic = Program(ReadFile("Assets/Shaders/Chromatic.frag"));
        sceneTarget = Target(sceneTexture);
        effectTarget = Target(effectTexture);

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

        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &quad);
        glBindVertexArray(quad);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void Pass(GLuint framebuffer, GLuint program, GLuint texture, glm::vec4 place, bool blend)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "place"), place.x, place.y, place.z, place.w);
        glUniform4f(glGetUniformLocation(program, "tint"), 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform1f(glGetUniformLocation(program, "offset"), 0.0f);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBindVertexArray(quad);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
    }

    void Frame(GLFWwindow* window)
    {
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Pass(sceneTarget, copy, title, glm::vec4(0.0f, 0.0f, titleHalf), true);
        Pass(effectTarget, chromatic, sceneTexture, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Pass(0, copy, effectTexture, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), true);
        glUseProgram(0);
        glEnable(GL_DEPTH_TEST);
        glfwSwapBuffers(window);
        if (glGetError() != GL_NO_ERROR)
            throw std::runtime_error("the bare passes failed");
    }

    GLuint copy = 0, chromatic = 0;
    GLuint sceneTexture = 0, effectTexture = 0, sceneTarget = 0, effectTarget = 0;
    GLuint title = 0, quad = 0, buffer = 0;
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
    static BarePasses bare;
    for (auto _ : state)
        bare.Frame(world.window.handle);
}
} // namespace

BENCHMARK(BM_TitleBarePasses)->Name("BM_Title/BarePasses")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleGame)->Name("BM_Title/Game")->Unit(benchmark::kMillisecond)->UseRealTime();
