#pragma once

#include "Component.h"
#include "HalvernObject.h"

#include <string>
#include <vector>

namespace Halvern
{

// Builds components by class name, cloning one registered prototype per class.
class ComponentFactory : public HalvernObject
{
public:
    static ComponentFactory* GetInstance();

    ~ComponentFactory() override;
    // Registers the engine's own component classes.
    void Load() override;
    // Deletes every prototype; Create fails from then on.
    void Unload() override;

    // Adds a default-built T, kept in byte order of class name after any equal names.
    template <typename T>
    void Register();
    // A clone of the first prototype named exactly className; throws when there is none.
    Component* Create(const std::string& className) const;

    // Owned, sorted by object name in byte order.
    const std::vector<Component*>& GetPrototypes() const { return prototypes; }

private:
    ComponentFactory();
    void Insert(Component* prototype);

    std::vector<Component*> prototypes;
};

template <typename T>
void ComponentFactory::Register()
{
    Insert(new T());
}

} // namespace Halvern
