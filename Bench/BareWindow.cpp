// The bare cost the game's start-up and memory are measured against: GLFW
// opens the window the game ends up with (undecorated, the monitor's size,
// OpenGL 3.3 core, no depth or stencil), loads OpenGL, clears and swaps. Run
// by BenchStartUp with FirstFrameExit preloaded, which ends the process at
// that first swap as it does the game's. Given a number of seconds it goes on
// clearing and swapping that long (BenchBattleMemory reads its peak then).

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (!glfwInit())
        return EXIT_FAILURE;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    GLFWwindow* window =
        glfwCreateWindow(mode ? mode->width : 1920, mode ? mode->height : 1080, "Quennary", nullptr, nullptr);
    if (!window)
        return EXIT_FAILURE;
    glfwMakeContextCurrent(window);
    if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)))
        return EXIT_FAILURE;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const double start = glfwGetTime();
    do
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    } while (glfwGetTime() - start < seconds);
    glfwDestroyWindow(window);
    glfwTerminate();
    return EXIT_SUCCESS;
}
