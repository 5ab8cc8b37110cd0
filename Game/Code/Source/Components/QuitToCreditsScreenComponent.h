#pragma once

#include "Component.h"

namespace Halvern
{

class NamedEvent;

// The confirmation of leaving for the credits: confirmed, the pause screen hears
// it and closes onto the credits; either way the confirmation's space goes.
class QuitToCreditsScreenComponent : public Component
{
public:
    QuitToCreditsScreenComponent();
    ~QuitToCreditsScreenComponent() override;

    void Init() override;
    Component* Clone() const override;

    void OnConfirmed(const NamedEvent* event);
    void OnCanceled(const NamedEvent* event);

    static constexpr const char* kSpaceName = "CreditsConfirmationScreenSpace";
};

} // namespace Halvern
