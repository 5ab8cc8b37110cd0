#include "ResourceManager.h"

#include "FilePath.h"
#include "Logger.h"
#include "Parser.h"
#include "TypeName.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace Halvern
{

ResourceManager* ResourceManager::GetInstance()
{
    static ResourceManager instance;
    return &instance;
}

ResourceManager::ResourceManager() : HalvernObject("ResourceManager") {}

ResourceManager::~ResourceManager() = default;

void ResourceManager::Shutdown()
{
    // Taken out first, so a destructor that reaches the manager finds it empty.
    std::unordered_map<std::string, Resource*> cached;
    cached.swap(resourcesByPath);
    resourcesByType.clear();
    std::vector<std::unique_ptr<Resource>> failedOnes;
    failedOnes.swap(failed);
    for (auto& [path, resource] : cached)
    {
        delete resource;
        resource = nullptr;
    }
}

std::string ResourceManager::BeginRequest(const std::string& path)
{
    if (path.empty())
    {
        const std::string text = "Attempted to find a resource without a path...";
        HV_FAIL(text);
    }
    std::string fullPath = rootFolder.empty() ? path : rootFolder + "/" + path;
    HV_LOG(Logger::INFO, "Attempting to find resource ", Logger::Quoted(fullPath), "...");
    return fullPath;
}

Resource* ResourceManager::Find(const std::string& fullPath) const
{
    const auto found = resourcesByPath.find(fullPath);
    return found == resourcesByPath.end() ? nullptr : found->second;
}

bool ResourceManager::IsCached(const std::string& path) const
{
    return Cached(path) != nullptr;
}

Resource* ResourceManager::Cached(const std::string& path) const
{
    return Find(rootFolder.empty() ? path : rootFolder + "/" + path);
}

void ResourceManager::LogHit(const std::string& fullPath)
{
    HV_LOG(Logger::INFO, "Found the resource ", Logger::Quoted(fullPath), " already cached!");
}

void ResourceManager::ThrowMismatch(const std::string& fullPath, const Resource& cached, const std::type_info& wanted)
{
    const std::string text = "The resource " + Logger::Quoted(fullPath) + " is cached as " + TypeName(typeid(cached)) +
                             " and cannot be handed out as " + TypeName(wanted) + "!";
    HV_FAIL(text);
}

void ResourceManager::CheckOpens(const std::string& fullPath)
{
    const std::string native = NativePath(fullPath);
    // A folder opens here but not as a file elsewhere.
    std::error_code error;
    const bool folder = std::filesystem::is_directory(native, error);
    if (folder || !std::ifstream(native, std::ios::in | std::ios::binary).is_open())
    {
        const std::string text = "Failed to open " + Logger::Quoted(fullPath) + ".";
        HV_FAIL(text);
    }
}

void ResourceManager::Read(Resource& resource, const std::string& fullPath)
{
    if (resource.fields.empty() && !resource.hasPath)
        return;
    if (!resource.FileIsJson())
    {
        HV_LOG(Logger::INFO, "Failed to parse through ", Logger::Quoted(fullPath), ", (not a JSON file).");
        return;
    }
    try
    {
        Parser parser(fullPath, Parser::Mode::Read);
        Parser::Read(&resource, parser.root, parser.path);
    }
    catch (const std::exception& e)
    {
        // The resource keeps what was read and its defaults for the rest.
        HV_LOG(Logger::INFO, "Failed to parse through ", Logger::Quoted(fullPath), ", (", e.what(), ").");
    }
}

void ResourceManager::LogCreated(const std::string& fullPath)
{
    HV_LOG(Logger::INFO, "Created the resource ", Logger::Quoted(fullPath), " and cached it!");
}

void ResourceManager::Insert(const std::string& path, Resource* resource, const std::type_info& type)
{
    if (resource == nullptr)
        throw std::logic_error("Attempted to cache a null resource under " + Logger::Quoted(path) + ".");
    if (&resource->path != &path)
        resource->path = path;
    const std::string typeName = TypeName(type);
    resourcesByPath.emplace(path, resource);
    resourcesByType[typeName].push_back(resource);

    // Cached before Load, so a Load that fetches resources (itself included)
    // finds it. Nested requests change both maps: nothing here holds an
    // iterator into them across Load.
    const std::string key = path; // `path` may be the resource's own, deleted below
    try
    {
        resource->Load();
    }
    catch (...)
    {
        const auto cached = resourcesByPath.find(key);
        if (cached != resourcesByPath.end() && cached->second == resource)
            resourcesByPath.erase(cached);
        std::vector<Resource*>& list = resourcesByType[typeName];
        list.erase(std::remove(list.begin(), list.end(), resource), list.end());
        // A resource fetched during Load may hold it: kept, never handed out, until shutdown.
        failed.emplace_back(resource);
        throw;
    }
}

} // namespace Halvern
