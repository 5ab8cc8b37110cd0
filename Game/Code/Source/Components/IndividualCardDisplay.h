#pragma once

#include "Component.h"

#include <glm/vec2.hpp>

namespace Halvern
{

// The backdrop for viewing one card enlarged; it gives its sprite its opacity at start.
class IndividualCardDisplay : public Component
{
public:
    IndividualCardDisplay();
    IndividualCardDisplay(const IndividualCardDisplay& other);
    ~IndividualCardDisplay() override;

    void Init() override;
    Component* Clone() const override;

    // Kept for the card it would show; nothing shows one yet.
    glm::vec2 localTrans{0.0f, 0.0f};
    glm::vec2 cardScale{1.0f, 1.5f};
    float backgroundAlpha = 1.0f;

private:
    void RegisterFields();
};

} // namespace Halvern
