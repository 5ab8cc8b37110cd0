/*
 * Applies a configured opacity to its object's sprite at Init and makes the layout values
 * available as fields.
 */
#include "IndividualCardDisplay.h"

#include "GameObject.h"
#include "Sprite.h"

namespace Halvern
{

IndividualCardDisplay::IndividualCardDisplay() : Component("IndividualCardDisplay")
{
    RegisterFields();
}

IndividualCardDisplay::IndividualCardDisplay(const IndividualCardDisplay& other)
    : Component(other), localTrans(other.localTrans), cardScale(other.cardScale), backgroundAlpha(other.backgroundAlpha)
{
    RegisterFields();
}

IndividualCardDisplay::~IndividualCardDisplay() = default;

void IndividualCardDisplay::RegisterFields()
{
    // Registers two floats starting at x, which relies on glm::vec2 keeping x and y side by side.
    AddField("LocalTrans", &localTrans.x, 2);
    AddField("CardScale", &cardScale.x, 2);
    AddField("BackgroundAlpha", &backgroundAlpha);
}

Component* IndividualCardDisplay::Clone() const
{
    return new IndividualCardDisplay(*this);
}

void IndividualCardDisplay::Init()
{
    // Without an owner or a sprite nothing happens. The alpha is applied as given, without
    // clamping.
    if (Sprite* sprite = GetOwner() ? GetOwner()->GetComponent<Sprite>() : nullptr)
        sprite->tint.a = backgroundAlpha;
}

} // namespace Halvern
