/*
 * Gives each test a new temporary folder and reset hooks, and wraps the JSON reader for text held
 * in memory. Skeletons from Data stay valid until TearDown frees them, while ErrorOf frees its
 * result and returns only the message.
 */
#include "SpineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Halvern::Testing
{

void SpineTest::SetUp()
{
    SpineHooks::Get().Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "spine-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void SpineTest::TearDown()
{
    for (spSkeletonData* data : datas)
        spSkeletonData_dispose(data);
    std::filesystem::remove_all(folder);
    SpineHooks::Get().Reset();
}

std::string SpineTest::Write(const std::string& name, const std::string& text)
{
    std::string path = folder + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

spSkeletonData* SpineTest::Data(const std::string& json, spAtlas* atlas, float scale)
{
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    reader->scale = scale;
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
    EXPECT_NE(data, nullptr) << (reader->error ? reader->error : "");
    spSkeletonJson_dispose(reader);
    if (data)
        datas.push_back(data);
    return data;
}

std::string SpineTest::ErrorOf(const std::string& json, spAtlas* atlas)
{
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
    // Copied, because the reader's own text does not outlive the reader.
    std::string error = reader->error ? reader->error : "";
    EXPECT_EQ(data == nullptr, !error.empty());
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
    return error;
}

std::string Json(std::string text)
{
    for (char& c : text)
        if (c == '\'')
            c = '"';
    return text;
}

} // namespace Halvern::Testing
