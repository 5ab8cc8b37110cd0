#pragma once

// What the drawing benchmarks share: the engine's window with an empty main
// space, and empty stand-ins for the GL entry points.

#include "ComponentFactory.h"
#include "Engine.h"
#include "Logger.h"
#include "Renderer.h"
#include "ResourceManager.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Window.h"

#include <functional>
#include <vector>

namespace Halvern::Bench
{

// A 1280 x 720 window and "MainSpace" started on its empty first state, with
// the engine's components registered; all shut down again at the end.
struct MainSpaceWindow
{
    MainSpaceWindow()
    {
        Logger::GetInstance()->consoleLevel = Logger::WARNING;
        Engine::GetInstance()->window = &window;
        window.decorated = true;
        window.width = 1280;
        window.height = 720;
        window.Init();
        ComponentFactory::GetInstance()->Load();
        space = manager->CreateSpace(SpaceRequest{"MainSpace", "", nullptr, SpacePlacement::Front});
        manager->Update(0.0f); // the empty first state
    }
    ~MainSpaceWindow()
    {
        manager->Shutdown();
        ResourceManager::GetInstance()->Shutdown();
        window.Shutdown();
        Engine::GetInstance()->window = nullptr;
    }

    Window window{"Quennary"};
    SpaceManager* manager = SpaceManager::GetInstance();
    Space* space = nullptr;
};

// Empty stand-ins for the GL entry points a frame reaches, swapped in while
// the object lives. Uniform lookups find every name, so the uniform path runs
// in full; what is left to time is our own CPU work.
struct NoDriver
{
    NoDriver()
    {
        Swap(glad_glUseProgram, [](GLuint) {});
        Swap(glad_glGetUniformLocation, [](GLuint, const GLchar*) -> GLint { return 0; });
        Swap(glad_glUniform1f, [](GLint, GLfloat) {});
        Swap(glad_glUniform1i, [](GLint, GLint) {});
        Swap(glad_glUniform2fv, [](GLint, GLsizei, const GLfloat*) {});
        Swap(glad_glUniform3fv, [](GLint, GLsizei, const GLfloat*) {});
        Swap(glad_glUniform4fv, [](GLint, GLsizei, const GLfloat*) {});
        Swap(glad_glUniformMatrix4fv, [](GLint, GLsizei, GLboolean, const GLfloat*) {});
        Swap(glad_glActiveTexture, [](GLenum) {});
        Swap(glad_glBindTexture, [](GLenum, GLuint) {});
        Swap(glad_glBindVertexArray, [](GLuint) {});
        Swap(glad_glBindBuffer, [](GLenum, GLuint) {});
        Swap(glad_glBufferSubData, [](GLenum, GLintptr, GLsizeiptr, const void*) {});
        Swap(glad_glDrawElements, [](GLenum, GLsizei, GLenum, const void*) {});
        Swap(glad_glDrawArrays, [](GLenum, GLint, GLsizei) {});
        Swap(glad_glBindFramebuffer, [](GLenum, GLuint) {});
        Swap(glad_glClearColor, [](GLfloat, GLfloat, GLfloat, GLfloat) {});
        Swap(glad_glClear, [](GLbitfield) {});
        Swap(glad_glViewport, [](GLint, GLint, GLsizei, GLsizei) {});
        Swap(glad_glScissor, [](GLint, GLint, GLsizei, GLsizei) {});
        Swap(glad_glEnable, [](GLenum) {});
        Swap(glad_glDisable, [](GLenum) {});
        Swap(glad_glBlendFunc, [](GLenum, GLenum) {});
        Swap(glad_glDepthMask, [](GLboolean) {});
        Swap(glad_glGetIntegerv, [](GLenum, GLint* value) { *value = 0; });
        Swap(glad_glGetError, []() -> GLenum { return GL_NO_ERROR; });
    }
    ~NoDriver()
    {
        for (auto& restore : restores)
            restore();
    }

    template <typename Pointer, typename Stub>
    void Swap(Pointer& pointer, Stub stub)
    {
        Pointer saved = pointer;
        restores.push_back([&pointer, saved] { pointer = saved; });
        pointer = stub;
    }

    std::vector<std::function<void()>> restores;
};

} // namespace Halvern::Bench
