#include "CardInfo.h"

namespace Halvern
{

CardInfo::CardInfo() : Component("CardInfo")
{
    RegisterFields();
}

CardInfo::CardInfo(const CardInfo& other)
    : Component(other), cardType(other.cardType), manaCost(other.manaCost), abyssal(other.abyssal),
      movable(other.movable), affectsWholeRow(other.affectsWholeRow), actionCardVFX(other.actionCardVFX)
{
    RegisterFields();
}

CardInfo::~CardInfo() = default;

void CardInfo::RegisterFields()
{
    AddField("cardType", &cardType);
    AddField("manaCost", &manaCost);
    AddField("abyssal", &abyssal);
    AddField("movable", &movable);
    AddField("affectsWholeRow", &affectsWholeRow);
    AddField("Action Card VFX", &actionCardVFX);
}

Component* CardInfo::Clone() const
{
    return new CardInfo(*this);
}

} // namespace Halvern
