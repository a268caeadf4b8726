#include "app/framework_launch.h"

#include <string>

#include "core/host/register_host_types.h"
#include "core/json/json.h"
#include "core/json/serializer/json_type_marker.h"
#include "core/log.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/utility/thread_utility.h"
#include "platform/resources/resources.h"

namespace Rovanta {

namespace {

// Module order decides the start order of services with equal standing: core first, then the modules above it.
void RegisterTypes()
{
    auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
    Mirvalen::Serialization::Json::RegisterJsonTypes(registry);
    Mirvalen::RegisterServiceTypes(registry);
    Mirvalen::Vantle::RegisterHostTypes(registry);
}

std::shared_ptr<Mirvalen::PropertyTree> LoadConfiguration()
{
    const auto text = Platform::Resources::LoadText("Core/config");
    if (!text) return nullptr;
    try {
        return Mirvalen::Serialization::Json::GetPropertyTreeFromJson(*text);
    } catch (const std::exception& error) {
        Mirvalen::Log::Error("The configuration \"Core/config\" is not valid JSON: " + std::string(error.what()));
        return nullptr;
    }
}

void LogStartOrder(bool succeeded)
{
    const auto* services = Mirvalen::Core::Initializer().ServiceInitializers();
    std::string order;
    for (std::size_t i = 0; services && i < services->size(); ++i) {
        order += (i ? ", " : "") + (*services)[i]->ServiceType()->FullName();
    }
    Mirvalen::Log::Info("Service start order: " + (order.empty() ? std::string("(none)") : order));
    if (!succeeded) Mirvalen::Log::Error("The framework did not start.");
}

} // namespace

FrameworkLaunch::FrameworkLaunch(Platform::Engine& engine) : hooks(engine)
{
    Mirvalen::Utility::ThreadUtility::SetMainThreadId();
    RegisterTypes();
    Mirvalen::Core::SetConfigLoader(&LoadConfiguration);
}

void FrameworkLaunch::AfterFirstSceneLoaded()
{
    Mirvalen::Core::InitializationSucceeded().Add([] { LogStartOrder(true); });
    Mirvalen::Core::InitializationFailed().Add([] { LogStartOrder(false); });
    Mirvalen::Core::RuntimeInitializeOnLoad();
}

} // namespace Rovanta
