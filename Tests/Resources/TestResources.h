#pragma once

#include "Logger.h"
#include "ResourceManager.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Halvern::Testing
{

inline const std::string kFixtures = "Tests/Resources/Fixtures/";

// What happened to the test resources, in order: "new Note", "load Note", "delete Note".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A JSON-backed resource with two fields.
class Note : public Resource
{
public:
    explicit Note(const std::string& path) : Resource(path)
    {
        AddField("text", &text);
        AddField("count", &count);
        Journal().push_back("new " + GetName());
    }
    ~Note() override { Journal().push_back("delete " + GetName()); }

    void Load() override
    {
        ++loads;
        Journal().push_back("load " + GetName());
    }
    void Bind() override { ++binds; }

    std::string text = "none";
    int count = -1;
    int loads = 0;
    int binds = 0;
};

// A class derived from a managed one, found by requests for its base.
class LoudNote : public Note
{
public:
    using Note::Note;
};

// A note whose loading always fails.
class FailingNote : public Note
{
public:
    using Note::Note;
    void Load() override
    {
        Note::Load();
        throw std::runtime_error("Failed to load " + GetName());
    }
};

// A resource without fields whose file is not JSON, as an image is.
class Blob : public Resource
{
public:
    explicit Blob(const std::string& path) : Resource(path) { Journal().push_back("new " + GetName()); }
    ~Blob() override { Journal().push_back("delete " + GetName()); }
    void Load() override { Journal().push_back("load " + GetName()); }
    void Bind() override {}
};

// Fetches other resources, and itself, while it loads.
class Bundle : public Resource
{
public:
    explicit Bundle(const std::string& path) : Resource(path)
    {
        AddField("notes", &notePaths);
        AddField("failing", &failingPaths);
        Journal().push_back("new " + GetName());
    }
    ~Bundle() override { Journal().push_back("delete " + GetName()); }

    void Load() override
    {
        Journal().push_back("load " + GetName());
        for (const std::string& notePath : notePaths)
            notes.push_back(ResourceManager::GetInstance()->Get<Note>(notePath));
        self = ResourceManager::GetInstance()->Get<Bundle>(GetPath());
        for (const std::string& failingPath : failingPaths)
            ResourceManager::GetInstance()->Get<FailingNote>(failingPath);
    }
    void Bind() override {}

    std::vector<std::string> notePaths;
    std::vector<std::string> failingPaths;
    std::vector<Note*> notes;
    Bundle* self = nullptr;
};

// The messages the manager logged, without their "ResourceManager.cpp(LINE): " prefix.
inline std::vector<std::string> ManagerLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    const std::string source = "ResourceManager.cpp(";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, source.size(), source) == 0)
            lines.push_back(line.substr(line.find("): ") + 3));
    return lines;
}

inline std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace Halvern::Testing
