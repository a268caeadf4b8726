// IDataService: the data service as the framework sees it — typed observable values kept under keys in data
// containers, persisted by the container's save mode. An asynchronous service; Core holds it as Core::Data().
//
//   // given: std::shared_ptr<Data::IDataService> data;
//   auto language = Core::Data()->GetProperty<std::string>("localeLang", "English", data->DefaultLocalContainerKey());
//   language->SetValue("German");                      // persisted by the data service
//   auto sound = Core::Data()->GetProperty<bool>("soundOn");  // made as false in the default container if absent
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/core_service.h"
#include "core/smart_property.h"

namespace Mirvalen::Data {

class IDataService : public virtual IAsyncCoreService {
public:
    // The key of the default local data container.
    virtual std::string DefaultLocalContainerKey() const = 0;

    // The property kept under `key`, made with T's default value in the default container (or the one a property
    // definition of the data configuration names) when none exists yet. Null when the key holds another type. Main
    // thread.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key)
    {
        auto created = std::make_shared<SmartProperty<T>>(T{});
        return std::dynamic_pointer_cast<SmartProperty<T>>(GetOrAddProperty(key, std::move(created), std::nullopt));
    }
    // The property kept under `key`, made with `defaultValue` in `dataContainerKey` when none exists yet (a property
    // definition of the data configuration may name another container). Null when the key holds another type.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, T defaultValue, std::string_view dataContainerKey)
    {
        auto created = std::make_shared<SmartProperty<T>>(std::move(defaultValue));
        return std::dynamic_pointer_cast<SmartProperty<T>>(GetOrAddProperty(key, std::move(created), dataContainerKey));
    }

protected:
    // The type-erased form behind GetProperty: `created` is stored when the key holds nothing yet; no container key
    // stands for the default container.
    virtual std::shared_ptr<ISmartProperty> GetOrAddProperty(std::string_view key,
                                                             std::shared_ptr<ISmartProperty> created,
                                                             std::optional<std::string_view> dataContainerKey) = 0;
};

} // namespace Mirvalen::Data
