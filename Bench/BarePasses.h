#pragma once

// Plain GL for the baselines of the drawing benchmarks: the full-screen passes
// the game's pipeline needs, made without the engine, in the engine's window
// and context. The programs draw a quad over the rectangle "place" (centre,
// half size in clip units) whose texture coordinates run 0 to 1.

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <fstream>
#include <glm/vec4.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Halvern::Bench
{

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline GLuint Compile(GLenum type, const std::string& text)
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

inline GLuint Program(const std::string& vertex, const std::string& fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    return program;
}

inline const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform vec4 place;
out vec2 uv;
void main()
{
    uv = corner * 0.5 + 0.5;
    gl_Position = vec4(place.xy + corner * place.zw, 0.0, 1.0);
}
)";

inline const char* kCopyFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D diffuse;
out vec4 fragColour;
void main()
{
    fragColour = texture(diffuse, uv);
}
)";

// A target as the engine makes them: RGB, nearest. No depth: drawn in
// order, a baseline's pictures need none.
struct BareTarget
{
    BareTarget(int width, int height)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GLuint texture = 0;
    GLuint framebuffer = 0;
};

// The game's 3-sample Chromatic pass and the composite onto the window.
struct BarePasses
{
    BarePasses(int width, int height) : width(width), height(height), scene(width, height), effect(width, height)
    {
        copy = Program(kQuadVertex, kCopyFragment);
        chromatic = Program(kQuadVertex, ReadFile("Assets/Shaders/Chromatic.frag"));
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

    // The quad through the program into the framebuffer, reading the texture.
    void Pass(GLuint framebuffer, GLuint program, GLuint texture, glm::vec4 place, bool blend)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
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

    // The scene target made current and cleared.
    void BeginScene()
    {
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Chromatic from the scene, the composite onto the window, the swap.
    void EndFrame(GLFWwindow* window)
    {
        Pass(effect.framebuffer, chromatic, scene.texture, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        Pass(0, copy, effect.texture, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), true);
        glUseProgram(0);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glfwSwapBuffers(window);
        if (glGetError() != GL_NO_ERROR)
            throw std::runtime_error("the bare passes failed");
    }

    int width, height;
    BareTarget scene, effect;
    GLuint copy = 0, chromatic = 0;
    GLuint quad = 0, buffer = 0;
};

} // namespace Halvern::Bench
