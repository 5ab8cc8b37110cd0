#pragma once

#include "SerializableObject.h"
#include "SkeletonAnim.h"

#include <string>
#include <vector>

namespace Halvern
{

// A named visual effect, read from "Assets/Animation/<name>.ani": particle
// patterns started at their delays and one Spine animation ("None": none).
class Animation : public SerializableObject
{
public:
    Animation();
    ~Animation() override;

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The delay of the pattern at that index; a pattern the delay list does
    // not reach starts at once.
    float DelayOf(std::size_t index) const;

    std::vector<std::string> patterns;
    // Seconds, by the index of the pattern.
    std::vector<float> delays;
    SkeletonAnim::PlayData playData;

    static constexpr const char* kNoSpine = "None";
};

} // namespace Halvern
