#pragma once

#include "Event.h"

#include <string>

namespace Halvern
{

// A Spine skeleton; for now only the record it sends about its animations.
class Skeleton
{
public:
    // "AnimStateUpdate", one to each subscribed object.
    class AnimStateUpdate : public Event
    {
    public:
        AnimStateUpdate(const std::string& name, const std::string& animation, int state)
            : Event(name), animation(animation), state(state)
        {
        }

        std::string animation;
        int state; // 0 = it started, 1 = it ended
    };
};

}
