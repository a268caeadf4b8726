// The views a container controller gives of itself to providers, and the extension points it calls when present:
// a provider told when the records have been merged, and converters that bring a stored value's format up to date.
//
//   class Upgrade : public ISmartPropertyConverter {
//       std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> old) override { ... }
//   };   // registered by full name and listed in a property definition's converters
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/smart_property.h"
#include "data/properties.h"
#include "data/providers/data_provider.h"

namespace Mirvalen::Data {

class IDataContainerController {
public:
    virtual ~IDataContainerController() = default;
    virtual const std::string& Key() const = 0;
    virtual Properties& ContainerProperties() const = 0;
    // Saves the property immediately; (property key, success).
    virtual void SaveProperty(const std::string& propertyKey,
                              std::function<void(const std::string&, bool)> callback) = 0;

    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key)
    {
        return ContainerProperties().GetProperty<T>(key, T{}, ContainerKey{Key()});
    }
};

// A provider that takes part in its container's start: its answer decides whether the start succeeds.
class IDataContainerControllerPropertiesLoadedCallback {
public:
    virtual ~IDataContainerControllerPropertiesLoadedCallback() = default;
    virtual void OnPropertiesLoaded(IDataContainerController& dataContainerController, ResultCallback callback) = 0;
};

// Converts a property's holder from one format version to the next; made by name with no arguments.
class ISmartPropertyConverter {
public:
    virtual ~ISmartPropertyConverter() = default;
    virtual std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> smartProperty) = 0;
};

} // namespace Mirvalen::Data
