#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace Halvern
{

// Data files name paths the Windows way ("Assets\Launch.settings"). This turns
// such a path into one the file system opens; use it only where a file is
// opened, so names, cache keys and messages keep the text as written.
inline std::string NativePath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Appends the whole file at the data path to the text; false when it cannot be
// opened or read (a directory opens but cannot be read).
inline bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(NativePath(path).c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, n);
    return !std::ferror(file.get());
}

} // namespace Halvern
