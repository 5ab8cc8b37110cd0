#pragma once

#include "AnimationManager.h"
#include "ComponentFactory.h"
#include "EventSystem.h"
#include "GameObject.h"
#include "ResourceManager.h"
#include "Skeleton.h"
#include "Space.h"
#include "SpaceManager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Halvern::Testing
{

inline const std::string kShip = "Assets/Skeletons/Ship/Ship.skeleton";

// Writes down the skeleton notifications one object receives, as "<animation> <state>".
class Notes : public HalvernObject
{
public:
    explicit Notes(HalvernObject* target) : HalvernObject("Notes")
    {
        EventSystem::Connect(target, this, "AnimStateUpdate", &Notes::On);
    }
    void On(const Skeleton::AnimStateUpdate* event)
    {
        heard.push_back(event->animation + " " + std::to_string(event->state));
    }

    std::vector<std::string> heard;
};

// Headless spaces (real event system, factory and space manager, no GL) in a
// folder of the process's own: the game's Assets linked in, except for
// Assets/Animation, which holds copies of the game's animation files and the
// ones a case writes.
class SkeletonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        folder = fs::path(testing::TempDir()) / ("halvern_skeleton_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets" / "Animation");
        for (const fs::directory_entry& entry : fs::directory_iterator(Root() / "Assets"))
        {
            const std::string item = entry.path().filename().string();
            if (item == "Animation")
                for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
                    fs::copy_file(file.path(), folder / "Assets" / "Animation" / file.path().filename());
            else
                fs::create_directory_symlink(entry.path(), folder / "Assets" / item);
        }
        fs::current_path(folder);
        ComponentFactory::GetInstance()->Load();
        spaces->Init();
    }
    void TearDown() override
    {
        spaces->Shutdown();
        ComponentFactory::GetInstance()->Unload();
        ResourceManager::GetInstance()->Shutdown();
        AnimationManager::GetInstance()->Clear();
        std::filesystem::current_path(Root());
        std::filesystem::remove_all(folder);
    }

    static const std::filesystem::path& Root()
    {
        static const std::filesystem::path root = std::filesystem::current_path();
        return root;
    }

    // Writes a file under the test's folder (folders made) and returns its relative path.
    std::string Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((folder / path).parent_path());
        std::ofstream(folder / path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    Space* MakeSpace()
    {
        Space* space = spaces->CreateSpace(SpaceRequest{"MainSpace", "", nullptr, SpacePlacement::Front});
        space->Update(0.0f);
        return space;
    }

    std::filesystem::path folder;
    SpaceManager* spaces = SpaceManager::GetInstance();
};

} // namespace Halvern::Testing
