#pragma once

#include "SerializableObject.h"

namespace Halvern
{

// A space's clock settings, read from the "TimeSpace" member of a game-state file.
class TimeSpace : public SerializableObject
{
public:
    TimeSpace();
    // Copies the values and registers the fields on the copy.
    TimeSpace(const TimeSpace& other);
    ~TimeSpace() override;

    float timeScale = 1.0f;
    // A paused space still takes in new objects and deletes destroyed ones, but nothing advances.
    bool paused = false;

private:
    void RegisterFields();
};

} // namespace Halvern
