/*
 * Holds the blocksEvents flag; both constructors register the field, as AddField takes the address
 * of the object's own member.
 */
#include "Reactive.h"

namespace Halvern
{

Reactive::Reactive() : Component("Reactive")
{
    AddField("blocksEvents", &blocksEvents);
}

Reactive::Reactive(const Reactive& other) : Component(other), blocksEvents(other.blocksEvents)
{
    AddField("blocksEvents", &blocksEvents);
}

Reactive::~Reactive() = default;

Component* Reactive::Clone() const
{
    return new Reactive(*this);
}

} // namespace Halvern
