#pragma once

#include "HalvernObject.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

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

    // Parts are written as an output stream writes them. Loading logs a line per
    // field read, so texts and integers are appended directly, and nothing is
    // formatted for a level that neither output takes.
    template <typename... Parts>
    void Log(int line, const char* file, int level, const Parts&... parts)
    {
        if (level < consoleLevel && (!fileOutput || level < fileLevel))
            return;
        std::string message;
        message.reserve(128);
        (Append(message, parts), ...);
        Write(line, file, level, message);
    }

    // The source file's name without its directories.
    static const char* FileName(const char* path);
    static std::string EscapeHtml(std::string_view text);
    static const char* ColourText(int level);

    // Writes out what the console buffer holds.
    void Flush();
    // Logs the text at error level, then throws it as a std::runtime_error (HV_FAIL).
    [[noreturn]] void Fail(int line, const char* file, const std::string& text);
    // Logs one text at error level and throws another (HV_FAIL_AS).
    [[noreturn]] void Fail(int line, const char* file, const std::string& logged, const std::string& thrown);
    // The text in double quotes, as messages name paths and names.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    std::ofstream logFile;
    int consoleLevel = 1;
    int fileLevel = 1;
    bool fileOutput = false;

    // Console sink; standard output unless a test points it elsewhere.
    std::FILE* console = stdout;

private:
    Logger();

    static void Append(std::string& message, std::string_view text) { message += text; }
    static void Append(std::string& message, const char* text) { message += text; }
    static void Append(std::string& message, char c) { message += c; }
    template <typename T>
    static void Append(std::string& message, const T& part)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            message += part ? '1' : '0';
        }
        else if constexpr (std::is_integral_v<T> && sizeof(T) > 1)
        {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
            message.append(digits, end);
        }
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        {
            message += std::string_view(part);
        }
        else
        {
            std::ostringstream stream;
            stream << part;
            message += stream.str();
        }
    }

    void Write(int line, const char* file, int level, const std::string& message);

    std::string consoleBuffer;
};

} // namespace Halvern

// Logs with the calling file and line.
#define HV_LOG(level, ...)                                                                                             \
    ::Halvern::Logger::GetInstance()->Log(__LINE__, ::Halvern::Logger::FileName(__FILE__), (level), __VA_ARGS__)

// Logs the text at error level with the calling file and line, then throws the same text.
#define HV_FAIL(text) ::Halvern::Logger::GetInstance()->Fail(__LINE__, ::Halvern::Logger::FileName(__FILE__), (text))
// The same, with a thrown text of its own.
#define HV_FAIL_AS(logged, thrown)                                                                                     \
    ::Halvern::Logger::GetInstance()->Fail(__LINE__, ::Halvern::Logger::FileName(__FILE__), (logged), (thrown))
