#include "Resource.h"

namespace Halvern
{

Resource::Resource() : SerializableObject("Untitled") {}

Resource::Resource(const std::string& path) : SerializableObject(Stem(path)), path(path), hasPath(true) {}

Resource::~Resource() = default;

std::string Resource::Stem(const std::string& path)
{
    // A '/' anywhere wins over any '\', even one after it.
    std::size_t separator = path.rfind('/');
    if (separator == std::string::npos)
        separator = path.rfind('\\');
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    if (start + 1 >= path.size())
        return "Untitled";
    // Only the last extension goes; a '.' in a folder name is not one.
    std::size_t end = path.rfind('.');
    if (end == std::string::npos || end < start)
        end = path.size();
    return path.substr(start, end - start);
}

} // namespace Halvern
