#pragma once

#include "Component.h"

namespace Halvern
{

class NamedEvent;

// The confirmation of leaving for the main menu: confirmed, the pause screen hears
// it and closes onto the main menu; either way the confirmation's space goes.
class QuitToMainMenuScreenComponent : public Component
{
public:
    QuitToMainMenuScreenComponent();
    ~QuitToMainMenuScreenComponent() override;

    void Init() override;
    Component* Clone() const override;

    void OnConfirmed(const NamedEvent* event);
    void OnCanceled(const NamedEvent* event);

    static constexpr const char* kSpaceName = "MainMenuConfirmationScreen";
};

} // namespace Halvern
