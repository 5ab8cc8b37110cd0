#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

struct GLFWwindow;

namespace Halvern::Testing
{

// An Xvfb (1920x1080) of the test's own, named by DISPLAY while it lives. Real input
// goes to whichever window has the focus and the pointer is shared, so a test that
// drives them must not share its X server with tests running beside it. Create it
// before GLFW is initialised and let it outlive glfwTerminate.
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server could not be started.
    const std::string& Name() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string previousDisplay;
    bool hadDisplay = false;
};

// Asks the window system to close the window, as a title-bar close button does
// (WM_DELETE_WINDOW); GLFW sees it at its next event poll.
void SendCloseRequest(GLFWwindow* handle);

// The window's title as the window system holds it.
std::string WindowSystemTitle(GLFWwindow* handle);

// A top-level window of another program, found by its exact title.
struct ForeignWindow
{
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Waits up to the given seconds for a window of that process titled so; id 0 when none came.
ForeignWindow WaitForWindow(int pid, const std::string& title, double seconds);
// Sends WM_DELETE_WINDOW to a window of any program.
void SendCloseRequest(unsigned long windowId);


// Gives the window the keyboard focus once it is shown; without a window manager
// nothing else would.
void FocusWindow(GLFWwindow* handle);

// Runs xdotool with the arguments (real input through the XTEST extension) and
// waits for it to finish; false when it failed.
bool Xdotool(const std::string& arguments);

// Polls GLFW's events (rethrowing what a callback threw) until done() holds or about two seconds have passed; the
// input xdotool made reaches the window a little after xdotool returns.
bool PollUntil(const std::function<bool()>& done);

} // namespace Halvern::Testing
