/*
 * Carries one service from a registered type to a started instance. The implementation class comes
 * first, from the configuration or from a given type, and its ordering declarations are read from
 * it; CreateServiceInstance then builds the object and InitializeService starts it. A service that
 * implements IAsyncCoreService reports through events: asyncService, set by Watch and cleared by
 * Unwatch, decides whether start and stop answer within the call or wait for those events.
 * ClearServiceInstance undoes the creation, after which an instance can be created again.
 */
#include "core/services/service_initializer.h"

#include <utility>

#include "core/config/config_tools.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/reflection/type_registry.h"
#include "core/string_format.h"

namespace Mirvalen {

using Reflection::TypeInfo;
using Utility::ReflectionUtility;

namespace {

// A null list gives nullopt, while an empty one gives an empty list; ServiceOrdering treats the
// two differently. A name that resolves to no type keeps its place as a null entry, so that
// CheckRequirements can still report it as missing.
std::optional<CoreServiceInitializer::TypeList> ResolveNames(const std::vector<std::string>* names)
{
    if (!names) return std::nullopt;
    CoreServiceInitializer::TypeList types;
    types.reserve(names->size());
    for (const std::string& name : *names) types.push_back(ReflectionUtility::GetTypeIncludingFormerNames(name));
    return types;
}

// Walks depth-first, from the most derived class up through its bases, and lists each interface
// before that interface's own parents. A class with I1 (which extends I0) whose base class has I2
// gives I1, I0, I2. An interface reached by two routes appears twice.
void CollectInterfaces(const TypeInfo* type, std::vector<const TypeInfo*>& found)
{
    for (; type; type = type->BaseType()) {
        for (const TypeInfo::Link& link : type->Interfaces()) {
            found.push_back(link.type);
            CollectInterfaces(link.type, found);
        }
    }
}

const TypeInfo* DefaultServiceType(const ServiceTypeKeyAttribute& key)
{
    return key.DefaultType.empty() ? nullptr : ReflectionUtility::GetTypeIncludingFormerNames(key.DefaultType);
}

// Whether the configuration may name `type` for a service known as `identifying`: a creatable service class of it.
bool IsServiceClassOf(const TypeInfo* type, const TypeInfo* identifying)
{
    // Without a registered ICoreService there is no marker, and any configured class is refused.
    const TypeInfo* marker = Reflection::TypeRegistry::Current().TypeOf<ICoreService>();
    return marker && type->CanCreate() && type->IsAssignableTo(marker) && type->IsAssignableTo(identifying);
}

// The order of CollectInterfaces decides when several interfaces carry the mark: one declared on
// the class itself wins over one inherited from a base class.
const TypeInfo* IdentifyingTypeOf(const TypeInfo* serviceType)
{
    std::vector<const TypeInfo*> interfaces;
    CollectInterfaces(serviceType, interfaces);
    for (const TypeInfo* candidate : interfaces) {
        if (candidate->Attributes().Has<ServiceIdentifyingTypeAttribute>()) return candidate;
    }
    return serviceType;
}

} // namespace

// Members are destroyed in reverse order of declaration, so the three subscriptions, whose
// handlers capture `this`, end before serviceInstance lets go of the service. Keep them declared
// after it.
CoreServiceInitializer::~CoreServiceInitializer() = default;

// Needs a resolved ServiceType. The newer attribute wins by being present, even with an empty
// list, and the two forms are not merged. With neither present the member stays nullopt, which
// DependenciesOf reads as "nothing declared".
void CoreServiceInitializer::ReadDeclarations()
{
    const TypeInfo* type = ServiceType();
    const auto& attributes = type->Attributes();
    if (const auto* required = attributes.Get<RequiredServicesAttribute>()) {
        requiredServices = ResolveNames(&required->RequiredServicesTypeNames);
    } else if (const auto* legacy = attributes.Get<RequiredModulesAttribute>()) {
        requiredServices = ResolveNames(&legacy->RequiredModulesTypeNames);
    }
    if (const auto* after = attributes.Get<InitializeAfterServicesAttribute>()) {
        initializeAfterServices = ResolveNames(&after->ServicesTypeNames);
    } else if (const auto* legacy = attributes.Get<InitializeAfterModulesAttribute>()) {
        initializeAfterServices = ResolveNames(&legacy->ModulesTypeNames);
    }
}

void CoreServiceInitializer::CreateServiceInstance()
{
    if (serviceInstance || !ServiceType()) return;
    const TypeInfo* type = ServiceType();
    const TypeInfo* identifying = ServiceIdentifyingType();
    const TypeInfo* marker = Reflection::TypeRegistry::Current().TypeOf<ICoreService>();
    // A configuration may name any registered type; only service classes are ever created.
    if (!marker || !type->IsAssignableTo(marker) || !type->CanCreate()) {
        Exceptions::Throw(InvalidOperationException(Utility::Format(
            "'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", type->FullName(),
            identifying->FullName())));
        return;
    }
    std::shared_ptr<void> created = type->Create();
    // The new pointer shares ownership with `created` but points at the ICoreService part of the
    // object. That part may lie at another address than the object itself, so the untyped pointer
    // has to go through UpcastTo before the cast.
    serviceInstance = std::shared_ptr<ICoreService>(created, static_cast<ICoreService*>(type->UpcastTo(created.get(), marker)));
    // The instance is already stored here; returning now leaves it unwatched and out of the facade
    // property.
    if (!type->IsAssignableTo(identifying)) {
        Exceptions::Throw(InvalidOperationException(Utility::Format(
            "'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", type->FullName(),
            identifying->FullName())));
        return;
    }
    if (auto* async = dynamic_cast<IAsyncCoreService*>(serviceInstance.get())) Watch(*async);
    if (corePropertyInfo) corePropertyInfo->set(serviceInstance);
}

void CoreServiceInitializer::ClearServiceInstance()
{
    // Has to come before the instance is released: asyncService is a plain pointer into that
    // object, and the subscriptions are tied to its events.
    Unwatch();
    serviceInstance.reset();
    isServiceInitialized = false;
    if (corePropertyInfo) corePropertyInfo->set(nullptr);
}

// The identifying type's declaration wins whole over the class's: with false on the interface and
// true on the class, the answer is false. Null means that neither declares one.
const ServiceInitializationConfigurationAttribute* CoreServiceInitializer::ServiceInitializationConfiguration() const
{
    using Attribute = ServiceInitializationConfigurationAttribute;
    if (const TypeInfo* identifying = ServiceIdentifyingType()) {
        if (const auto* found = identifying->Attributes().Get<Attribute>()) return found;
    }
    if (const TypeInfo* type = ServiceType()) return type->Attributes().Get<Attribute>();
    return nullptr;
}

bool CoreServiceInitializer::FailCoreInitializationOnServiceInitializationFail() const
{
    const auto* configuration = ServiceInitializationConfiguration();
    return configuration && configuration->FailCoreInitializationOnServiceInitializationFail;
}

void CoreServiceInitializer::InitializeService(std::function<void(bool)> callback)
{
    if (!callback) callback = [](bool) {};
    if (isServiceInitialized) {
        callback(true);
        return;
    }
    if (!serviceInstance) {
        callback(false);
        return;
    }
    if (asyncService) {
        // Stored before the start, because the service may raise its success or failure event
        // while Initialize is still running; a callback stored later would miss it.
        initializeCallback = std::move(callback);
        Log::InfoFormat("Will initialize service asynchronously: {0}", ToString());
        // Keeps the service alive while its own start runs, even when that start restarts the framework.
        const auto keep = serviceInstance;
        keep->Initialize();
        return;
    }
    if (ServiceType()->Name() != "EditorLoggerConfiguratorService") {
        Log::InfoFormat("Will initialize service synchronously: {0}", ToString());
    }
    const auto keep = serviceInstance;
    keep->Initialize();
    // A synchronous service has no event to report with, so its own IsInitialized decides the
    // result once Initialize returns.
    isServiceInitialized = keep->IsInitialized();
    callback(isServiceInitialized);
}

void CoreServiceInitializer::DeinitializeService(std::function<void()> callback)
{
    if (!serviceInstance) return;
    if (!callback) callback = [] {};
    const auto keep = serviceInstance;
    if (asyncService) {
        // Stored first for the same reason as in the start. The Deinitialized handler clears
        // isServiceInitialized and runs the callback, so neither is done here.
        deinitializeCallback = std::move(callback);
        keep->Deinitialize();
        return;
    }
    keep->Deinitialize();
    isServiceInitialized = false;
    callback();
}

std::string CoreServiceInitializer::ToString() const
{
    const TypeInfo* type = ServiceType();
    return (type ? type->Name() : std::string()) + " - " + InitializerTypeName();
}

void CoreServiceInitializer::Watch(IAsyncCoreService& service)
{
    // A plain pointer is enough, since serviceInstance owns the object and ClearServiceInstance
    // calls Unwatch before dropping it.
    asyncService = &service;
    succeeded = Platform::ScopedSubscription(service.InitializationSucceeded(), [this] {
        isServiceInitialized = true;
        // The exchange empties the member before the call, so a repeated event cannot run the
        // callback twice, and a callback that starts the service again can store a new one without
        // losing it. An event with no callback waiting still updates the flag.
        if (auto done = std::exchange(initializeCallback, {})) done(true);
    });
    failed = Platform::ScopedSubscription(service.InitializationFailed(), [this] {
        isServiceInitialized = false;
        if (auto done = std::exchange(initializeCallback, {})) done(false);
    });
    deinitialized = Platform::ScopedSubscription(service.Deinitialized(), [this] {
        isServiceInitialized = false;
        if (auto done = std::exchange(deinitializeCallback, {})) done();
    });
}

void CoreServiceInitializer::Unwatch()
{
    succeeded.Reset();
    failed.Reset();
    deinitialized.Reset();
    asyncService = nullptr;
}

TypeConfigurableCoreServiceInitializer::TypeConfigurableCoreServiceInitializer(const TypeInfo* serviceIdentifyingType,
                                                                               std::shared_ptr<PropertyTree> config)
    : serviceIdentifyingType(serviceIdentifyingType), config(std::move(config))
{
    if (!serviceIdentifyingType) {
        Exceptions::Throw(ArgumentNullException("serviceIdentifyingType", "Value cannot be null."));
    }
}

void TypeConfigurableCoreServiceInitializer::Initialize()
{
    if (!serviceIdentifyingType) return;
    serviceType = ResolveServiceType();
    if (serviceType) ReadDeclarations();
}

// Tries the configured name first. If it resolves to a creatable class of this service, that class
// is the answer; otherwise an error is logged and the default is used. With no configuration, no
// path or an empty value, the default is used without any error. The default is not checked here;
// CreateServiceInstance tests it before the service can be used.
const TypeInfo* TypeConfigurableCoreServiceInitializer::ResolveServiceType()
{
    const auto* key = serviceIdentifyingType->Attributes().Get<ServiceTypeKeyAttribute>();
    if (!key) {
        Log::ErrorFormat("Cannot Initialize Service of type {0}. No 'ServiceTypeKeyAttribute' found on it.",
                         serviceIdentifyingType->FullName());
        return nullptr;
    }
    std::string configured;
    if (config && !key->TypeKey.empty()) configured = config->GetProperty(key->TypeKey, "")->Value();
    if (!configured.empty()) {
        const TypeInfo* type = ReflectionUtility::GetTypeIncludingFormerNames(configured);
        if (!type) {
            Log::ErrorFormat("The reflected type {0} was not found in Assembly. This might have happened because of "
                             "namespace change. Please verify your 'Services Facade Config'",
                             configured);
        } else if (!IsServiceClassOf(type, serviceIdentifyingType)) {
            Log::ErrorFormat("'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.",
                             type->FullName(), serviceIdentifyingType->FullName());
            type = nullptr;
        }
        if (type) return type;
        // A configured name that is not a service of this kind would leave the service out, or start a wrong one;
        // the value is refused instead, and a stored patch that set it goes, so that it fails no later start.
        const TypeInfo* fallback = DefaultServiceType(*key);
        if (fallback) {
            Log::ErrorFormat("The value '{0}' of '{1}' is refused; the default '{2}' is used.", configured,
                             key->TypeKey, fallback->FullName());
        } else {
            Log::ErrorFormat("The value '{0}' of '{1}' is refused; there is no default to use.", configured,
                             key->TypeKey);
        }
        ConfigTools::DiscardStoredPatchSetting(key->TypeKey);
        return fallback;
    }
    return DefaultServiceType(*key);
}

// ReadDeclarations calls the virtual ServiceType, which works here because this class's members
// are already set and its override is in force. From the base constructor the same call would
// reach a pure virtual function.
TypeCoreServiceInitializer::TypeCoreServiceInitializer(const TypeInfo* serviceType)
    : serviceType(serviceType), serviceIdentifyingType(serviceType ? IdentifyingTypeOf(serviceType) : nullptr)
{
    if (serviceType) ReadDeclarations();
}

} // namespace Mirvalen
