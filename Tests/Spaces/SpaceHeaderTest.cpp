// Alone in its file: what Space.h brings with it. Every game file includes it, and
// none of them needs OpenGL.
#include "Space.h"

#include <gtest/gtest.h>

namespace
{
#ifdef GLAD_GL_H_
constexpr bool kBringsOpenGL = true;
#else
constexpr bool kBringsOpenGL = false;
#endif
} // namespace

TEST(SpaceHeader, BringsNoOpenGL)
{
    EXPECT_FALSE(kBringsOpenGL);
}
