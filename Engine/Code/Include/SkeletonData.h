#pragma once

#include "Resource.h"

#include "spine/spine.h"

#include <string>

namespace Halvern
{

// One Spine skeleton as the runtime reads it: the atlas (its pages' textures
// from the ResourceManager), the skeleton data at 1/100 scale and the
// animation-state data. Fetched by path, so every skeleton made from one file
// shares it; skeletons point into it and must not outlive it.
class SkeletonData : public Resource
{
public:
    // Nothing is read until Load.
    explicit SkeletonData(const std::string& path);
    ~SkeletonData() override;

    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // Reads the atlas, the skeleton and the state data; every failure logs,
    // frees what was built and throws.
    void Load() override;
    // Disposes the state data, the skeleton data and the atlas.
    void Unload() override;
    void Bind() override {}
    void DrawEditor() override;

    // A Spine export is read with one of its units to 0.01 world units.
    static constexpr float kScale = 0.01f;

    std::string atlasPath;
    std::string skeletonPath;
    // Owned; null until Load succeeds.
    spAtlas* atlas = nullptr;
    spSkeletonData* skeletonData = nullptr;
    spAnimationStateData* stateData = nullptr;

private:
    void Release();
};

} // namespace Halvern
