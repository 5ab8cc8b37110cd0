#pragma once

#include "HalvernObject.h"
#include "ViewportView.h"

#include <exception>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace Halvern
{

class NamedEvent;

// The game's one desktop window with its OpenGL 3.3 core context.
class Window : public HalvernObject
{
public:
    using KeyCallback = void (*)(Window*, int key, int scancode, int action, int mods);
    using MouseButtonCallback = void (*)(Window*, int button, int action, int mods);
    using CursorPositionCallback = void (*)(Window*, double x, double y);
    using ScrollCallback = void (*)(Window*, double xOffset, double yOffset);
    using CloseCallback = void (*)(Window*);
    using ResizeCallback = void (*)(Window*);
    using FocusCallback = void (*)(Window*, bool focused);
    using IconifyCallback = void (*)(Window*, bool iconified);

    explicit Window(const std::string& title);
    ~Window() override;

    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    void Create();
    void ScaleToMonitor(GLFWmonitor* monitor, float factor);
    void SetSize(int w, int h);
    void SetDecorated(bool decorated);
    void SetTitle(const std::string& newTitle);

    // "FullscreenWindow" and "DecorateWindow", sent to the window itself.
    void OnFullscreenWindow(const NamedEvent* event);
    void OnDecorateWindow(const NamedEvent* event);

    // Rethrows what a GLFW callback caught, once GLFW has returned.
    static void RethrowPending();

    int width = 1280;
    int height = 720;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    int monitorIndex = 0;
    int monitorCount = 0;
    bool decorated = false;
    bool vsync = false;
    bool focused = false;
    bool iconified = false;
    std::string title;
    GLFWwindow* handle = nullptr;

    KeyCallback keyCallback = nullptr;
    MouseButtonCallback mouseButtonCallback = nullptr;
    CursorPositionCallback cursorPositionCallback = nullptr;
    ScrollCallback scrollCallback = nullptr;
    CloseCallback closeCallback = nullptr;
    ResizeCallback resizeCallback = nullptr;
    FocusCallback focusCallback = nullptr;
    IconifyCallback iconifyCallback = nullptr;

    ViewportView screenView;

private:
    // Records a size the window has and keeps the screen view at its framebuffer size.
    void ApplySize(int w, int h);
    // The monitor at monitorIndex, clamped into the monitors there are now; null without any.
    GLFWmonitor* CurrentMonitor();
    void ApplyPlacement();

    static void OnError(int code, const char* description);
    static void OnSize(GLFWwindow* handle, int w, int h);
    static void OnClose(GLFWwindow* handle);
    static void OnKey(GLFWwindow* handle, int key, int scancode, int action, int mods);
    static void OnMouseButton(GLFWwindow* handle, int button, int action, int mods);
    static void OnCursorPosition(GLFWwindow* handle, double x, double y);
    static void OnScroll(GLFWwindow* handle, double x, double y);
    static void OnFocus(GLFWwindow* handle, int focused);
    static void OnIconify(GLFWwindow* handle, int iconified);

    template <typename Action>
    static void Guard(Action&& action);

    static std::exception_ptr pendingException;
};

} // namespace Halvern
