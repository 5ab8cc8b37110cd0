#pragma once

namespace Halvern
{

// A component whose colour other systems write in place: four floats, RGBA.
// The UI lerps drive the tint of an object's "Sprite" through it, so they need
// nothing else of the sprite.
class Tinted
{
public:
    virtual ~Tinted() = default;

    // The four channels, valid while the component lives.
    virtual float* GetTint() = 0;
};

} // namespace Halvern
