#include "Logger.h"
#include "Capture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unistd.h>

using namespace Halvern;
using Halvern::Testing::LogCapture;
using Halvern::Testing::ReadFile;

TEST(Logger, ConsoleLineHasFileLineAndMessage)
{
    Logger* logger = Logger::GetInstance();
    LogCapture capture(1);
    logger->Log(58, "Sprite.cpp", 1, "This sprite tried to show frame ", 7, " where there are ", 3, " frames.");
    logger->Log(59, "Sprite.cpp", 0, "debug is below the threshold");
    EXPECT_EQ(capture.Text(), "Sprite.cpp(58): This sprite tried to show frame 7 where there are 3 frames.\n");
}

TEST(Logger, FileNameDropsDirectoriesOfEitherSeparator)
{
    EXPECT_STREQ(Logger::FileName("Engine.cpp"), "Engine.cpp");
    EXPECT_STREQ(Logger::FileName("C:\\Halvern\\Code\\Engine.cpp"), "Engine.cpp");
    EXPECT_STREQ(Logger::FileName("/work/Engine/Code/Source/Engine.cpp"), "Engine.cpp");
    EXPECT_STREQ(Logger::FileName(""), "");
}

TEST(Logger, MacroNamesTheCallingFile)
{
    LogCapture capture(1);
    const int line = __LINE__ + 1;
    HV_LOG(Logger::WARNING, "careful");
    EXPECT_EQ(capture.Text(), "LoggerTest.cpp(" + std::to_string(line) + "): careful\n");
}

TEST(Logger, LevelColours)
{
    EXPECT_STREQ(Logger::ColourText(0), "color:Black;");
    EXPECT_STREQ(Logger::ColourText(1), "color:Silver;");
    EXPECT_STREQ(Logger::ColourText(2), "color:Gold;");
    EXPECT_STREQ(Logger::ColourText(3), "color:Red;");
    EXPECT_STREQ(Logger::ColourText(7), "color:Black;");
    EXPECT_STREQ(Logger::ColourText(-1), "color:Black;");
}

TEST(Logger, HtmlFileFollowsItsOwnThresholdAndEscapesMarkup)
{
    Logger* logger = Logger::GetInstance();
    const std::string dir = testing::TempDir() + "logger_html";
    std::remove((dir + "/log.html").c_str());
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);

    LogCapture capture(1);
    logger->fileOutput = true;
    logger->fileLevel = 2;
    logger->Init();
    logger->Log(10, "Card.cpp", 2, "a <b> & c");
    logger->Log(11, "Card.cpp", 1, "info only on the console");
    logger->Log(12, "Card.cpp", 3, "broken");
    logger->Shutdown();

    EXPECT_EQ(capture.Text(),
              "Card.cpp(10): a <b> & c\nCard.cpp(11): info only on the console\nCard.cpp(12): broken\n");
    EXPECT_EQ(
        ReadFile("log.html"),
        "<!DOCTYPE html><html><body style=\"font-family:helvetica; background-color:#181818\">"
        "<span style=\"color:DimGrey\">Card.cpp(10) </span><span style=\"color:Gold;\">a &lt;b&gt; &amp; c</span><br>"
        "<span style=\"color:DimGrey\">Card.cpp(12) </span><span style=\"color:Red;\">broken</span><br>"
        "</body></html>");
}

TEST(Logger, BeforeInitOrWithoutFileOutputOnlyTheConsoleIsWritten)
{
    Logger* logger = Logger::GetInstance();
    const std::string dir = testing::TempDir() + "logger_nofile";
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    LogCapture capture(1);
    logger->fileOutput = true;
    logger->Log(1, "A.cpp", 3, "before init");
    logger->fileOutput = false;
    logger->Init();
    logger->Log(2, "A.cpp", 3, "file output off");
    logger->Shutdown();
    EXPECT_EQ(capture.Text(), "A.cpp(1): before init\nA.cpp(2): file output off\n");
    EXPECT_EQ(ReadFile("log.html"), "");
}

TEST(Logger, PartsAreWrittenAsAStreamWritesThem)
{
    enum Plain
    {
        SEVEN = 7
    };
    const auto parts = std::make_tuple("text ", std::string("string "), std::string_view("view "), 'c', true, false,
                                       -12, 4000000000u, -9223372036854775807LL - 1, static_cast<unsigned char>(65),
                                       static_cast<short>(-5), 1.5f, 0.1, 1e-7, 123456789.0, SEVEN);
    std::ostringstream expected;
    std::apply([&](const auto&... part) { (expected << ... << part); }, parts);

    LogCapture capture(1);
    std::apply([](const auto&... part) { Logger::GetInstance()->Log(3, "Parts.cpp", 1, part...); }, parts);
    EXPECT_EQ(capture.Text(), "Parts.cpp(3): " + expected.str() + "\n");
}

// The console gathers info lines and writes them only in large pieces; a warning or an
// error is written out at once, with what waited before it.
TEST(Logger, AWarningIsWrittenOutAtOnceWhileInfoLinesWait)
{
    Logger* logger = Logger::GetInstance();
    logger->Flush();
    std::FILE* previous = logger->console;
    const int previousLevel = logger->consoleLevel;
    std::FILE* file = std::tmpfile();
    logger->console = file;
    logger->consoleLevel = Logger::INFO;
    // What has reached the file, without flushing the logger.
    const auto written = [file] {
        std::string text(4096, '\0');
        const ssize_t n = pread(fileno(file), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    };
    logger->Log(1, "A.cpp", Logger::INFO, "first");
    EXPECT_EQ(written(), "");
    logger->Log(2, "A.cpp", Logger::WARNING, "careful");
    EXPECT_EQ(written(), "A.cpp(1): first\nA.cpp(2): careful\n");
    logger->Log(3, "A.cpp", Logger::INFO, "later");
    EXPECT_EQ(written(), "A.cpp(1): first\nA.cpp(2): careful\n");
    logger->Log(4, "A.cpp", Logger::ERROR, "broken");
    EXPECT_EQ(written(), "A.cpp(1): first\nA.cpp(2): careful\nA.cpp(3): later\nA.cpp(4): broken\n");
    logger->console = previous;
    logger->consoleLevel = previousLevel;
    std::fclose(file);
}

TEST(Logger, FailLogsTheTextAtErrorLevelAndThrowsIt)
{
    LogCapture capture(Logger::ERROR);
    try
    {
        Logger::GetInstance()->Fail(7, "Card.cpp", "no such card");
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "no such card");
    }
    EXPECT_EQ(capture.Text(), "Card.cpp(7): no such card\n");
}
