#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct GLFWwindow;

namespace Halvern::Testing
{

// An Xvfb (1920x1080) of the test's own, named by DISPLAY while it lives. Real input
// goes to whichever window has the focus and the pointer is shared, so a test that
// drives them must not share its X server with tests running beside it. Create it
// before GLFW is initialised and let it outlive glfwTerminate. Without `keyRepeat`
// the server repeats no held key: a test that holds a key until the program shows
// it taken would otherwise lose the press when one frame outlasts the repeat delay.
class PrivateDisplay
{
public:
    explicit PrivateDisplay(bool keyRepeat = true);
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

// What a window of any program shows, RGB, row 0 at the top. Parts covered by
// other windows read as anything, so take it on a display of the test's own.
struct WindowPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // Writes it as a PNG beside the test's temporary files; the path written to.
    std::string WritePng(const std::string& name) const;
};
// Empty when the window cannot be read.
WindowPicture GrabWindow(unsigned long windowId);

// Gives the window the keyboard focus once it is shown; without a window manager
// nothing else would.
void FocusWindow(GLFWwindow* handle);

// Sets the window's WM_STATE to iconic or normal, as a window manager does when it iconifies or
// restores it; GLFW sees the change at its next event poll.
void SetIconicState(GLFWwindow* handle, bool iconic);

// Runs xdotool with the arguments (real input through the XTEST extension) and
// waits for it to finish; false when it failed.
bool Xdotool(const std::string& arguments);

// Polls GLFW's events (rethrowing what a callback threw) until done() holds or about two seconds have passed; the
// input xdotool made reaches the window a little after xdotool returns.
bool PollUntil(const std::function<bool()>& done);

} // namespace Halvern::Testing
