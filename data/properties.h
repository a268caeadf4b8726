// Properties: the data service's registry of every data property of the running profile. A property request finds or
// creates its record in the container the configuration assigns (which wins over the request) or else the requested
// one; temporary properties have no container and are never saved. Records read from storage merge into existing
// holders, so subscribers keep their holder.
//
//   // given: Properties properties; std::shared_ptr<DataConfigNode> node;
//   properties.Initialize(node);
//   auto coins = properties.GetProperty<int>("coins", 0, ContainerKey{"Local"});
//   if (coins) coins->SetValue(coins->Value() + 5);
//
// Main thread only. Events fire inside the call that caused them: PropertyCreated after the record is stored,
// PropertyRemoved after it is taken out; handlers may call back into the registry.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/ordered_dictionary.h"
#include "core/reflection/type_info.h"
#include "core/services/data_service_interface.h"
#include "core/smart_property.h"
#include "core/value_traits.h"
#include "data/data_config_node.h"
#include "data/data_config_node_extensions.h"
#include "data/property_data.h"
#include "platform/event.h"

namespace Mirvalen::Data {

using PropertyDataMap = Reflection::OrderedDictionary<std::string, std::shared_ptr<PropertyData>>;
using PropertyEvent = Platform::Event<const std::shared_ptr<PropertyData>&>;

class Properties {
public:
    // Keeps the configuration; without one, requests have no default container and no container is valid.
    void Initialize(std::shared_ptr<const DataConfigNode> dataConfiguration);
    const std::shared_ptr<const DataConfigNode>& DataConfiguration() const { return dataConfigNode; }

    // The holder, or null when the key holds a property of another type (logged).
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, T defaultValue = T{})
    {
        return Typed<T>(key, GetPropertyInternal(key, GetDefaultDataContainerKey(), Creator(std::move(defaultValue))));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, ContainerKey dataContainerKey)
    {
        return GetProperty<T>(key, T{}, std::move(dataContainerKey));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, T defaultValue, ContainerKey dataContainerKey)
    {
        return Typed<T>(key, GetPropertyInternal(key, std::move(dataContainerKey.key), Creator(std::move(defaultValue))));
    }
    // The untyped form: the holder is a SmartProperty of `propertyType` (a value type registered for holders).
    // Creation failures go through Exceptions::Throw and give null.
    std::shared_ptr<ISmartProperty> GetProperty(const std::string& key, const Reflection::TypeInfo* propertyType,
                                                const std::any& defaultValue,
                                                std::optional<std::string> dataContainerKey = std::nullopt);

    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetTemporaryProperty(const std::string& key, T defaultValue = T{})
    {
        return Typed<T>(key, GetTemporaryPropertyData(key, Creator(std::move(defaultValue))));
    }
    // The untyped form: `created` is kept when the key holds nothing yet; the holder stored under the key otherwise.
    std::shared_ptr<ISmartProperty> GetTemporaryProperty(const std::string& key, std::shared_ptr<ISmartProperty> created);

    // Every property whose current container is `dataContainerKey`, in registry order.
    Reflection::OrderedDictionary<std::string, std::shared_ptr<ISmartProperty>>
    GetProperties(std::string_view dataContainerKey) const;
    bool RemoveProperty(const std::string& key);
    bool ContainsPropertyKey(const std::string& key) const { return propertyData.Contains(key); }
    // The holder's run-time type (SmartProperty`1[[T]]) and its value type; null without a record or registration.
    const Reflection::TypeInfo* GetPropertyType(const std::string& key) const;
    const Reflection::TypeInfo* GetPropertyValueType(const std::string& key) const;

    // Merges a record read from storage (its key and container keys already set).
    void SetPropertyData(const std::shared_ptr<PropertyData>& record);
    // The configuration of the container that defines `key`, or null; `definition` is set to the definition found.
    std::shared_ptr<const DataContainerConfiguration> TryGetPropertyConfig(std::string_view key,
                                                                           const PropertyDefinition*& definition) const;
    void MoveProperties(std::string_view sourceDataContainerKey, const std::string& destinationDataContainerKey);
    bool WasPropertyMovedToOrFromContainer(std::string_view dataContainerKey) const;

    std::shared_ptr<PropertyData> GetPropertyData(const std::string& key) const;
    const PropertyDataMap& PropertyDataRecords() const { return propertyData; }
    // Records whose container changed since the last complete save; the save controller empties it.
    std::vector<std::shared_ptr<PropertyData>>& MovedProperties() { return movedProperties; }

    PropertyEvent& PropertyCreated() { return propertyCreated; }
    PropertyEvent& PropertyRemoved() { return propertyRemoved; }

private:
    // Makes a holder with its default value and the default's text for the creation log; null when it cannot.
    struct HolderCreator {
        std::function<std::shared_ptr<ISmartProperty>()> create;
        std::string defaultText;
    };
    template <typename T>
    static HolderCreator Creator(T defaultValue)
    {
        std::string text = ValueTraits<T>::ToString(defaultValue);
        return {[value = std::move(defaultValue)]() mutable {
                    return std::shared_ptr<ISmartProperty>(std::make_shared<SmartProperty<T>>(std::move(value)));
                },
                std::move(text)};
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> Typed(const std::string& key, const std::shared_ptr<PropertyData>& record)
    {
        if (!record) return nullptr;
        if (auto typed = std::dynamic_pointer_cast<SmartProperty<T>>(record->Property())) return typed;
        LogTypeMismatch(key, *record);
        return nullptr;
    }
    void LogTypeMismatch(const std::string& key, const PropertyData& record) const;

    std::shared_ptr<PropertyData> GetPropertyInternal(const std::string& key, std::string requestedContainer,
                                                      const HolderCreator& creator);
    std::shared_ptr<PropertyData> GetTemporaryPropertyData(const std::string& key, const HolderCreator& creator);
    std::shared_ptr<PropertyData> CreatePropertyData(const std::string& key, const std::string& container,
                                                     std::uint32_t version, const HolderCreator& creator);
    void DetectPropertyContainerChange(PropertyData& record, const std::string& container);
    std::string GetDataContainerKeyFromPropertyConfig(const std::string& key, const std::string& requested,
                                                      std::uint32_t& version) const;
    std::shared_ptr<const DataContainerConfiguration> GetDataContainerConfig(std::string_view key) const;
    std::string GetDefaultDataContainerKey() const;

    std::shared_ptr<const DataConfigNode> dataConfigNode;
    PropertyDataMap propertyData;
    std::vector<std::shared_ptr<PropertyData>> movedProperties;
    PropertyEvent propertyCreated;
    PropertyEvent propertyRemoved;
};

} // namespace Mirvalen::Data
