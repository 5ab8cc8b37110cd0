/*
 * Points glad's two indexed draw calls at counting functions and puts the saved pointers back on
 * destruction, so glad must be loaded first. The state is static because those pointers take plain
 * functions, which have no object to reach; hence only one instance may live at a time.
 */
#pragma once

#include <glad/gl.h>

namespace Halvern::Testing
{

// Counts the draws that reach the driver while it lives, passing them on.
class DriverDraws
{
public:
    DriverDraws()
    {
        realDrawElements = glad_glDrawElements;
        realDrawElementsInstanced = glad_glDrawElementsInstanced;
        glad_glDrawElements = CountDrawElements;
        glad_glDrawElementsInstanced = CountDrawElementsInstanced;
        count = 0;
    }
    ~DriverDraws()
    {
        glad_glDrawElements = realDrawElements;
        glad_glDrawElementsInstanced = realDrawElementsInstanced;
    }
    DriverDraws(const DriverDraws&) = delete;
    DriverDraws& operator=(const DriverDraws&) = delete;

    // Static, so it stays readable after the object is gone, until the next one zeroes it.
    inline static int count = 0;

private:
    static void CountDrawElements(GLenum mode, GLsizei indices, GLenum type, const void* offset)
    {
        ++count;
        realDrawElements(mode, indices, type, offset);
    }
    static void CountDrawElementsInstanced(GLenum mode, GLsizei indices, GLenum type, const void* offset,
                                           GLsizei instances)
    {
        // One call counts once, however many instances it draws.
        ++count;
        realDrawElementsInstanced(mode, indices, type, offset, instances);
    }

    inline static PFNGLDRAWELEMENTSPROC realDrawElements = nullptr;
    inline static PFNGLDRAWELEMENTSINSTANCEDPROC realDrawElementsInstanced = nullptr;
};

} // namespace Halvern::Testing
