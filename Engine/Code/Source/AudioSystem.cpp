#include "AudioSystem.h"

namespace Halvern
{

AudioSystem* AudioSystem::GetInstance()
{
    static AudioSystem instance;
    return &instance;
}

AudioSystem::AudioSystem() : HalvernObject("AudioSystem") {}

} // namespace Halvern
