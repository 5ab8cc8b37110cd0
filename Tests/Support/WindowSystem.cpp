#include "WindowSystem.h"

#include "Window.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// GLFW's X11 accessors (its native header would pull in XRandR's headers).
extern "C" Display* glfwGetX11Display(void);
extern "C" ::Window glfwGetX11Window(GLFWwindow* window);

namespace Halvern::Testing
{

PrivateDisplay::PrivateDisplay()
{
    if (const char* display = std::getenv("DISPLAY"))
    {
        hadDisplay = true;
        previousDisplay = display;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // -displayfd: the server takes a free display number itself and writes it to
    // the pipe once it accepts connections, so parallel tests never race for one.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          "1920x1080x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0)
    {
        pid = -1;
        close(fds[0]);
        return;
    }

    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (c == '\n' && !number.empty())
    {
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
    }
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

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

void FocusWindow(GLFWwindow* handle)
{
    Display* display = glfwGetX11Display();
    const ::Window window = glfwGetX11Window(handle);
    // Focusing a window that is not viewable yet is an X error.
    for (int i = 0; i < 200; ++i)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.map_state == IsViewable)
            break;
        glfwPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    glfwPollEvents();
}

bool Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    const bool ok = std::system(command.c_str()) == 0;
    XSync(glfwGetX11Display(), False);
    return ok;
}

bool PollUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i)
    {
        glfwPollEvents();
        Halvern::Window::RethrowPending();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}
