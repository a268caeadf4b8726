// FirebaseRemoteConfigHandler: the remote-configuration handler that patches the configuration with a diff fetched
// from the remote-configuration service under the key of the "core_firebaseRemoteConfig" node (coreDiffKey,
// default "CORE_CONFIG_DIFF"). The start-up may wait for it ("servicesFacade/waitForRemoteConfig").
//
//   // given: Firebase::FirebaseRemoteConfigHandler& handler;
//   // "servicesFacade": {"remoteConfigHandlerTypeName": "Mirvalen.Firebase.FirebaseRemoteConfigHandler"}
//   handler.Initialize([] { /* fetched, patched or given up: called exactly once */ });
//   // a fetched diff goes to ConfigTools::ApplyPatch(diff, true): live into Core::Config() and stored
//
// Waiting start-up: the handler starts the analytics platform object and the remote-configuration platform object
// before any service exists and fetches once the backend reports its start (at once when it already had, as after a
// framework restart). Otherwise it fetches when the framework has started. Both platform objects come from their
// wrappers, so the handler and the services work on the same ones.
//
// Main thread. The kept callback runs once in every outcome, also before a configuration error is raised.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/remote_config_handler.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/event.h"

namespace Mirvalen::Firebase {

class FirebaseRemoteConfigHandler : public Initialization::IRemoteConfigHandler {
public:

    static constexpr std::string_view ConfigKey = "core_firebaseRemoteConfig";
    static constexpr std::string_view DefaultCoreDiffKey = "CORE_CONFIG_DIFF";

    // Takes both platform objects from their wrappers.
    FirebaseRemoteConfigHandler();
    // Tests: these platform objects (either may be null).
    FirebaseRemoteConfigHandler(std::shared_ptr<IFirebase> firebase, std::shared_ptr<IFirebaseRemoteConfig> remote);

    bool IsAwaitable() const override { return true; }
    void Initialize(std::function<void()> configDownloadedCallback) override;
    // Drops every subscription, then calls `callback`.
    void Deinitialize(std::function<void()> callback) override;

private:
    void Fetch();
    void OnFetched(bool succeeded, const RemoteConfigValues* values);
    void Unsubscribe();
    void Finish();

    std::shared_ptr<IFirebase> firebase;
    std::shared_ptr<IFirebaseRemoteConfig> firebaseRemoteConfig;
    std::function<void()> callback;
    std::string coreDiffKey;
    // Members of this handler, so no handler runs after it is gone.
    Platform::ScopedSubscription fetchSucceeded;
    Platform::ScopedSubscription fetchFailed;
    Platform::ScopedSubscription coreStarted;
    Platform::ScopedSubscription backendStarted;
};

} // namespace Mirvalen::Firebase
