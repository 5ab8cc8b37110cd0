#pragma once

#include <string>
#include <unordered_map>

namespace Halvern
{

class Animation;

// Reads animation files by name on first use and keeps them for the run; a
// file that could not be read is remembered as null, so it warns once.
class AnimationManager
{
public:
    // The one manager every animation player shares, made on first use.
    static AnimationManager* GetInstance();

    AnimationManager() = default;
    ~AnimationManager();

    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // The cached animation, read on a miss; null when it cannot be read.
    Animation* Get(const std::string& name);
    // A new animation from "Assets/Animation/<name>.ani", or null.
    Animation* Load(const std::string& name);
    // Deletes every animation (tests start afresh with it).
    void Clear();

    static constexpr const char* kFolder = "Assets/Animation/";
    static constexpr const char* kExtension = ".ani";

    // Owned.
    std::unordered_map<std::string, Animation*> animations;
};

} // namespace Halvern
