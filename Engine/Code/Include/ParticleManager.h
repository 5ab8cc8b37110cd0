#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// The particle pool of one space. The space initialises it, advances it with
// its own scaled time and draws it after its objects.
class ParticleManager : public HalvernObject
{
public:
    static constexpr int kPoolSize = 10000;

    ParticleManager();
    ~ParticleManager() override;

    void Init() override;
    void Update(float dt) override;
    void Draw() override;

    // Drops every live particle at once (a game-state switch).
    void Clear() { liveCount = 0; }

    // Particles in use, from the front of the pool.
    int liveCount = 0;
};

} // namespace Halvern
