#include "WindowSystem.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's X11 accessors (its native header would pull in XRandR's headers).
extern "C" Display* glfwGetX11Display(void);
extern "C" ::Window glfwGetX11Window(GLFWwindow* window);

namespace Halvern::Testing
{

void SendCloseRequest(GLFWwindow* handle)
{
    Display* display = glfwGetX11Display();
    const ::Window window = glfwGetX11Window(handle);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::string WindowSystemTitle(GLFWwindow* handle)
{
    Display* display = glfwGetX11Display();
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, glfwGetX11Window(handle), &name) && name)
    {
        title = name;
        XFree(name);
    }
    return title;
}

}
