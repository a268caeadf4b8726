/*
 * Runs the start and stop protocol for both service bases. A flag refuses a second start, or a
 * stop without a start, before the derived class's hook runs. The synchronous base changes the
 * flag when the hook returns, the asynchronous one when the hook's callback answers.
 */
#include "core/services/core_service.h"

#include <memory>
#include <typeinfo>

#include "core/logging/log.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen {

namespace {

// The registered full name of the service's class; the C++ name for classes that were never registered.
std::string FullTypeName(const ICoreServiceBase& service)
{
    // typeid on a polymorphic reference yields the object's dynamic class, so the lookup uses the
    // concrete service, not the interface.
    const auto* type = Reflection::TypeRegistry::Current().Find(std::type_index(typeid(service)));
    return type ? type->FullName() : typeid(service).name();
}

void WarnAlreadyInitialized(const ICoreServiceBase& service)
{
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.", FullTypeName(service));
}

void WarnNotInitialized(const ICoreServiceBase& service)
{
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.", FullTypeName(service));
}

} // namespace

void CoreService::Initialize()
{
    if (isInitialized) {
        WarnAlreadyInitialized(*this);
        return;
    }
    OnInitialize();
    // Set last: if OnInitialize() throws, the flag stays false and a later Initialize() is
    // accepted.
    isInitialized = true;
}

void CoreService::Deinitialize()
{
    if (!isInitialized) {
        WarnNotInitialized(*this);
        return;
    }
    OnDeinitialize();
    isInitialized = false;
}

void AsyncCoreService::Initialize()
{
    if (isInitialized) {
        WarnAlreadyInitialized(*this);
        return;
    }
    willInitialize.Invoke();
    // Guards against a service that answers twice: only the first answer counts.
    auto answered = std::make_shared<bool>(false);
    OnInitialize([this, answered](bool result) {
        // Copies of the callback share one flag through the pointer; exchange returns false on the
        // first call and true afterwards.
        if (std::exchange(*answered, true)) return;
        OnInitializationFinished(result);
    });
}

void AsyncCoreService::Deinitialize()
{
    if (!isInitialized) {
        WarnNotInitialized(*this);
        deinitialized.Invoke();
        return;
    }
    willDeinitialize.Invoke();
    auto answered = std::make_shared<bool>(false);
    OnDeinitialize([this, answered] {
        if (std::exchange(*answered, true)) return;
        OnDeinitialized();
    });
}

void AsyncCoreService::OnInitializationFinished(bool result)
{
    isInitialized = result;
    if (result) {
        initializationSucceeded.Invoke();
    } else {
        initializationFailed.Invoke();
    }
}

void AsyncCoreService::OnDeinitialized()
{
    // Cleared before the event, so a Deinitialized handler can call Initialize() again without
    // being refused.
    isInitialized = false;
    deinitialized.Invoke();
}

} // namespace Mirvalen
