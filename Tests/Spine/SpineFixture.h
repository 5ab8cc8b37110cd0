#pragma once

#include "spine/extension.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Halvern::Testing
{

// What the test hooks (Hooks.cpp) were asked to do, and how they answer.
struct SpineHooks
{
    std::vector<std::string> created;  // image paths, in order
    std::vector<std::string> disposed; // page names, in order
    int filesRead = 0;
    // Called by the texture hook before it sets the page up; may throw.
    std::function<void(spAtlasPage*, const std::string&)> onCreate;
    // Width and height the texture hook gives a page; 0 leaves the atlas's size.
    int textureWidth = 0, textureHeight = 0;

    static SpineHooks& Get();
    void Reset() { *this = SpineHooks(); }
};

// The renderer object the test hook puts on every page.
extern int pageTexture;

// A temporary folder for hand-written exports; hooks reset for every test.
class SpineTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text);

    // Reads skeleton JSON text (optionally with an atlas) at the given scale; fails the test on an error.
    spSkeletonData* Data(const std::string& json, spAtlas* atlas = nullptr, float scale = 1.0f);
    // The reader's error for bad JSON text (empty when it was read).
    std::string ErrorOf(const std::string& json, spAtlas* atlas = nullptr);

    std::string folder;
    std::vector<spSkeletonData*> datas;
};

// A quick way to write JSON in C++ strings: single quotes become double quotes.
std::string Json(std::string text);

} // namespace Halvern::Testing
