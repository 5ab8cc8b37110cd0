/*
 * Sets the opacity of the how-to-play backdrop and closes its screen by removing the space named
 * kSpaceName, whichever space this object is in.
 */
#include "HowToPlayScreenComponent.h"

#include "EventSystem.h"
#include "SpaceLookup.h"
#include "SpaceManager.h"
#include "Sprite.h"

#include <algorithm>

namespace Halvern
{

HowToPlayScreenComponent::HowToPlayScreenComponent() : Component("HowToPlayScreenComponent") {}

HowToPlayScreenComponent::~HowToPlayScreenComponent() = default;

void HowToPlayScreenComponent::Init()
{
    // The default backdropAlpha of 8 is clamped to 1, fully opaque.
    GetOwner()->RequireComponent<Sprite>()->tint.a = std::clamp(backdropAlpha, 0.0f, 1.0f);
    EventSystem::Connect(SpaceOf(this), this, "HowToPlayScreenClosed",
                         &HowToPlayScreenComponent::OnHowToPlayScreenClosed);
}

Component* HowToPlayScreenComponent::Clone() const
{
    // Only the alpha is carried over; the copy hears the closing event once its own Init has run.
    auto* copy = new HowToPlayScreenComponent();
    copy->backdropAlpha = backdropAlpha;
    return copy;
}

void HowToPlayScreenComponent::OnHowToPlayScreenClosed(const NamedEvent*)
{
    SpaceManager::GetInstance()->RemoveSpace(kSpaceName);
}

} // namespace Halvern
