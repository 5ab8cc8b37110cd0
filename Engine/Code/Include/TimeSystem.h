#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// The engine's clock, in seconds since GLFW was initialised.
class TimeSystem : public HalvernObject
{
public:
    static TimeSystem* GetInstance();

    void Init() override;
    void Update(float dt) override;

    // The frame time: the last sample minus the one before it.
    float FrameTime() const { return static_cast<float>(currentTime - previousTime); }

    double previousTime = 0.0;
    double currentTime = 0.0;
    double totalTime = 0.0;

    // Where samples come from: glfwGetTime unless a test injects its own.
    double (*clock)() = nullptr;

private:
    TimeSystem();
    double Sample() const;
};

} // namespace Halvern
