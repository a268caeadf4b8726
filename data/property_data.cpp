/*
 * Ties the record's subscription on its value holder to the handlers of PropertyUpdated: the first
 * one added starts it, removing the last ends it, and a new holder takes it over.
 */
#include "data/property_data.h"

namespace Mirvalen::Data {

Platform::EventToken PropertyData::UpdatedEvent::Add(std::function<void(PropertyData&)> handler)
{
    if (!handler) return {};
    if (handlers.Empty()) owner.Listen();
    return handlers.Add(std::move(handler));
}

bool PropertyData::UpdatedEvent::Remove(Platform::EventToken token)
{
    const bool removed = handlers.Remove(token);
    if (removed && handlers.Empty()) owner.StopListening();
    return removed;
}

void PropertyData::SetProperty(std::shared_ptr<ISmartProperty> holder)
{
    // Has to come before the swap: Listen returns early while holderChanged is set, so a leftover
    // subscription would keep the record on the old holder.
    StopListening();
    property = std::move(holder);
    if (!propertyUpdated.handlers.Empty()) Listen();
}

void PropertyData::Listen()
{
    if (!property || holderChanged) return;
    // The subscription ends before the record or its holder reference goes away, so `this` stays valid.
    holderChanged = Platform::ScopedSubscription(property->SmartPropertyValueChanged(), [this](ISmartProperty&) {
        propertyUpdated.handlers.Invoke(*this);
    });
}

void PropertyData::StopListening() { holderChanged.Reset(); }

} // namespace Mirvalen::Data
