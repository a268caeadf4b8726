// PropertyData: one data property — its key, the containers it belongs to, its value holder (a SmartProperty<T>)
// and the format version of the stored value. The registry (Properties) owns records through shared_ptr, and the
// save machinery keys its maps by record identity.
//
//   // given: Properties& properties; void Save(const std::string& key);
//   auto record = properties.GetPropertyData("coins");
//   auto token = record->PropertyUpdated().Add([](PropertyData& changed) { Save(changed.Key); });
//   record->PropertyUpdated().Remove(token);
//
// PropertyUpdated fires on the main thread, after the holder's value changed and after the holder's own events. The
// record listens to its holder only while PropertyUpdated has handlers. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/smart_property_interfaces.h"
#include "platform/event.h"

namespace Mirvalen::Data {

class PropertyData {
public:
    // Subscribes and unsubscribes the record to its holder as handlers come and go.
    class UpdatedEvent {
    public:
        explicit UpdatedEvent(PropertyData& owner) : owner(owner) {}
        Platform::EventToken Add(std::function<void(PropertyData&)> handler);
        bool Remove(Platform::EventToken token);
        std::size_t Count() const { return handlers.Count(); }

    private:
        friend class PropertyData;
        PropertyData& owner;
        Platform::Event<PropertyData&> handlers;
    };

    PropertyData() = default;
    PropertyData(const PropertyData&) = delete;
    PropertyData& operator=(const PropertyData&) = delete;

    // RequestDataContainerKey when set, else LoadingDataContainerKey; empty when the record has no container.
    const std::string& CurrentDataContainerKey() const
    {
        return RequestDataContainerKey.empty() ? LoadingDataContainerKey : RequestDataContainerKey;
    }

    const std::shared_ptr<ISmartProperty>& Property() const { return property; }
    // Replaces the holder; handlers of PropertyUpdated follow the new holder.
    void SetProperty(std::shared_ptr<ISmartProperty> holder);
    std::uint32_t Version() const { return version; }
    void SetVersion(std::uint32_t value) { version = value; }

    UpdatedEvent& PropertyUpdated() { return propertyUpdated; }

    // Container keys: empty means none.
    std::string Key;
    std::string RequestDataContainerKey;
    std::string LoadingDataContainerKey;

private:
    friend struct PropertyDataFields;
    void Listen();
    void StopListening();

    // Serialized fields. Deserialization fills them on a fresh record, before anyone subscribes.
    std::shared_ptr<ISmartProperty> property;
    std::uint32_t version = 0;

    UpdatedEvent propertyUpdated{*this};
    // The holder's change event while PropertyUpdated has handlers; after `property`, so it ends first.
    Platform::ScopedSubscription holderChanged;
};

// Field access for the type registry's descriptors.
struct PropertyDataFields {
    static constexpr auto Property = &PropertyData::property;
    static constexpr auto Version = &PropertyData::version;
};

} // namespace Mirvalen::Data
