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

PropertyData::~PropertyData()
{
    StopListening();
}

void PropertyData::SetProperty(std::shared_ptr<ISmartProperty> holder)
{
    StopListening();
    property = std::move(holder);
    if (!propertyUpdated.handlers.Empty()) Listen();
}

void PropertyData::Listen()
{
    if (!property || holderToken) return;
    // The record removes this subscription before it or its holder reference goes away, so `this` stays valid.
    holderToken = property->SmartPropertyValueChanged().Add([this](ISmartProperty&) {
        propertyUpdated.handlers.Invoke(*this);
    });
}

void PropertyData::StopListening()
{
    if (property && holderToken) property->SmartPropertyValueChanged().Remove(holderToken);
    holderToken = {};
}

} // namespace Mirvalen::Data
