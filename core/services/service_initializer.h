// CoreServiceInitializer: the start-up's handle on one service — which class implements it, by which type it is
// known, what it needs before it, its instance and its start and stop. TypeConfigurableCoreServiceInitializer reads
// the implementation class of a type-keyed interface from the configuration; TypeCoreServiceInitializer wraps a
// concrete service class found in the registry.
//
//   // given: using IDataService = Data::IDataService;
//   TypeConfigurableCoreServiceInitializer data(registry.TypeOf<IDataService>(), config);
//   data.Initialize();                                   // resolves the class and reads its declarations
//   if (data.CanCreateInstance()) { data.CreateServiceInstance(); data.InitializeService([](bool ok) { ... }); }
//
// Main thread only. Start and stop callbacks run in the call for synchronous services and when the service's
// events fire for asynchronous ones.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json/property_tree.h"
#include "core/reflection/type_info.h"
#include "core/services/core_service.h"
#include "core/services/service_attributes.h"
#include "platform/event.h"

namespace Mirvalen {

// One property of the facade that receives a service: its declared type and how to set it (null clears it).
struct FacadeProperty {
    const Reflection::TypeInfo* declaredType = nullptr;
    std::function<void(const std::shared_ptr<ICoreService>&)> set;
};

class CoreServiceInitializer {
public:
    using TypeInfo = Reflection::TypeInfo;
    using TypeList = std::vector<const TypeInfo*>;

    virtual ~CoreServiceInitializer();
    CoreServiceInitializer(const CoreServiceInitializer&) = delete;
    CoreServiceInitializer& operator=(const CoreServiceInitializer&) = delete;

    // The implementation class (null when none resolved) and the type by which the service is known.
    virtual const TypeInfo* ServiceType() const = 0;
    virtual const TypeInfo* ServiceIdentifyingType() const = 0;
    // Resolves the implementation and reads its declarations.
    virtual void Initialize() {}
    // Creates the instance once and, when it implements its identifying type, watches an asynchronous one and stores
    // it in its facade property.
    virtual void CreateServiceInstance();
    // Drops the instance and clears its facade property.
    virtual void ClearServiceInstance();

    bool CanCreateInstance() const { return ServiceType() != nullptr; }
    const ServiceInitializationConfigurationAttribute* ServiceInitializationConfiguration() const;
    bool FailCoreInitializationOnServiceInitializationFail() const;

    // Starts the service; `callback` gets whether it started (false without an instance).
    void InitializeService(std::function<void(bool)> callback);
    // Stops the service; `callback` runs when it has stopped. Without an instance nothing happens.
    void DeinitializeService(std::function<void()> callback);

    const std::shared_ptr<ICoreService>& ServiceInstance() const { return serviceInstance; }
    IAsyncCoreService* AsyncService() const { return asyncService; }
    bool IsServiceInitialized() const { return isServiceInitialized; }
    const FacadeProperty* CorePropertyInfo() const { return corePropertyInfo; }
    void SetCorePropertyInfo(const FacadeProperty* property) { corePropertyInfo = property; }
    // Declared dependencies; nullopt when the implementation declares no list. An entry that named no known type
    // is null and matches nothing.
    const std::optional<TypeList>& RequiredServices() const { return requiredServices; }
    const std::optional<TypeList>& InitializeAfterServices() const { return initializeAfterServices; }

    // "<implementation name> - <initializer kind>", as the start-up's log lines show it.
    std::string ToString() const;

protected:
    CoreServiceInitializer() = default;
    virtual const char* InitializerTypeName() const = 0;
    // Reads RequiredServices and InitializeAfterServices from the implementation class itself.
    void ReadDeclarations();

private:
    void Watch(IAsyncCoreService& service);
    void Unwatch();

    std::shared_ptr<ICoreService> serviceInstance;
    IAsyncCoreService* asyncService = nullptr;
    const FacadeProperty* corePropertyInfo = nullptr;
    std::optional<TypeList> requiredServices;
    std::optional<TypeList> initializeAfterServices;
    bool isServiceInitialized = false;
    std::function<void(bool)> initializeCallback;
    std::function<void()> deinitializeCallback;
    // The watched service's events; they end in Unwatch, at the latest with this initializer.
    Platform::ScopedSubscription succeeded;
    Platform::ScopedSubscription failed;
    Platform::ScopedSubscription deinitialized;
};

class TypeConfigurableCoreServiceInitializer : public CoreServiceInitializer {
public:
    // `serviceIdentifyingType` is the type-keyed interface; a null one is an argument error.
    TypeConfigurableCoreServiceInitializer(const TypeInfo* serviceIdentifyingType, std::shared_ptr<PropertyTree> config);

    const TypeInfo* ServiceType() const override { return serviceType; }
    const TypeInfo* ServiceIdentifyingType() const override { return serviceIdentifyingType; }
    void Initialize() override;

protected:
    const char* InitializerTypeName() const override { return "TypeConfigurableCoreServiceInitializer"; }
    // The class named at the interface's configuration path, else its default; null (with an error for a name
    // that resolves to nothing) when there is none.
    virtual const TypeInfo* ResolveServiceType();

private:
    const TypeInfo* serviceType = nullptr;
    const TypeInfo* serviceIdentifyingType = nullptr;
    std::shared_ptr<PropertyTree> config;
};

class TypeCoreServiceInitializer : public CoreServiceInitializer {
public:
    // `serviceType` is a concrete service class; it is known by its first interface marked
    // ServiceIdentifyingTypeAttribute, else by itself.
    explicit TypeCoreServiceInitializer(const TypeInfo* serviceType);

    const TypeInfo* ServiceType() const override { return serviceType; }
    const TypeInfo* ServiceIdentifyingType() const override { return serviceIdentifyingType; }

protected:
    const char* InitializerTypeName() const override { return "TypeCoreServiceInitializer"; }

private:
    const TypeInfo* serviceType = nullptr;
    const TypeInfo* serviceIdentifyingType = nullptr;
};

} // namespace Mirvalen
