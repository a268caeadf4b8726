// IFirebaseRemoteConfigService: the fetched remote-configuration values — one live dictionary of text keys to raw
// text values that the caller parses — with events for the backend's start and for a finished fetch. Found with
// Core::GetService. IFirebaseRemoteConfig is the platform object behind it (one per process, found by
// FirebaseRemoteConfigWrapper among the registered implementations); the service and the remote-configuration
// handler share it.
//
//   auto remote = Core::GetService<Firebase::IFirebaseRemoteConfigService>();
//   std::string value;
//   if (remote && remote->TryGetValue("INTERSTITIAL_AD_TIME_INTERVAL", value)) Use(value);
//
// Threads: the backend answers on a thread of its own; the implementation hands every answer to the main thread
// before it touches the dictionary, so the events run on the main thread and readers there never meet a refill.
// Each fetch ends in exactly one of the two loading events (a read error while a later fetch is on its way ends in
// neither: that fetch answers for both). Handlers may add and remove handlers while an event runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/services/core_service.h"
#include "platform/event.h"

namespace Mirvalen::Firebase {

using RemoteConfigValues = std::unordered_map<std::string, std::string>;

// What the service and the platform object share.
class IRemoteConfigValues {
public:
    virtual ~IRemoteConfigValues() = default;
    // Main thread, when the backend reports that it has started; subscribers fetch then.
    virtual Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() = 0;
    // Main thread, after a fetch succeeded and the dictionary was refilled; the argument is RemoteConfig() itself.
    virtual Platform::Event<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() = 0;
    // Main thread, after a fetch failed; the dictionary keeps the values of the last success.
    virtual Platform::Event<>& RemoteConfigLoadingFailed() = 0;
    // Whether the backend has reported its start.
    virtual bool IsRemoteConfigInitialized() const = 0;
    // Whether RemoteConfig() holds at least one entry.
    virtual bool IsRemoteConfigLoaded() const = 0;
    // The live dictionary of the last successful fetch, empty until then: never replaced (a reader may keep the
    // reference), cleared and refilled in place by each success.
    virtual const RemoteConfigValues& RemoteConfig() const = 0;
    // Starts one fetch; its outcome arrives later through one of the two loading events.
    virtual void FetchRemoteConfig() = 0;

    // The value fetched under `key`; false when the key is absent.
    bool TryGetValue(std::string_view key, std::string& value) const
    {
        const RemoteConfigValues& values = RemoteConfig();
        const auto found = values.find(std::string(key));
        if (found == values.end()) return false;
        value = found->second;
        return true;
    }
};

class IFirebaseRemoteConfigService : public virtual ICoreService, public virtual IRemoteConfigValues {};

// The platform object. Initialize asks the backend to start (again, while its first answer is still missing);
// IsInitialized turns true only when the backend answers. Deinitialize releases the backend; the dictionary keeps
// its entries.
class IFirebaseRemoteConfig : public virtual IRemoteConfigValues {
public:
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

// The process's one platform object: on first use the first registered concrete class that implements
// IFirebaseRemoteConfig, created with no arguments (logged as "Created: <type>"). None registered: raises
// "No Firebase Remote Config implementation found." through Exceptions::Throw and answers null. Main thread.
class FirebaseRemoteConfigWrapper {
public:
    static std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfig();
    // Forgets the kept object (Core::Reset calls it).
    static void Reset();
};

} // namespace Mirvalen::Firebase
