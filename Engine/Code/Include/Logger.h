#pragma once

#include "HalvernObject.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace Halvern
{

// Reports progress and problems to the console and, optionally, to "log.html".
class Logger : public HalvernObject
{
public:
    enum Level
    {
        DEBUG = 0,
        INFO = 1,
        WARNING = 2,
        ERROR = 3,
    };

    static Logger* GetInstance();

    ~Logger() override;
    void Init() override;
    void Shutdown() override;

    template <typename... Parts>
    void Log(int line, const char* file, int level, const Parts&... parts)
    {
        std::ostringstream message;
        (message << ... << parts);
        Write(line, file, level, message.str());
    }

    // The source file's name without its directories.
    static const char* FileName(const char* path);
    static std::string EscapeHtml(std::string_view text);
    static const char* ColourText(int level);

    // Writes out what the console buffer holds.
    void Flush();

    std::ofstream logFile;
    int consoleLevel = 1;
    int fileLevel = 1;
    bool fileOutput = false;

    // Console sink; standard output unless a test points it elsewhere.
    std::FILE* console = stdout;

private:
    Logger();
    void Write(int line, const char* file, int level, const std::string& message);

    std::string consoleBuffer;
};

} // namespace Halvern

// Logs with the calling file and line.
#define HV_LOG(level, ...)                                                                                             \
    ::Halvern::Logger::GetInstance()->Log(__LINE__, ::Halvern::Logger::FileName(__FILE__), (level), __VA_ARGS__)
