#pragma once

#include "Logger.h"

#include <glad/gl.h>

namespace Halvern
{

class ViewportView;

// The thin drawing layer over OpenGL 3.3 core: start-up state, the current
// view and the error check that follows every group of GL calls.
class Renderer
{
public:
    enum RenderMode
    {
        LINE = 0,
        OUTLINE = 1,
        FILL = 2,
    };

    // Loads OpenGL through GLFW's procedure lookup and sets the pipeline state.
    static void Init();
    // Releases the shared meshes; OpenGL counts as unloaded from here on.
    static void Shutdown();
    static void Clear(GLbitfield mask);
    static void SetView(ViewportView* view);
    static void CheckGLError(const char* file, int line);

    static bool glLoaded;
    static ViewportView* currentView;

    // Where pending errors are read from; tests may queue their own.
    static GLenum (*getError)();

    static constexpr int kMaxListedErrors = 52;
};

} // namespace Halvern

#define HV_CHECK_GL() ::Halvern::Renderer::CheckGLError(::Halvern::Logger::FileName(__FILE__), __LINE__)
