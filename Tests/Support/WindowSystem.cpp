/*
 * Gives window tests an X server of their own and lets them act on windows from outside, as a
 * window manager or user would. PrivateDisplay starts Xvfb and points DISPLAY at it, so it must
 * exist before GLFW or Xlib connects. Functions taking a GLFWwindow use GLFW's own connection,
 * while those taking a window id open and close a separate one, which also works for windows of
 * other processes. WaitForWindow supplies such ids.
 */
#include "WindowSystem.h"

#include "Window.h"

// Before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so that the server inherits this process's environment.
extern char** environ;

// GLFW's X11 accessors (its native header would pull in XRandR's headers).
extern "C" Display* glfwGetX11Display(void);
// The leading colons select Xlib's window id type and not the engine's Window class.
extern "C" ::Window glfwGetX11Window(GLFWwindow* window);

namespace Halvern::Testing
{

PrivateDisplay::PrivateDisplay(bool keyRepeat)
{
    // Copied, because the pointer from getenv does not survive the setenv below.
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
    // -noreset: without it the server resets when its last client goes, and the
    // next window of the process finds it refusing connections for a moment.
    const std::string fd = std::to_string(fds[1]);
    // Holds bare pointers, so the string behind fd must live until the spawn.
    std::vector<const char*> argv = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                     "1920x1080x24", "-nolisten",  "tcp",      "-noreset"};
    if (!keyRepeat)
    {
        // The first repeat an hour after the press: none within any test.
        argv.insert(argv.end(), {"-ardelay", "3600000", "-arinterval", "3600000"});
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the writing end, whose number it was given on the command line.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early ends the pipe and the read below
    // returns at once.
    close(fds[1]);
    if (spawned != 0)
    {
        // Keeps the destructor from signalling a process that was never started.
        pid = -1;
        close(fds[0]);
        return;
    }

    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    // Reads byte by byte up to the newline, waiting at most 10 seconds for each one. A timeout or
    // a closed pipe also ends the loop.
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // Without the newline the number may be cut short, such as 9 for 99, so it is not used and
    // DISPLAY stays as it was.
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
        // Reaps the server, so no zombie is left and it has gone before DISPLAY is put back.
        waitpid(pid, nullptr, 0);
    }
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

namespace
{
// Sends the message a window manager sends when the user clicks the close button. It is a request:
// the window's program decides what to do with it.
void SendDeleteMessage(Display* display, ::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request on the client side; this pushes it out.
    XFlush(display);
}

// The process that owns a window, as it announced itself (_NET_WM_PID).
long WindowPid(Display* display, ::Window window)
{
    // Does not create the atom. If it does not exist, no window on this server can carry the
    // property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0)
        return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data)
    {
        // Xlib hands 32-bit properties over as an array of longs, even where a long has 64 bits,
        // hence the cast.
        if (count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

::Window FindByTitle(Display* display, ::Window root, int pid, const std::string& title)
{
    ::Window rootReturn, parentReturn;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, root, &rootReturn, &parentReturn, &children, &count))
        return 0;
    // Searches depth first, because a window manager may have wrapped the window in a frame of its
    // own.
    for (unsigned i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name)
        {
            // The title alone is not enough, as another process may show a window with the same
            // one.
            if (title == name && WindowPid(display, children[i]) == pid)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = FindByTitle(display, children[i], pid, title);
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

void SendCloseRequest(GLFWwindow* handle)
{
    SendDeleteMessage(glfwGetX11Display(), glfwGetX11Window(handle));
}

ForeignWindow WaitForWindow(int pid, const std::string& title, double seconds)
{
    ForeignWindow result;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return result;
    // Windows of other tests come and go while the tree is walked: their
    // BadWindow errors are no concern of ours.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A steady clock keeps the deadline unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (::Window window = FindByTitle(display, DefaultRootWindow(display), pid, title))
        {
            XWindowAttributes attributes;
            ::Window child;
            XGetWindowAttributes(display, window, &attributes);
            // The position in the attributes is relative to the parent window, so the window's
            // origin is translated to root coordinates.
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &result.x, &result.y, &child);
            result.id = window;
            result.width = attributes.width;
            result.height = attributes.height;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return result;
}

void SendCloseRequest(unsigned long windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    SendDeleteMessage(display, windowId);
    XCloseDisplay(display);
}

WindowPicture GrabWindow(unsigned long windowId)
{
    WindowPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return picture;
    XWindowAttributes attributes;
    // Xlib returns zero here on failure, and the picture then goes back as it was constructed.
    if (XGetWindowAttributes(display, windowId, &attributes) != 0)
    {
        if (XImage* image = XGetImage(display, windowId, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap))
        {
            picture.width = attributes.width;
            picture.height = attributes.height;
            picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                {
                    // A 24-bit TrueColor visual, as Xvfb's.
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // Rows are packed without padding: in a picture 640 wide, x = 2 and y = 1 give
                    // byte (640 + 2) * 3 = 1926.
                    unsigned char* out = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    // With the usual masks a pixel of 0x336699 gives 0x33, 0x66 and 0x99.
                    out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
                    out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
                    out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

std::string WindowPicture::WritePng(const std::string& name) const
{
    const std::string path = testing::TempDir() + name + ".png";
    // The setting is global to stb, so it is set before each write; the rows are already stored
    // from the top down.
    stbi_flip_vertically_on_write(0);
    stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    return path;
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
        // Zeroed so that a failed query reads as not viewable. The loop waits about 2 seconds at
        // most.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.map_state == IsViewable)
            break;
        glfwPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus change, so that the poll below can find its
    // event.
    XSync(display, False);
    glfwPollEvents();
}

bool Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    // The text goes through the shell, so callers must quote arguments that contain spaces or
    // special characters.
    const bool ok = std::system(command.c_str()) == 0;
    // A test that drives another program's window has no display of its own.
    if (Display* display = glfwGetX11Display())
        XSync(display, False);
    return ok;
}

void SetIconicState(GLFWwindow* handle, bool iconic)
{
    Display* display = glfwGetX11Display();
    const Atom state = XInternAtom(display, "WM_STATE", False);
    // The state, then the icon window (none).
    const long value[2] = {iconic ? IconicState : NormalState, 0};
    // Writes the property a window manager normally maintains. Format 32 expects an array of
    // longs, whatever their size.
    XChangeProperty(display, glfwGetX11Window(handle), state, state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
    XFlush(display);
}

bool PollUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i)
    {
        glfwPollEvents();
        // Runs before the condition is tested, so an exception it throws ends the wait.
        Halvern::Window::RethrowPending();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached after 400 rounds of 5 ms, at least 2 seconds.
    return false;
}

} // namespace Halvern::Testing
