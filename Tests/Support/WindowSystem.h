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

}
