/*
 * Fades spaces in and out by moving their tint between two colours, and carries out a game state
 * change or a removal once the space is black. AddTransition queues the work, at most one entry
 * for a space, and Update advances the entries and then writes the tints. A change of game state
 * runs as two fades, out and then in, under the same entry. Entries hold a space's id, not a
 * pointer, so Update looks the space up anew and drops entries whose space is gone.
 */
#include "Transitioner.h"

#include "Logger.h"
#include "Space.h"
#include "SpaceManager.h"

#include <algorithm>

namespace Halvern
{

namespace
{
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void Advance(Transitioner::Transition& transition, float dt)
{
    // An infinite rate times a zero frame would make the progress NaN.
    if (dt > 0.0f)
        transition.progress = std::min(transition.progress + transition.rate * dt, 1.0f);
}
} // namespace

Transitioner* Transitioner::GetInstance()
{
    static Transitioner instance;
    return &instance;
}

Transitioner::Transitioner() : HalvernObject("Transitioner") {}

void Transitioner::StartTransition(const std::string& nextState, Space* space, TransitionType type, float duration)
{
    // If this finds nothing either, AddTransition gets no space and no name and drops the request.
    if (space == nullptr)
        space = SpaceManager::GetInstance()->FindSpace("MainSpace");
    AddTransition(space, nextState, "", duration, type);
}

void Transitioner::AddTransition(Space* space, const std::string& nextState, const std::string& spaceName,
                                 float duration, TransitionType type)
{
    std::vector<Transition>& transitions = GetInstance()->transitions;
    const std::string spaceId = space != nullptr ? space->GetId() : std::string();
    for (auto running = transitions.begin(); running != transitions.end(); ++running)
        if (running->spaceId == spaceId)
        {
            // A close wins over a fade-in still running: a screen closed while it
            // brightens must not stay up.
            if (type != DestroySpace || space == nullptr || running->state != FadingIn)
                return;
            transitions.erase(running);
            break;
        }
    if (space == nullptr && spaceName.empty())
        return;
    // Written as a negation so that NaN, which fails this comparison, lands here with the negative
    // durations.
    if (!(duration >= 0.0f))
    {
        HV_LOG(Logger::WARNING, "A transition of \"", space != nullptr ? space->GetName() : spaceName,
               "\" was given the duration ", duration, "; it runs as an instant one.");
        duration = 0.0f;
    }

    Transition transition;
    // Progress per unit of dt: a duration of 2 gives 0.5. A duration of 0 gives infinity, which
    // the first frame longer than zero caps at 1.
    transition.rate = 1.0f / duration;
    transition.type = type;
    transition.startTint = space != nullptr ? space->tint : kBlack;
    transition.spaceId = spaceId;
    transition.nextState = nextState;
    transition.spaceName = spaceName;
    switch (type)
    {
    case FadeIn: transition.state = FadingIn; break;
    case DestroySpace:
    case ChangeGameState:
        transition.state = FadingOut;
        transition.endTint = kBlack;
        break;
    default: transition.state = Done; break;
    }
    transitions.push_back(transition);
}

Space* Transitioner::SpaceOf(const Transition& transition)
{
    if (transition.spaceId.empty())
        return nullptr;
    return dynamic_cast<Space*>(HalvernObject::FindById(transition.spaceId));
}

void Transitioner::Shutdown()
{
    transitions.clear();
}

void Transitioner::Update(float dt)
{
    // An entry that turned Done stays for the rest of that update, so its last tint is still
    // written below.
    std::erase_if(transitions, [](const Transition& transition) { return transition.state == Done; });

    SpaceManager* spaceManager = SpaceManager::GetInstance();
    // By position: the calls below reach into spaces and game states.
    for (std::size_t i = 0; i < transitions.size();)
    {
        if (transitions[i].spaceId.empty())
        {
            Transition& waiting = transitions[i];
            if (waiting.spaceName.empty())
                waiting.state = Done;
            else if (Space* found = spaceManager->FindSpace(waiting.spaceName))
            {
                // Closed before it was found: the close stands, the fade-in goes.
                const std::string foundId = found->GetId();
                if (std::any_of(transitions.begin(), transitions.end(),
                                [&](const Transition& other) { return other.spaceId == foundId; }))
                {
                    transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                waiting.spaceId = foundId;
            }
            // The fade itself advances from the next update on.
            ++i;
            continue;
        }

        Space* space = SpaceOf(transitions[i]);
        if (space == nullptr)
        {
            // Removed by other means: dropped without touching it.
            transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }

        // Taken after the erasures above, which would leave an earlier reference pointing at
        // another entry.
        Transition& transition = transitions[i];
        if (transition.state == FadingIn)
        {
            if (transition.progress >= 1.0f)
                transition.state = Done;
            else
                Advance(transition, dt);
        }
        else if (transition.state == FadingOut)
        {
            // The update that reaches 1 goes no further than writing the black end tint; the
            // switch waits for the next one, so the space is fully black before it changes.
            if (transition.progress < 1.0f)
            {
                Advance(transition, dt);
            }
            else
            {
                // Progress 0 with a black start keeps the space black in the tint pass below, also
                // when the entry is Done and the space awaits removal.
                transition.progress = 0.0f;
                transition.startTint = kBlack;
                transition.endTint = kWhite;
                space->tint = kBlack;
                if (transition.type == DestroySpace)
                {
                    transition.state = Done;
                    spaceManager->QueueRemoval(space);
                }
                else
                {
                    transition.state = FadingIn;
                    // SetNextGameState could lead to a new transition, and growing the vector
                    // moves its entries; hence the copied name and the fresh transitions[i]
                    // afterwards.
                    const std::string nextState = transition.nextState;
                    space->SetNextGameState(nextState);
                    // The brightening starts in this same update.
                    Advance(transitions[i], dt);
                }
            }
        }
        ++i;
    }

    for (const Transition& transition : transitions)
        if (Space* space = SpaceOf(transition))
        {
            const float t = std::clamp(transition.progress, 0.0f, 1.0f);
            // At a quarter of the way from black to white, 0.25 * 1 + 0.75 * 0 gives 0.25 for red,
            // green and blue.
            space->tint = t * transition.endTint + (1.0f - t) * transition.startTint;
        }
}

} // namespace Halvern
