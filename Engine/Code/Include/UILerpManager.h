#pragma once

#include "HalvernObject.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Halvern
{

class GameObject;

// Moves interface values towards their targets at per-second rates: each update
// covers rate x dt of the remaining distance, and a value within 0.001 of its
// target is snapped onto it and dropped. Runs on the unscaled frame time, so
// lerps go on while a space is paused.
class UILerpManager : public HalvernObject
{
public:
    // What is animated; any other value is kept but never stepped.
    enum LerpType : std::int32_t
    {
        Translation = 1,      // Transform::translation
        LocalTranslation = 2, // Transform::localTranslation
        Scale = 3,            // Transform::scale
        LocalScale = 4,       // Transform::localScale
        Color = 5,            // the tint of the object's "Sprite", four channels
    };

    struct UILerp
    {
        // Receiver of the arrival event, held by id: it may go before the lerp ends.
        std::string eventTargetId;
        std::string eventName;
        GameObject* object = nullptr;
        // The object's id, checked every update: an object deleted without being
        // shut down must not be touched.
        std::string objectId;
        LerpType type = Translation;
        // The Transform kinds use the first two channels.
        glm::vec4 target{0.0f};
        glm::vec4 rate{0.0f};
        // Creation order; lets a pass survive handlers that add or remove lerps.
        std::uint64_t serial = 0;
    };

    static UILerpManager* GetInstance();

    // Starts the lerp of that kind on the object, or retargets it in place: the
    // motion goes on from the object's current value. On arrival a NamedEvent
    // named eventName goes to eventTarget when both are given. Null objects are ignored.
    void AddLerp(LerpType type, GameObject* object, const glm::vec4& target, const glm::vec4& rate,
                 HalvernObject* eventTarget = nullptr, const std::string& eventName = "");
    // Drops the first lerp of that kind on the object, if any.
    void RemoveLerp(LerpType type, GameObject* object);
    // Drops every lerp of the object; it is shutting down.
    void RemoveLerps(GameObject* object);

    // One step of every lerp, in creation order.
    void Update(float dt) override;

    const std::vector<UILerp>& GetLerps() const { return lerps; }

private:
    UILerpManager();

    // Steps one lerp; false when it was removed.
    void Step(std::size_t at, float dt);

    std::vector<UILerp> lerps;
    std::uint64_t nextSerial = 0;
};

} // namespace Halvern
