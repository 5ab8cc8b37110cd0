/*
 * Sends each message to an HTML file, to the console, or to both, each with its own lowest level.
 * Console text gathers in a buffer that Flush empties, while file text goes straight to the
 * stream. Init opens the page and Shutdown closes it, so file output belongs between the two
 * calls.
 */
#include "Logger.h"

#include <stdexcept>
#include <unistd.h>

namespace Halvern
{

namespace
{
// Info lines come by the thousand at load: gather them, write in large pieces.
constexpr std::size_t kConsoleBufferLimit = 1 << 16;

const char* AnsiColour(int level)
{
    switch (level)
    {
    case Logger::WARNING: return "\033[33m";
    case Logger::ERROR: return "\033[31m";
    case Logger::DEBUG: return "\033[90m";
    // An empty text means no colour, which Write tests by its first character.
    default: return "";
    }
}
} // namespace

Logger* Logger::GetInstance()
{
    static Logger instance;
    return &instance;
}

Logger::Logger() : HalvernObject("Logger") {}

Logger::~Logger()
{
    // Writes out console lines still held in the buffer at exit.
    Flush();
    if (logFile.is_open())
        logFile.close();
}

void Logger::Init()
{
    if (!fileOutput)
        return;
    logFile.open("log.html", std::ios::out | std::ios::trunc);
    logFile << "<!DOCTYPE html><html><body style=\"font-family:helvetica; background-color:#181818\">";
}

void Logger::Shutdown()
{
    Flush();
    if (!fileOutput)
        return;
    logFile << "</body></html>";
    logFile.close();
}

// Returns a pointer into the given path, not a copy: "Source/Logger.cpp" gives "Logger.cpp", and a
// path without separators is returned whole.
const char* Logger::FileName(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    return name;
}

// Keeps message text from being read as tags: "a<b" becomes "a&lt;b". Quotes stay, since Write
// puts the result between tags, not in an attribute.
std::string Logger::EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

const char* Logger::ColourText(int level)
{
    switch (level)
    {
    case INFO: return "color:Silver;";
    case WARNING: return "color:Gold;";
    case ERROR: return "color:Red;";
    default: return "color:Black;";
    }
}

void Logger::Write(int line, const char* file, int level, const std::string& message)
{
    if (fileOutput && level >= fileLevel)
    {
        logFile << "<span style=\"color:DimGrey\">" << file << "(" << line << ") </span>"
                << "<span style=\"" << ColourText(level) << "\">" << EscapeHtml(message) << "</span><br>";
    }

    if (level >= consoleLevel)
    {
        // Escape codes are added only for a terminal, so output sent to a file or pipe stays
        // plain.
        const bool colour = *AnsiColour(level) && isatty(fileno(console));
        if (colour)
            consoleBuffer += AnsiColour(level);
        consoleBuffer += file;
        consoleBuffer += '(';
        consoleBuffer += std::to_string(line);
        consoleBuffer += "): ";
        consoleBuffer += message;
        if (colour)
            consoleBuffer += "\033[0m";
        consoleBuffer += '\n';
        // Warnings and errors are written at once, and take the earlier buffered lines with them
        // in order.
        if (level >= WARNING || consoleBuffer.size() >= kConsoleBufferLimit)
            Flush();
    }
}

void Logger::Fail(int line, const char* file, const std::string& text)
{
    Fail(line, file, text, text);
}

// Never returns normally. The log and the exception can carry different texts; the shorter
// overload uses one for both.
void Logger::Fail(int line, const char* file, const std::string& logged, const std::string& thrown)
{
    Log(line, file, ERROR, logged);
    throw std::runtime_error(thrown);
}

void Logger::Flush()
{
    if (!consoleBuffer.empty())
    {
        std::fwrite(consoleBuffer.data(), 1, consoleBuffer.size(), console);
        consoleBuffer.clear();
    }
    // Runs even with an empty buffer, since the stream may hold text of its own.
    std::fflush(console);
    if (logFile.is_open())
        logFile.flush();
}

} // namespace Halvern
