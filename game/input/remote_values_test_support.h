// ScriptedRemote: the remote-configuration service of the game's tests, registered in place of the real one and
// started by the framework like any service, so the game reaches it the way it does in a run: through
// Core::GetService and TryGetRemoteValue. It answers with the values a test sets and fetches nothing.
//
//   Rovanta::RegisterScriptedRemote(registry);
//   Rovanta::ScriptedRemote::values = {{"SHOW_TRUCKS", "TRUE"}};
//   Mirvalen::Core::Initialize();
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/reflection/type_registry.h"
#include "core/services/core_service.h"
#include "core/services/remote_config_service_interface.h"
#include "core/services/service_attributes.h"

namespace Rovanta {

class ScriptedRemote final : public Mirvalen::CoreService, public virtual Mirvalen::Firebase::IFirebaseRemoteConfigService {
public:
    // The values it answers with, set by a test (cleared by RegisterScriptedRemote).
    static inline std::map<std::string, std::string, std::less<>> values;
    bool TryGetValue(std::string_view key, std::string& value) const override
    {
        const auto found = values.find(key);
        if (found == values.end()) return false;
        value = found->second;
        return true;
    }
    bool IsLoaded() const override { return false; }
    void FetchRemoteConfig() override {}
    Platform::Event<const Mirvalen::Firebase::RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override { return succeeded; }
    Platform::Event<>& RemoteConfigLoadingFailed() override { return failed; }
    void OnInitialize() override {}
    void OnDeinitialize() override {}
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

} // namespace Rovanta
