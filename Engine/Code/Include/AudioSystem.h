#pragma once

#include "HalvernObject.h"

namespace Halvern
{

// Plays the audio project's events and controls its buses.
class AudioSystem : public HalvernObject
{
public:
    static AudioSystem* GetInstance();

private:
    AudioSystem();
};

} // namespace Halvern
