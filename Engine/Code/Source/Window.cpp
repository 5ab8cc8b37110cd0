/*
 * Owns the GLFW window and the view that covers its framebuffer. Init creates the window and its
 * context, then starts the renderer and listens for the two decoration events. Size changes,
 * whether requested here or reported by GLFW, end in ApplySize, which refits the screen view.
 * GLFW's callbacks run inside Guard, which parks an exception in one static slot; Create,
 * SetDecorated and Update rethrow it once GLFW has returned.
 */
#include "Window.h"

#include "EventSystem.h"
#include "Renderer.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <stdexcept>

namespace Halvern
{

// Static because GLFW's error callback is given no window to store the exception in.
std::exception_ptr Window::pendingException;

Window::Window(const std::string& title) : HalvernObject("Window"), title(title), screenView(1280.0f, 720.0f, 0.0f)
{
    screenView.clearColor = glm::vec4(0.0f);
    // No window exists yet, so this just records the size that Create asks for.
    SetSize(1280, 720);
}

Window::~Window() = default;

// Exceptions never unwind through GLFW: the first one is kept and rethrown
// by the window once the GLFW call has returned.
template <typename Action>
void Window::Guard(Action&& action)
{
    try
    {
        action();
    }
    catch (...)
    {
        if (!pendingException)
            pendingException = std::current_exception();
    }
}

void Window::RethrowPending()
{
    if (pendingException)
    {
        std::exception_ptr pending = pendingException;
        // Cleared before the throw, so an exception is reported once and the next call starts
        // clean.
        pendingException = nullptr;
        std::rethrow_exception(pending);
    }
}

void Window::Init()
{
    if (!glfwInit())
        throw std::runtime_error("Failed to initialize GLFW");
    // Must come before the renderer starts, since GL calls need the context that Create makes
    // current.
    Create();

    // Read after Create, which may have changed the size to the monitor's. A 1280x720 window gives
    // a box from (0, 0) to (1280, 720).
    screenView.scissorMin = glm::vec2(std::min(0, width), std::min(0, height));
    screenView.scissorMax = glm::vec2(std::max(0, width), std::max(0, height));

    Renderer::Init();
    Renderer::SetView(&screenView);
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    EventSystem::Connect<NamedEvent>(this, this, "FullscreenWindow", &Window::OnFullscreenWindow);
    EventSystem::Connect<NamedEvent>(this, this, "DecorateWindow", &Window::OnDecorateWindow);
}

void Window::Create()
{
    // Hints affect only windows created after them, so they all precede glfwCreateWindow.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
    // Only the composite draws into the window, without the depth test.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);

    handle = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!handle)
        throw std::runtime_error("Failed to create window");

    // Set before the window callbacks are, because they find their Window through this pointer.
    glfwSetWindowUserPointer(handle, this);
    glfwSetErrorCallback(OnError);
    glfwSetWindowSizeCallback(handle, OnSize);
    glfwSetWindowCloseCallback(handle, OnClose);
    glfwSetKeyCallback(handle, OnKey);
    glfwSetMouseButtonCallback(handle, OnMouseButton);
    glfwSetCursorPosCallback(handle, OnCursorPosition);
    glfwSetScrollCallback(handle, OnScroll);
    glfwSetWindowFocusCallback(handle, OnFocus);
    glfwSetWindowIconifyCallback(handle, OnIconify);
    glfwSetInputMode(handle, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    glfwMakeContextCurrent(handle);
    // The screen view needs the framebuffer's size from the start, whether or
    // not a size change follows.
    ApplySize(width, height);

    if (!decorated)
    {
        // An undecorated window covers its whole monitor: it moves to the monitor's origin and
        // then takes the full size of the video mode.
        if (GLFWmonitor* monitor = CurrentMonitor())
        {
            int x = 0, y = 0;
            glfwGetMonitorPos(monitor, &x, &y);
            glfwSetWindowPos(handle, x, y);
            ScaleToMonitor(monitor, 1.0f);
        }
    }

    glfwFocusWindow(handle);
    focused = true;
    // The GLFW calls above may already have run callbacks, so whatever those stored surfaces here.
    RethrowPending();
}

GLFWmonitor* Window::CurrentMonitor()
{
    // Asked afresh each time: GLFW frees its monitor array when monitors come or go.
    GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
    // The index may outlive its monitor: 2 becomes 0 when one monitor is left. The inner max keeps
    // the upper bound at 0 when there are none, as clamp needs bounds in order.
    monitorIndex = std::clamp(monitorIndex, 0, std::max(0, monitorCount - 1));
    // Without any monitor the window keeps its size and place.
    if (!monitors || monitorCount <= 0)
        return nullptr;
    return monitors[monitorIndex];
}

void Window::ScaleToMonitor(GLFWmonitor* monitor, float factor)
{
    // A 1920x1080 mode with factor 0.75 gives 1440x810. Without a video mode the size stays as it
    // is.
    factor = std::clamp(factor, 0.1f, 1.0f);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return;
    SetSize(static_cast<int>(mode->width * factor), static_cast<int>(mode->height * factor));
}

// Applies the size at once and doesn't wait for GLFW's size event, so width and height are already
// new when ApplyPlacement centres the window with them.
void Window::SetSize(int w, int h)
{
    if (handle)
        glfwSetWindowSize(handle, w, h);
    ApplySize(w, h);
}

void Window::ApplySize(int w, int h)
{
    width = w;
    height = h;
    // The window's size is in screen coordinates and the framebuffer's in pixels; they differ on
    // scaled displays, and the screen view follows the pixels.
    if (handle)
        glfwGetFramebufferSize(handle, &framebufferWidth, &framebufferHeight);
    screenView.Resize(static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight));
    screenView.baseMatrix = glm::mat4(1.0f);
    // A minimized window can report 0x0, whose scale matrix has no inverse, so the base matrix
    // then stays the identity.
    if (framebufferWidth > 0 && framebufferHeight > 0)
    {
        glm::mat4 scale(1.0f);
        scale[0][0] = framebufferWidth / 2.0f;
        scale[1][1] = framebufferHeight / 2.0f;
        // Turns centred pixels into clip space: at 1280 pixels wide, x = 640 becomes 1.
        screenView.baseMatrix = glm::inverse(scale);
    }
    screenView.Bind();
    HV_CHECK_GL();
}

