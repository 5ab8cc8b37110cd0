#pragma once

#include <cstdio>
#include <string>

namespace Halvern::Testing
{

// Collects what the Logger writes to the console while it lives.
class LogCapture
{
public:
    explicit LogCapture(int consoleLevel = 0);
    ~LogCapture();

    // Everything written so far.
    std::string Text();

private:
    std::FILE* file;
    std::FILE* previous;
    int previousLevel;
};

// Reads a whole file; empty when it cannot be opened.
std::string ReadFile(const std::string& path);

} // namespace Halvern::Testing
