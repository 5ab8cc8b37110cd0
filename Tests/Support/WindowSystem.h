#pragma once

#include <string>

struct GLFWwindow;

namespace Halvern::Testing
{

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

} // namespace Halvern::Testing
