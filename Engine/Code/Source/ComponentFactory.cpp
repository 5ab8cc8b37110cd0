/*
 * Creates components by class name by cloning stored prototypes. Load registers the engine's
 * classes, Insert keeps the list sorted by name, and Create searches it. The factory owns the
 * prototypes until Unload deletes them.
 */
#include "ComponentFactory.h"

#include "CollisionColorChange.h"
#include "Logger.h"
#include "ParticleEmitter.h"
#include "PhysBounce.h"
#include "Physics.h"
#include "Reactive.h"
#include "SoundPlayer.h"
#include "Sprite.h"
#include "Text.h"
#include "Transform.h"

#include <algorithm>
#include <stdexcept>

namespace Halvern
{

ComponentFactory* ComponentFactory::GetInstance()
{
    static ComponentFactory instance;
    return &instance;
}

ComponentFactory::ComponentFactory() : HalvernObject("ComponentFactory") {}

ComponentFactory::~ComponentFactory()
{
    Unload();
}

// Must run before the first Create. The order of the lines does not affect the list, since Insert
// sorts by name.
void ComponentFactory::Load()
{
    // The engine's own classes; each joins here as it is built.
    // --- engine component registrations: begin ---
    Register<Sprite>();
    Register<Transform>();
    Register<Physics>();
    Register<PhysBounce>();
    Register<CollisionColorChange>();
    Register<SoundPlayer>();
    Register<Reactive>();
    Register<ParticleEmitter>();
    Register<Text>();
    // --- engine component registrations: end ---
}

// Clearing the list matters because the destructor calls this again after the engine has: the
// second call then finds nothing to delete.
void ComponentFactory::Unload()
{
    for (Component* prototype : prototypes)
        delete prototype;
    prototypes.clear();
}

// Bytewise order puts "PhysBounce" before "Physics", because 'B' is a smaller byte than 'i'.
void ComponentFactory::Insert(Component* prototype)
{
    // std::string compares bytes as unsigned characters, a prefix first; equal names go after.
    auto at = std::upper_bound(prototypes.begin(), prototypes.end(), prototype,
                               [](const Component* a, const Component* b) { return a->GetName() < b->GetName(); });
    prototypes.insert(at, prototype);
}

// The caller receives a fresh clone, never the prototype itself. Of equal names the earliest
// inserted is cloned, and an unknown name throws.
Component* ComponentFactory::Create(const std::string& className) const
{
    for (const Component* prototype : prototypes)
        if (prototype->GetName() == className)
            return prototype->Clone();
    const std::string text = "Failed to create the componentPtr for \"" + className + "\".\n";
    HV_LOG(Logger::ERROR, text);
    throw std::runtime_error(text);
}

} // namespace Halvern
