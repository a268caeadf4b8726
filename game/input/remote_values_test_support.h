// ScriptedRemote: the remote-configuration service of the game's tests, registered in place of the real one and
// started by the framework like any service, so the game reaches it the way it does in a run: through
// Core::GetService and TryGetRemoteValue. It answers with the values a test sets and fetches nothing.
//
//   Rovanta::RegisterScriptedRemote(registry);
//   Rovanta::ScriptedRemote::values = {{"SHOW_TRUCKS", "TRUE"}};
//   Mirvalen::Core::Initialize();
//
// StartFrameworkWithScriptedRemote does that over an empty configuration file in the test's directory, with the
// framework's own services registered first, as the game's screen tests start.
#pragma once

#include "core/config/config_tools.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/core_service.h"
#include "core/services/remote_config_service_interface.h"
#include "core/services/register_service_types.h"
#include "core/services/service_attributes.h"
#include "platform/resources/application.h"
#include "testing/temp_directory.h"

namespace Rovanta {

class ScriptedRemote final : public Mirvalen::CoreService, public virtual Mirvalen::Firebase::IFirebaseRemoteConfigService {
public:
    // The values it answers with, set by a test (cleared by RegisterScriptedRemote).
    static inline Mirvalen::Firebase::RemoteConfigValues values;
    const Mirvalen::Firebase::RemoteConfigValues& RemoteConfig() const override { return values; }
    bool IsRemoteConfigInitialized() const override { return true; }
    bool IsRemoteConfigLoaded() const override { return false; }
    Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() override { return initialized; }
    void FetchRemoteConfig() override {}
    Platform::Event<const Mirvalen::Firebase::RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override { return succeeded; }
    Platform::Event<>& RemoteConfigLoadingFailed() override { return failed; }
    void OnInitialize() override {}
    void OnDeinitialize() override {}
    Platform::Event<> initialized;
    Platform::Event<const Mirvalen::Firebase::RemoteConfigValues&> succeeded;
    Platform::Event<> failed;
};

inline void RegisterScriptedRemote(Mirvalen::Reflection::TypeRegistry& registry)
{
    registry.Class<ScriptedRemote>("Test.ScriptedRemote", "Tests")
        .Implements<Mirvalen::Firebase::IFirebaseRemoteConfigService>()
        .Attribute(Mirvalen::RequiredServicesAttribute{{}});
    ScriptedRemote::values.clear();
}

inline void StartFrameworkWithScriptedRemote(Mirvalen::Reflection::TypeRegistry& registry,
                                             const ::Testing::TemporaryDirectory& directory)
{
    Mirvalen::RegisterServiceTypes(registry);
    RegisterScriptedRemote(registry);
    directory.Write(Platform::Application::ResourcesPath() / Mirvalen::ConfigTools::RelativeConfigPath, "{}");
    Mirvalen::Core::Initialize();
}

} // namespace Rovanta
