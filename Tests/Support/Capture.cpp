/*
 * Swaps the Logger's console stream and level for a temporary file while a LogCapture lives, and
 * reads files back as text. Captures must end in reverse order, since each restores what it found.
 */
#include "Capture.h"

#include "Logger.h"

#include <fstream>
#include <sstream>

namespace Halvern::Testing
{

LogCapture::LogCapture(int consoleLevel)
    : file(std::tmpfile()), previous(Logger::GetInstance()->console), previousLevel(Logger::GetInstance()->consoleLevel)
{
    // Sends earlier output to the old console, not into the capture.
    Logger::GetInstance()->Flush();
    Logger::GetInstance()->console = file;
    Logger::GetInstance()->consoleLevel = consoleLevel;
}

LogCapture::~LogCapture()
{
    Logger::GetInstance()->Flush();
    Logger::GetInstance()->console = previous;
    Logger::GetInstance()->consoleLevel = previousLevel;
    std::fclose(file);
}

std::string LogCapture::Text()
{
    Logger::GetInstance()->Flush();
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    // Returns to the end so that later log lines are appended.
    std::fseek(file, 0, SEEK_END);
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Halvern::Testing
