#pragma once

#include "SerializableObject.h"

#include <string>

namespace Halvern
{

class ResourceManager;

// A file-backed asset: remembers the path it was made from, reads its fields
// from that file's JSON (under the path's stem) and can be made current for
// drawing. Managed resources are built by ResourceManager::Get<T>, which
// needs a constructor taking the path; whoever builds one with the default
// constructor owns it.
class Resource : public SerializableObject
{
public:
    // Name "Untitled", no path.
    Resource();
    // Name: the stem of the path. Subclasses register their own fields.
    explicit Resource(const std::string& path);
    ~Resource() override;

    // Makes the resource current for drawing.
    virtual void Bind() = 0;

    const std::string& GetPath() const { return path; }
    bool HasPath() const { return hasPath; }
    // False for a resource whose file is not JSON at all (a TrueType face): its read
    // is noted at info level without running the parser, which would log an error.
    virtual bool FileIsJson() const { return true; }

    // The file name without its folder and last extension; "Untitled" when
    // fewer than two characters follow the last separator.
    static std::string Stem(const std::string& path);

protected:
    std::string path;
    bool hasPath = false;

    // Caching sets the path to the full path of the request.
    friend class ResourceManager;
};

} // namespace Halvern
