#include "Renderer.h"

#include "Logger.h"
#include "ViewportView.h"

#include <GLFW/glfw3.h>
#include <stdexcept>
#include <string>

namespace Halvern
{

bool Renderer::glLoaded = false;
ViewportView* Renderer::currentView = nullptr;

namespace
{
GLenum ReadGLError()
{
    return glGetError();
}

const char* ErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "Invalid Enum";
    case GL_INVALID_VALUE: return "Invalid Value";
    case GL_INVALID_OPERATION: return "Invalid Operation";
    case GL_OUT_OF_MEMORY: return "Out of Memory";
    default: return "Unknown";
    }
}
} // namespace

GLenum (*Renderer::getError)() = ReadGLError;

void Renderer::Init()
{
    if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)))
        throw std::runtime_error("Failed to load OpenGL");
    glLoaded = true;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    HV_CHECK_GL();
}

void Renderer::Shutdown()
{
    glLoaded = false;
    currentView = nullptr;
}

void Renderer::Clear(GLbitfield mask)
{
    if (!glLoaded)
        return;
    glClear(mask);
    HV_CHECK_GL();
}

void Renderer::SetView(ViewportView* view)
{
    currentView = view;
    if (view)
        view->Bind();
}

void Renderer::CheckGLError(const char* file, int line)
{
    if (!glLoaded)
        return;
    GLenum error = getError();
    if (error == GL_NO_ERROR)
        return;

    std::string text = "OpenGL has the following errors in file \"";
    text += file;
    text += "\" in line ";
    text += std::to_string(line);
    text += ": \n";
    int listed = 0;
    bool overflow = false;
    while (error != GL_NO_ERROR)
    {
        if (listed == kMaxListedErrors)
        {
            text += "... and way many more errors.\n";
            overflow = true;
            break;
        }
        text += "\t- ";
        text += ErrorName(error);
        text += '\n';
        ++listed;
        error = getError();
    }
    HV_LOG(Logger::ERROR, text);
    if (overflow)
        throw std::runtime_error("Too many OpenGL errors dispatched.");
}

} // namespace Halvern
