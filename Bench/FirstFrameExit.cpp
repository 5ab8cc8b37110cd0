// Preloaded into a program (LD_PRELOAD) to end it right after its first
// buffer swap, so the program's run time is its start-up to the first frame.

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    using Swap = void (*)(GLFWwindow*);
    static const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    swap(window);
    _exit(0);
}
