#pragma once

#include "HalvernObject.h"

namespace Halvern
{

class GameObject;

// Moves interface values towards their targets at per-second rates.
class UILerpManager : public HalvernObject
{
public:
    static UILerpManager* GetInstance();

    // Drops every interpolation of the object; it is shutting down.
    void RemoveLerps(GameObject* object);

private:
    UILerpManager();
};

} // namespace Halvern
