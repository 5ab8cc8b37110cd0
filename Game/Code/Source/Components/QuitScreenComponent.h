#pragma once

#include "Component.h"

namespace Halvern
{

class NamedEvent;

// The quit confirmation: confirmed, the main loop ends after this frame;
// cancelled, the confirmation's space goes.
class QuitScreenComponent : public Component
{
public:
    QuitScreenComponent();
    ~QuitScreenComponent() override;

    // Hears both answers on its own space.
    void Init() override;
    Component* Clone() const override;

    void OnQuitGameConfirmed(const NamedEvent* event);
    void OnQuitGameCanceled(const NamedEvent* event);

    static constexpr const char* kSpaceName = "QuitConfirmationScreenSpace";
};

} // namespace Halvern
