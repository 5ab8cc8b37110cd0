#pragma once

#include "WindowSystem.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>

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

// The mana orb's four pips, lit teal one for each point of mana (every battle puts the orb there).
inline int LitPips(const WindowPicture& picture)
{
    int lit = 0;
    for (const auto& [dx, dy] : {std::pair{-59, -59}, {59, -59}, {59, 59}, {-59, 59}})
    {
        const Colour pip = At(picture, -4.1f, -1.85f, dx, dy);
        if (pip.g > 150 && pip.b > 140 && pip.r < 140)
            ++lit;
    }
    return lit;
}

// A person's drag: onto the card, press, a slow move to the target, release.
inline bool Drag(float fromX, float fromY, float toX, float toY)
{
    std::string moves = "mousemove " + Pixel(fromX, fromY) + " sleep 0.4 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 6; ++step)
    {
        const float t = static_cast<float>(step) / 6.0f;
        moves += " mousemove " + Pixel(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t) + " sleep 0.05";
    }
    return Xdotool(moves + " sleep 0.3 mouseup 1 sleep 0.1");
}

// A person pressing a key: held a tenth of a second.
inline bool Press(const char* key)
{
    return Xdotool(std::string("keydown ") + key + " sleep 0.1 keyup " + key + " sleep 0.1");
}

// Left Shift held, the key pressed a little over a tenth of a second, as a person does;
// a press and release within one slow frame would not count as a hit.
inline bool ShiftKey(const std::string& key)
{
    return Xdotool("keydown Shift_L sleep 0.3 keydown " + key + " sleep 0.15 keyup " + key +
                   " sleep 0.2 keyup Shift_L sleep 0.1");
}

// The hand's five cards: 0.85 wide, 1.1 of their width apart, centred.
constexpr float kCardSpacing = 0.85f * 1.1f;
inline float CardX(int index)
{
    return (static_cast<float>(index) - 2.0f) * kCardSpacing;
}

// A unit card's emblem is gold; an action's is violet.
inline bool IsGold(Colour c)
{
    return c.r > c.b + 60 && c.g > c.b + 30;
}
inline bool IsDark(Colour c)
{
    return c.r + c.g + c.b < 80;
}

// A battle's opening: four mana lit and the hand's fifth card drawn, the hand at `handY`.
inline bool HandDealt(const WindowPicture& p, float handY)
{
    return LitPips(p) == 4 && !IsDark(At(p, CardX(4), handY));
}

// The screens' gold frames and titles, and their ivory letters.
inline bool IsFrameGold(Colour c)
{
    return c.r > 140 && c.g > 100 && c.b + 50 < c.r;
}
inline bool IsIvory(Colour c)
{
    return c.r > 170 && c.g > 170 && c.b > 150;
}

// The pixels of a box around a world point (half sizes in world units) that pass the test,
// sampled every other pixel.
inline int CountInBox(const WindowPicture& picture, float x, float y, float halfW, float halfH, bool (*test)(Colour))
{
    int found = 0;
    for (int px = PixelX(x - halfW); px <= PixelX(x + halfW); px += 2)
        for (int py = PixelY(y + halfH); py <= PixelY(y - halfH); py += 2)
        {
            const unsigned char* c = picture.At(px, py);
            found += test({c[0], c[1], c[2]});
        }
    return found;
}

// A menu button's gold frame: its top edge, 0.29 units above its centre.
inline bool ButtonAt(const WindowPicture& picture, float x, float y)
{
    return CountInBox(picture, x, y + 0.28f, 1.2f, 0.03f, IsFrameGold) > 150;
}
inline bool SmallButtonAt(const WindowPicture& picture, float x, float y)
{
    return CountInBox(picture, x, y + 0.23f, 0.4f, 0.03f, IsFrameGold) > 40;
}

// The main menu: its first and last buttons and its gold title.
inline bool MainMenuShown(const WindowPicture& p)
{
    return ButtonAt(p, -1.7f, 0.0f) && ButtonAt(p, 1.7f, -1.6f) &&
           CountInBox(p, 0.0f, 1.45f, 3.0f, 0.3f, IsFrameGold) > 300;
}
// A battle: the mana orb's gold rim, left of where any screen's panel reaches.
inline bool BattleShown(const WindowPicture& p)
{
    return CountInBox(p, -4.4f, -1.85f, 0.2f, 0.35f, IsFrameGold) > 20;
}

// Polls the window until the test holds; the last picture is kept as a PNG in the test's
// temp folder under the name, and the path is printed, and named when the test fails.
inline testing::AssertionResult ShowsScreen(unsigned long window, const std::string& name,
                                            const std::function<bool(const WindowPicture&)>& test, double seconds)
{
    WindowPicture picture;
    const bool shown = WaitForPicture(window, test, seconds, picture);
    const std::string path = picture.width > 0 ? picture.WritePng(name) : "(no picture)";
    std::printf("%s: %s%s\n", name.c_str(), path.c_str(), shown ? "" : " (not as expected)");
    if (shown)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not the screen \"" << name << "\": " << path;
}

} // namespace Halvern::Testing
