#pragma once

#include "HalvernObject.h"
#include "Resource.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Halvern
{

// Hands out resources by path: the first request for a path builds the
// resource, reads its fields from the file, caches it and loads it; later
// requests return the cached object. Owns every resource it has handed out
// until Shutdown.
class ResourceManager : public HalvernObject
{
public:
    static ResourceManager* GetInstance();

    // Frees the maps only: resources are deleted by Shutdown, while the
    // libraries they release are still running.
    ~ResourceManager() override;

    // Throws on an empty path, on a file that cannot be opened, on a path
    // cached as another class, and what the resource's Load throws (the
    // resource is then dropped, so the next request tries again; it is only
    // deleted at Shutdown, as what it fetched while loading may point at it).
    template <typename T>
    T* Get(const std::string& path);

    // Caches the resource under the path and loads it. When the path is
    // already cached, deletes the resource and sets the pointer to null.
    template <typename T>
    void Add(const std::string& path, T*& resource);

    // Deletes every cached resource.
    void Shutdown() override;

    // Whether a request for the path finds its resource cached.
    bool IsCached(const std::string& path) const;
    // The cached resource of the path, or null; asks nothing and logs nothing.
    Resource* Cached(const std::string& path) const;

    // Folder prefix of every request; empty.
    const std::string& GetRootFolder() const { return rootFolder; }

private:
    ResourceManager();

    // Logs the request and returns the full path; throws on an empty path.
    std::string BeginRequest(const std::string& path);
    // The cached resource of the path, or null.
    Resource* Find(const std::string& fullPath) const;
    void LogHit(const std::string& fullPath);
    [[noreturn]] void ThrowMismatch(const std::string& fullPath, const Resource& cached, const std::type_info& wanted);
    // Throws when the file cannot be opened.
    void CheckOpens(const std::string& fullPath);
    // Reads the resource's fields from its file; a failure is only logged.
    void Read(Resource& resource, const std::string& fullPath);
    void LogCreated(const std::string& fullPath);
    // Caches the resource under the path (absent) and loads it; a resource
    // whose Load throws is taken out and set aside before the exception goes on.
    void Insert(const std::string& path, Resource* resource, const std::type_info& type);

    // Owns the resources. Keys are compared byte for byte.
    std::unordered_map<std::string, Resource*> resourcesByPath;
    // The resources of each class in the order they were added; not owning.
    std::unordered_map<std::string, std::vector<Resource*>> resourcesByType;
    // Resources whose Load threw, deleted at Shutdown.
    std::vector<std::unique_ptr<Resource>> failed;
    std::string rootFolder;
};

template <typename T>
T* ResourceManager::Get(const std::string& path)
{
    static_assert(std::is_base_of_v<Resource, T>, "ResourceManager::Get needs a Resource class");
    const std::string fullPath = BeginRequest(path);
    if (Resource* cached = Find(fullPath))
    {
        if (T* hit = dynamic_cast<T*>(cached))
        {
            LogHit(fullPath);
            return hit;
        }
        ThrowMismatch(fullPath, *cached, typeid(T));
    }
    CheckOpens(fullPath);
    T* resource = new T(fullPath);
    Read(*resource, fullPath);
    Add<T>(fullPath, resource);
    LogCreated(fullPath);
    if (resource == nullptr)
    {
        // Building or reading the resource requested the same path, which is
        // cached now: hand that one out, or fail when it is of another class.
        Resource* cached = Find(fullPath);
        if (T* hit = dynamic_cast<T*>(cached))
            return hit;
        ThrowMismatch(fullPath, *cached, typeid(T));
    }
    return resource;
}

template <typename T>
void ResourceManager::Add(const std::string& path, T*& resource)
{
    static_assert(std::is_base_of_v<Resource, T>, "ResourceManager::Add needs a Resource class");
    if (Find(path) != nullptr)
    {
        delete resource;
        resource = nullptr;
        return;
    }
    try
    {
        Insert(path, resource, typeid(T));
    }
    catch (...)
    {
        // Insert has set it aside.
        resource = nullptr;
        throw;
    }
}

} // namespace Halvern
