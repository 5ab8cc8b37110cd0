#pragma once

#include "WindowSystem.h"

#include <functional>
#include <string>
#include <unistd.h>

// Points of a space's camera (10 units across, y up) on the game's 1920 x 1080 window,
// for the program tests that click and read the window.
namespace Halvern::Testing
{

inline int PixelX(float x)
{
    return static_cast<int>(960 + 192 * x);
}
inline int PixelY(float y)
{
    return static_cast<int>(540 - 192 * y);
}
inline std::string Pixel(float x, float y)
{
    return std::to_string(PixelX(x)) + " " + std::to_string(PixelY(y));
}

// A person's click: onto the point, a moment for the hover, the left button held a tenth of a second.
inline bool ClickAt(float x, float y)
{
    return Xdotool("mousemove " + Pixel(x, y) + " sleep 0.3 mousedown 1 sleep 0.1 mouseup 1 sleep 0.1");
}

struct Colour
{
    int r, g, b;
};

// Polls the window's picture until the test holds or the seconds have passed.
inline bool WaitForPicture(unsigned long window, const std::function<bool(const WindowPicture&)>& test, double seconds,
                           WindowPicture& picture)
{
    for (int i = 0; i < seconds * 20; ++i)
    {
        picture = GrabWindow(window);
        if (picture.width == 1920 && picture.height == 1080 && test(picture))
            return true;
        usleep(50000);
    }
    return false;
}

// The colour at a world point, moved by a number of window pixels.
inline Colour At(const WindowPicture& picture, float x, float y, int dx = 0, int dy = 0)
{
    const unsigned char* c = picture.At(PixelX(x) + dx, PixelY(y) + dy);
    return {c[0], c[1], c[2]};
}

} // namespace Halvern::Testing