// Before the window exists this only stores the flag, which Create then reads for its hint and
// placement.
void Window::SetDecorated(bool newDecorated)
{
    decorated = newDecorated;
    if (!handle)
        return;
    glfwSetWindowAttrib(handle, GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
    ApplyPlacement();
    RethrowPending();
}

void Window::ApplyPlacement()
{
    GLFWmonitor* monitor = CurrentMonitor();
    if (!monitor)
        return;
    // Sizing comes first because centring uses the new width and height. On a 1920x1080 monitor at
    // (0, 0), a decorated window becomes 1440x810 at (240, 135); an undecorated one fills the
    // monitor from its origin.
    ScaleToMonitor(monitor, decorated ? 0.75f : 1.0f);
    int mx = 0, my = 0;
    glfwGetMonitorPos(monitor, &mx, &my);
    const GLFWvidmode* mode = decorated ? glfwGetVideoMode(monitor) : nullptr;
    if (mode)
        glfwSetWindowPos(handle, mode->width / 2 - width / 2 + mx, mode->height / 2 - height / 2 + my);
    else if (!decorated)
        glfwSetWindowPos(handle, mx, my);
}

void Window::OnFullscreenWindow(const NamedEvent*)
{
    SetDecorated(false);
}

void Window::OnDecorateWindow(const NamedEvent*)
{
    SetDecorated(true);
}

void Window::SetTitle(const std::string& newTitle)
{
    title = newTitle;
    if (handle)
        glfwSetWindowTitle(handle, title.c_str());
}

void Window::Update(float)
{
    // Runs the callbacks for waiting events inside this call; an exception from one of them leaves
    // Update before the frame is cleared.
    glfwPollEvents();
    RethrowPending();
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Shutdown()
{
    // The renderer goes first, while the context its GL objects belong to still exists.
    Renderer::Shutdown();
    if (handle)
        glfwDestroyWindow(handle);
    glfwTerminate();
    // With a null handle, later size, title and decoration changes only record their values and
    // make no GLFW window calls.
    handle = nullptr;
    // What GLFW reports from here on concerns no window of ours, and what is pending
    // would fail the next window's creation.
    glfwSetErrorCallback(nullptr);
    pendingException = nullptr;
}

namespace
{
Window* FromHandle(GLFWwindow* handle)
{
    return static_cast<Window*>(glfwGetWindowUserPointer(handle));
}
} // namespace

// Thrown only to be caught by Guard at once, which turns a GLFW error into a pending exception
// like those from the other callbacks. A null description becomes an empty text.
void Window::OnError(int code, const char* description)
{
    Guard([&] {
        throw std::runtime_error("GLFW threw an error (" + std::to_string(code) +
                                 "): " + (description ? description : ""));
    });
}

void Window::OnSize(GLFWwindow* handle, int w, int h)
{
    Guard([&] {
        // The window system has already applied this size: asking for it again
        // would answer stale resize events with new ones, back and forth.
        Window* window = FromHandle(handle);
        // Applied before the callback, so its receiver already sees the new size and the refitted
        // screen view.
        window->ApplySize(w, h);
        if (window->resizeCallback)
            window->resizeCallback(window);
    });
}

// Destroys nothing: without a callback the request has no further effect here.
void Window::OnClose(GLFWwindow* handle)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        if (window->closeCallback)
            window->closeCallback(window);
    });
}

void Window::OnKey(GLFWwindow* handle, int key, int scancode, int action, int mods)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        if (window->keyCallback)
            window->keyCallback(window, key, scancode, action, mods);
    });
}

void Window::OnMouseButton(GLFWwindow* handle, int button, int action, int mods)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        if (window->mouseButtonCallback)
            window->mouseButtonCallback(window, button, action, mods);
    });
}

void Window::OnCursorPosition(GLFWwindow* handle, double x, double y)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        if (window->cursorPositionCallback)
            window->cursorPositionCallback(window, x, y);
    });
}

void Window::OnScroll(GLFWwindow* handle, double x, double y)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        if (window->scrollCallback)
            window->scrollCallback(window, x, y);
    });
}

void Window::OnFocus(GLFWwindow* handle, int isFocused)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        // Stored even when no callback is set, and before it runs, so the flag and the argument
        // agree.
        window->focused = isFocused != 0;
        if (window->focusCallback)
            window->focusCallback(window, window->focused);
    });
}

void Window::OnIconify(GLFWwindow* handle, int isIconified)
{
    Guard([&] {
        Window* window = FromHandle(handle);
        window->iconified = isIconified != 0;
        if (window->iconifyCallback)
            window->iconifyCallback(window, window->iconified);
    });
}

} // namespace Halvern
