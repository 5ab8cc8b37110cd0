// Every audio event the game's data names is one the audio layer knows: an unknown
// path makes the first play of it end the run.

#include "AudioSystemFixture.h"
#include "CardSfx.h"
#include "Component.h"
#include "ComponentFactory.h"
#include "Json.h"
#include "RegisterGameComponents.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Each "event:/..." string in the text, with where it was found.
void Collect(const std::string& text, const std::string& where, std::map<std::string, std::string>& found)
{
    static const std::regex quoted("\"(event:/[^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        found.emplace((*it)[1].str(), where);
}

std::string ToText(const JsonDocument& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}
} // namespace

TEST_F(GameAudio, EveryEventPathInTheAssetsAndTheComponentDefaultsIsKnown)
{
    if (!audio->studioSystem)
        GTEST_SKIP() << "no null audio device";
    std::map<std::string, std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Assets"))
    {
        const std::string extension = entry.path().extension().string();
        // The data files the game reads as JSON; the audio project's own files are its list.
        if (!entry.is_regular_file() || entry.path().string().find("Assets/Audio/") == 0)
            continue;
        if (extension != ".gstate" && extension != ".coglist" && extension != ".ani" && extension != ".ptn" &&
            extension != ".settings" && extension != ".meta" && extension != ".hvt" && extension != ".font")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        Collect(text.str(), entry.path().string(), named);
    }
    // What every registered component holds before its data is read.
    RegisterGameComponents();
    ComponentFactory::GetInstance()->Load();
    for (const Component* prototype : ComponentFactory::GetInstance()->GetPrototypes())
    {
        std::unique_ptr<Component> made(ComponentFactory::GetInstance()->Create(prototype->GetName()));
        JsonDocument written;
        written.SetObject();
        made->Serialize(written, written.GetAllocator());
        Collect(ToText(written), "the defaults of " + prototype->GetName(), named);
    }
    ComponentFactory::GetInstance()->Unload();
    // The one every card asks about each frame.
    named.emplace(CardSfx::kHoverEvent, "CardSfx");

    EXPECT_GE(named.size(), 8u) << "the cards' and buttons' sounds are there";
    for (const auto& [path, where] : named)
    {
        EXPECT_EQ(audio->eventInstances.count(path), 1u) << path << " (" << where << ") is not in the GUIDs list";
        EXPECT_NO_THROW(audio->IsEventPlaying(path)) << path;
    }
}
