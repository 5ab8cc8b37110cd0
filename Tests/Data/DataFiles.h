#pragma once

#include "Json.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace Halvern::Testing
{

// JSON text in the data files' dialect; the test fails when it does not parse.
inline JsonDocument ParseJson(const std::string& text)
{
    JsonDocument document;
    document.Parse<rapidjson::kParseCommentsFlag>(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Writes a file under the test's temporary folder and returns its path.
inline std::string WriteDataFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + name;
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
