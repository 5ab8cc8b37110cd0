#pragma once

#include "FontSource.h"
#include "GlyphSet.h"
#include "ViewportView.h"

#include "Capture.h"
#include "DataFiles.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Halvern::Testing
{

// Injected glyph metrics, in binary-exact steps: through the fixture's camera
// one pixel is 1/64 world unit and the drawn area is 1920 pixels wide, so in a
// 1 x 1 box every letter advances 8 px = 0.125, stands 16 px = 0.25 tall from
// 4 px below the baseline to 12 px above it, and the blank advances 4 px = 0.0625.
struct InjectedMetrics
{
    static constexpr int kLetterAdvance = 8;
    static constexpr int kBlankAdvance = 4;

    InjectedMetrics() : camera(1920.0f, 1080.0f, 0.0f)
    {
        camera.letterboxMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(64.0f, 64.0f, 1.0f));
        camera.baseMatrix = glm::mat4(1.0f);
        glyphSet.pixelSize = 16;
        for (int c = 32; c <= 127; ++c)
        {
            Glyph glyph;
            if (c != ' ')
            {
                glyph.width = 8;
                glyph.height = 16;
                glyph.bearingY = 12.0f;
            }
            glyph.advanceX = (c == ' ' ? kBlankAdvance : kLetterAdvance) * 64;
            glyphSet.glyphs.push_back(glyph);

            FontGlyph fontGlyph;
            fontGlyph.width = glyph.width;
            fontGlyph.height = glyph.height;
            fontGlyph.bearingY = static_cast<int>(glyph.bearingY);
            fontGlyph.advanceX = glyph.advanceX;
            fontSource.glyphs[static_cast<char>(c)] = fontGlyph;
        }
    }

    ViewportView camera;
    GlyphSet glyphSet;
    FontSource fontSource{"Injected.ttf"};
};

// Open Sans Regular with every outline of its "glyf" table overwritten: the face
// opens, the blank renders, and every other character fails in FreeType.
inline std::string BrokenOutlinesFont()
{
    std::string data = ReadFile("Assets/Fonts/OpenSans-Regular.ttf");
    const auto byte = [&data](std::size_t at) { return static_cast<unsigned char>(data.at(at)); };
    const auto word = [&byte](std::size_t at) {
        return static_cast<std::size_t>(byte(at)) << 24 | static_cast<std::size_t>(byte(at + 1)) << 16 |
               static_cast<std::size_t>(byte(at + 2)) << 8 | byte(at + 3);
    };
    const std::size_t tables = static_cast<std::size_t>(byte(4)) << 8 | byte(5);
    for (std::size_t i = 0; i < tables; ++i)
    {
        const std::size_t record = 12 + 16 * i;
        if (data.compare(record, 4, "glyf") == 0)
            std::memset(&data[word(record + 8)], 0xFF, word(record + 12));
    }
    return WriteDataFile("Fonts/BrokenOutlines.ttf", data);
}

} // namespace Halvern::Testing
