#pragma once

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

} // namespace Halvern
