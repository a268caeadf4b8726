// FirebaseRemoteConfigHandler: the remote-configuration handler that patches the configuration with a diff fetched
// from the remote-configuration service under the key of the "core_firebaseRemoteConfig" node (coreDiffKey,
// default "CORE_CONFIG_DIFF"). The start-up may wait for it ("servicesFacade/waitForRemoteConfig").
//
//   // given: Firebase::FirebaseRemoteConfigHandler& handler;
//   // "servicesFacade": {"remoteConfigHandlerTypeName": "Mirvalen.Firebase.FirebaseRemoteConfigHandler"}
//   handler.Initialize([] { /* fetched, patched or given up: called exactly once */ });
//   // a fetched diff goes to ConfigTools::ApplyPatch(diff, true): live into Core::Config() and stored
//
// Main thread. The kept callback runs once in every outcome, also before a configuration error is raised.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/remote_config_handler.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/event.h"

namespace Mirvalen::Firebase {

class FirebaseRemoteConfigHandler : public Initialization::IRemoteConfigHandler {
public:
    using ServiceProvider = std::function<std::shared_ptr<IFirebaseRemoteConfigService>()>;

    static constexpr std::string_view ConfigKey = "core_firebaseRemoteConfig";
    static constexpr std::string_view DefaultCoreDiffKey = "CORE_CONFIG_DIFF";

    // Reaches the remote-configuration service through Core::GetService.
    FirebaseRemoteConfigHandler();
    explicit FirebaseRemoteConfigHandler(ServiceProvider provider);

    bool IsAwaitable() const override { return true; }
    void Initialize(std::function<void()> configDownloadedCallback) override;
    // Drops every subscription, then calls `callback`.
    void Deinitialize(std::function<void()> callback) override;

private:
    void Fetch();
    void OnFetched(bool succeeded, const RemoteConfigValues* values);
    void Unsubscribe();
    void Finish();

    ServiceProvider provider;
    std::function<void()> callback;
    std::string coreDiffKey;
    // Members of this handler, so no handler runs after it is gone.
    Platform::ScopedSubscription fetchSucceeded;
    Platform::ScopedSubscription fetchFailed;
    Platform::ScopedSubscription coreStarted;
};

} // namespace Mirvalen::Firebase
