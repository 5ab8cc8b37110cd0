#pragma once

#include "Json.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace Halvern::Testing
{

// JSON text in the data files' dialect; the test fails when it does not parse.
inline JsonDocument ParseJson(const std::string& text)
{
    JsonDocument document;
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// A folder of this test process's own, so cases running side by side never share files.
// Emptied first: one left by an earlier process of the same id must not show its files.
inline const std::string& TestFolder()
{
    static const std::string folder = []
    {
        const std::string path = testing::TempDir() + "halvern_data_" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Writes a file (folders included) under the test's own folder and returns its path.
inline std::string WriteDataFile(const std::string& name, const std::string& text)
{
    const std::string path = TestFolder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// The message of what `action` throws as std::runtime_error; empty when it returns.
template <typename F> std::string ThrownText(F&& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

} // namespace Halvern::Testing
