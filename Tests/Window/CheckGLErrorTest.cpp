/*
 * Checks how Renderer::CheckGLError drains and reports OpenGL errors. The fixture opens a window
 * for a live context, and several cases replace the static Renderer::getError pointer with
 * QueuedError, which hands out a prepared queue; the pointer outlives a test, so it is put back
 * afterwards. One case raises a real error, and one runs with no window at all.
 */
#include "Capture.h"
#include "Renderer.h"
#include "Window.h"

#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Halvern;
using Halvern::Testing::LogCapture;

namespace
{
std::deque<GLenum> queued;
// Mimics glGetError: one code per call, oldest first, then GL_NO_ERROR, which tells the caller's
// loop to stop.
GLenum QueuedError()
{
    if (queued.empty())
        return GL_NO_ERROR;
    GLenum e = queued.front();
    queued.pop_front();
    return e;
}

class CheckGLErrorGL : public testing::Test
{
protected:
    void SetUp() override { window.Init(); }
    void TearDown() override
    {
        Renderer::getError = original;
        window.Shutdown();
    }
    Window window{"Quennary"};
    // Saved during construction, before a test can swap the pointer.
    GLenum (*original)() = Renderer::getError;
};

std::string Listing(int count, const char* name)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string("\t- ") + name + "\n";
    return text;
}
} // namespace

TEST_F(CheckGLErrorGL, ARealErrorIsListedWithThePlace)
{
    LogCapture capture(1);
    Renderer::CheckGLError("Clean.cpp", 1);
    EXPECT_EQ(capture.Text(), "") << "a fresh context has no error";
    glEnable(0xBEEF);
    Renderer::CheckGLError("Place.cpp", 42);
    EXPECT_NE(
        capture.Text().find("OpenGL has the following errors in file \"Place.cpp\" in line 42: \n\t- Invalid Enum\n"),
        std::string::npos);
    Renderer::CheckGLError("Place.cpp", 43);
    EXPECT_EQ(capture.Text().find("line 43"), std::string::npos) << "the error was taken by the first check";
}

TEST_F(CheckGLErrorGL, ListsEveryPendingErrorByName)
{
    Renderer::getError = QueuedError;
    queued = {GL_INVALID_ENUM, GL_INVALID_VALUE, GL_INVALID_OPERATION, GL_OUT_OF_MEMORY, 0x0506};
    LogCapture capture(1);
    Renderer::CheckGLError("A.cpp", 7);
    EXPECT_NE(capture.Text().find("): OpenGL has the following errors in file \"A.cpp\" in line 7: \n"
                                  "\t- Invalid Enum\n\t- Invalid Value\n\t- Invalid Operation\n\t- Out of Memory\n"
                                  "\t- Unknown\n\n"),
              std::string::npos);
}

TEST_F(CheckGLErrorGL, FiftyTwoErrorsAreListedWithoutThrowing)
{
    Renderer::getError = QueuedError;
    // Fifty-two is the largest number listed in full; the next case shows the fifty-third tipping
    // over.
    queued.assign(52, GL_INVALID_VALUE);
    LogCapture capture(1);
    EXPECT_NO_THROW(Renderer::CheckGLError("A.cpp", 1));
    const std::string text = capture.Text();
    EXPECT_NE(text.find(Listing(52, "Invalid Value")), std::string::npos);
    EXPECT_EQ(text.find("way many more"), std::string::npos);
}

TEST_F(CheckGLErrorGL, AFiftyThirdErrorOverflows)
{
    Renderer::getError = QueuedError;
    queued.assign(60, GL_INVALID_OPERATION);
    LogCapture capture(1);
    // Caught by hand because the log is also examined afterwards: the 52 entries and the closing
    // note must be written before the exception leaves.
    try
    {
        Renderer::CheckGLError("A.cpp", 1);
        FAIL() << "expected the overflow exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Too many OpenGL errors dispatched.");
    }
    const std::string text = capture.Text();
    EXPECT_NE(text.find(Listing(52, "Invalid Operation") + "... and way many more errors.\n"), std::string::npos);
    // A listing of 53 lines would also contain the 52 looked for above, so the upper limit needs
    // its own check.
    EXPECT_EQ(text.find(Listing(53, "Invalid Operation")), std::string::npos);
}

TEST(CheckGLError, DoesNothingWhileOpenGLIsNotLoaded)
{
    ASSERT_FALSE(Renderer::glLoaded);
    GLenum (*original)() = Renderer::getError;
    // Reports an error on each call, so a check that asked at all would leave text in the log.
    Renderer::getError = [] { return static_cast<GLenum>(GL_INVALID_ENUM); };
    LogCapture capture(0);
    Renderer::CheckGLError("A.cpp", 1);
    Renderer::getError = original;
    EXPECT_EQ(capture.Text(), "");
}
