#include "ParticleManager.h"

namespace Halvern
{

ParticleManager::ParticleManager() : HalvernObject("ParticleManager") {}

ParticleManager::~ParticleManager() = default;

void ParticleManager::Init() {}

void ParticleManager::Update(float dt)
{
    (void)dt;
}

void ParticleManager::Draw() {}

} // namespace Halvern
