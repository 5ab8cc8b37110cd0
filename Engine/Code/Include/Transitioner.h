#pragma once

#include "HalvernObject.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class Space;

// Fades whole spaces in and out by animating their tint between black and
// white; at the dark point a fade can switch the space's game state or queue
// the space for removal. Runs on the unscaled frame time, so fades go on
// while a space is paused.
class Transitioner : public HalvernObject
{
public:
    // What happens at the turning point; any other value is dropped unused.
    enum TransitionType : std::int32_t
    {
        FadeIn = 0,          // from the current tint to white
        DestroySpace = 1,    // to black, then the space is queued for removal
        ChangeGameState = 2, // to black, switch the game state, back to white
    };

    enum State : std::int32_t
    {
        Done = 0,
        FadingIn = 1,
        FadingOut = 2,
    };

    struct Transition
    {
        float progress = 0.0f;
        // 1 / duration, per second.
        float rate = 0.0f;
        std::int32_t state = Done;
        TransitionType type = FadeIn;
        glm::vec4 startTint{0.0f, 0.0f, 0.0f, 1.0f};
        glm::vec4 endTint{1.0f, 1.0f, 1.0f, 1.0f};
        // The faded space by id, empty until it is found by name: a space removed
        // by other means drops its fade without being touched.
        std::string spaceId;
        std::string nextState;
        std::string spaceName;
    };

    static Transitioner* GetInstance();

    // A fade of the space, or of the front-most "MainSpace" when space is null
    // (nothing when there is none).
    static void StartTransition(const std::string& nextState, Space* space, TransitionType type, float duration);
    // Queues a fade of the space, or of the space named spaceName once it exists.
    // Ignored while another fade of the same space runs (two fades still waiting
    // for their space by name count as the same), except that a DestroySpace of a
    // space replaces its running fade-in.
    static void AddTransition(Space* space, const std::string& nextState, const std::string& spaceName, float duration,
                              TransitionType type);

    void Update(float dt) override;
    // Drops every fade, those still waiting for their space included.
    void Shutdown() override;

    const std::vector<Transition>& GetTransitions() const { return transitions; }

private:
    Transitioner();

    // The live space of a transition; null while it waits or when the space is gone.
    static Space* SpaceOf(const Transition& transition);

    std::vector<Transition> transitions;
};

} // namespace Halvern
