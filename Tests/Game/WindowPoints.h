#pragma once

#include "WindowSystem.h"

#include <algorithm>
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

// A person's drag up to the release: onto the card, press, a slow move to the target.
inline std::string DragMoves(float fromX, float fromY, float toX, float toY)
{
    std::string moves = "mousemove " + Pixel(fromX, fromY) + " sleep 0.4 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 6; ++step)
    {
        const float t = static_cast<float>(step) / 6.0f;
        moves += " mousemove " + Pixel(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t) + " sleep 0.05";
    }
    return moves;
}
// A person's drag: onto the card, press, a slow move to the target, release.
inline bool Drag(float fromX, float fromY, float toX, float toY)
{
    return Xdotool(DragMoves(fromX, fromY, toX, toY) + " sleep 0.3 mouseup 1 sleep 0.1");
}

// A person pressing a key: held a tenth of a second.
inline bool Press(const char* key)
{
    return Xdotool(std::string("keydown ") + key + " sleep 0.1 keyup " + key + " sleep 0.1");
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

// An enemy card is maroon with a gold emblem; an empty node is grey over the night blue.
inline bool IsEnemyCard(Colour c)
{
    return c.r > c.g + 20 && c.r > c.b + 5;
}
// The rows whose enemy node at the front shows an enemy card, on a battlefield of three rows
// and three columns around (0, 0.8).
inline int EnemiesShown(const WindowPicture& picture)
{
    constexpr float kRowY[] = {2.1f, 0.8f, -0.5f};
    constexpr float kFrontX[] = {0.95f, 0.75f, 0.55f};
    int shown = 0;
    for (int row = 0; row < 3; ++row)
    {
        int maroon = 0, points = 0;
        for (int dy = -80; dy <= 80; dy += 8)
            for (int dx = -50; dx <= 50; dx += 8)
            {
                maroon += IsEnemyCard(At(picture, kFrontX[row], kRowY[row], dx, dy));
                ++points;
            }
        shown += maroon * 5 > points;
    }
    return shown;
}

// A node's frame under a card held over it, where the card may go: cyan.
inline bool IsCyan(Colour c)
{
    return c.r < 90 && c.g > 140 && c.b > 140;
}
// The node at a point (0.8 x 1.1) tinted as the target of the held card, seen by its top
// edge: a card held low on the node, centred on the pointer, leaves that edge in sight.
inline bool NodeTargeted(const WindowPicture& picture, float x, float y)
{
    return CountInBox(picture, x, y + 0.505f, 0.3f, 0.02f, IsCyan) > 30;
}

// A unit card's gold emblem (an action's is violet), in the hand or on a node, seen in a box
// around its centre: one pixel misses an emblem that leaves the centre bare (an arrow, a bolt).
inline bool GoldEmblemAt(const WindowPicture& picture, float x, float y)
{
    return CountInBox(picture, x, y, 0.25f, 0.2f, IsGold) > 150;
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
// Whether a screen has finished fading in from black: the brightest red in a box of it has come
// within a few percent of `fullRed`, its own. The game drops a click while a fade of its space runs.
inline bool FadedIn(const WindowPicture& picture, float x, float y, float halfW, float halfH, int fullRed)
{
    int brightest = 0;
    for (int px = PixelX(x - halfW); px <= PixelX(x + halfW); px += 2)
        for (int py = PixelY(y + halfH); py <= PixelY(y - halfH); py += 2)
            brightest = std::max(brightest, static_cast<int>(picture.At(px, py)[0]));
    return brightest * 100 >= fullRed * 95;
}
// The main menu, faded in: its gold title at its full colour.
inline bool MainMenuReady(const WindowPicture& p)
{
    return MainMenuShown(p) && FadedIn(p, 0.0f, 1.45f, 3.0f, 0.3f, 241);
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

// A person's drag whose release waits, the button still down over the target, until the window
// shows `over` (the game has seen the pointer there): the target under the pointer is found once
// a frame, so a release within the frame of the arrival would drop the card where it came from.
inline testing::AssertionResult DragUntil(unsigned long window, float fromX, float fromY, float toX, float toY,
                                          const std::string& name,
                                          const std::function<bool(const WindowPicture&)>& over, double seconds = 10.0)
{
    if (!Xdotool(DragMoves(fromX, fromY, toX, toY) + " sleep 0.1"))
        return testing::AssertionFailure() << "xdotool could not drag";
    testing::AssertionResult shown = ShowsScreen(window, name, over, seconds);
    if (!Xdotool("mouseup 1 sleep 0.1"))
        return testing::AssertionFailure() << "xdotool could not release the button";
    return shown;
}

// A card dragged from the hand low onto a node, 0.4 below its centre so that the card held
// there leaves the node's top edge in sight, and let go once that edge shows it the target.
inline testing::AssertionResult DropOnNode(unsigned long window, float cardX, float handY, float nodeX, float nodeY,
                                           const std::string& name)
{
    return DragUntil(window, cardX, handY, nodeX, nodeY - 0.4f, name,
                     [nodeX, nodeY](const WindowPicture& p) { return NodeTargeted(p, nodeX, nodeY); });
}

// Left Shift held, then the key held until the window shows `taken`: a key pressed and released
// within one slow frame is no hit, so on a loaded machine a fixed hold may go unseen. A held key
// acts once. On a display without key repeat: a repeat arriving in the frame of the press would
// clear it as the release does.
inline testing::AssertionResult ShiftKeyUntil(unsigned long window, const std::string& key, const std::string& name,
                                              const std::function<bool(const WindowPicture&)>& taken,
                                              double seconds = 15.0)
{
    if (!Xdotool("keydown Shift_L sleep 0.3 keydown " + key + " sleep 0.1"))
        return testing::AssertionFailure() << "xdotool could not press Shift+" << key;
    testing::AssertionResult shown = ShowsScreen(window, name, taken, seconds);
    if (!Xdotool("keyup " + key + " sleep 0.2 keyup Shift_L sleep 0.1"))
        return testing::AssertionFailure() << "xdotool could not release Shift+" << key;
    return shown;
}

} // namespace Halvern::Testing
