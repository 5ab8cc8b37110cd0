/*
 * Replaces OpenGL functions by overwriting glad's global function pointers, through which the gl
 * calls are made. The constructor passes each stub to Swap, which notes how to put the previous
 * pointer back, and the destructor runs those notes. Load glad before making an instance, since
 * loading later would overwrite the stubs. Entry points not swapped still reach the driver.
 */
#pragma once

// Empty stand-ins for the GL entry points a frame reaches, swapped in while an
// instance lives: what a frame then costs is our own CPU time. Uniform lookups
// find every name, so the uniform path runs in full.

#include <glad/gl.h>

#include <functional>
#include <vector>

struct NoDriver
{
    NoDriver()
    {
        Swap(glad_glUseProgram, [](GLuint) {});
        Swap(glad_glGetUniformLocation, [](GLuint, const GLchar*) -> GLint { return 0; });
        Swap(glad_glUniform1f, [](GLint, GLfloat) {});
        Swap(glad_glUniform1i, [](GLint, GLint) {});
        Swap(glad_glUniform2fv, [](GLint, GLsizei, const GLfloat*) {});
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
        // Writes one value, so the caller does not read an unset variable; a query for several,
        // such as GL_VIEWPORT, gets just its first.
        Swap(glad_glGetIntegerv, [](GLenum, GLint* value) { *value = 0; });
        // Reporting no error lets a loop that drains glGetError end.
        Swap(glad_glGetError, []() -> GLenum { return GL_NO_ERROR; });
    }
    ~NoDriver()
    {
        for (auto& restore : restores)
            restore();
    }
    // A copy would carry the same restores and run them at its own end, while the first instance
    // still needs its stubs.
    NoDriver(const NoDriver&) = delete;
    NoDriver& operator=(const NoDriver&) = delete;

    // Also open to callers that need more stubs, as the skeleton benchmark does for glBufferData.
    // The stub must be a lambda without captures, or it cannot convert to a function pointer.
    template <typename Pointer, typename Stub>
    void Swap(Pointer& pointer, Stub stub)
    {
        Pointer saved = pointer;
        restores.push_back([&pointer, saved] { pointer = saved; });
        pointer = stub;
    }

    std::vector<std::function<void()>> restores;
};
