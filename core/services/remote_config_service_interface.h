// IFirebaseRemoteConfigService: the fetched remote-configuration values — text keys to raw text values that the
// caller parses — with events for a finished fetch. Found with Core::GetService.
//
//   auto remote = Core::GetService<Firebase::IFirebaseRemoteConfigService>();
//   std::string value;
//   if (remote && remote->TryGetValue("INTERSTITIAL_AD_TIME_INTERVAL", value)) Use(value);
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/services/core_service.h"
#include "platform/event.h"

namespace Mirvalen::Firebase {

using RemoteConfigValues = std::unordered_map<std::string, std::string>;

class IFirebaseRemoteConfigService : public virtual ICoreService {
public:
    // The value fetched under `key`; false when the key is absent.
    virtual bool TryGetValue(std::string_view key, std::string& value) const = 0;
    // Whether a fetch has succeeded in this run.
    virtual bool IsLoaded() const = 0;
    // Starts the backend when it has not started yet and fetches once it is ready; the outcome arrives through
    // one of the two events.
    virtual void FetchRemoteConfig() = 0;
    // Main thread, after a fetch succeeded, with the fetched values.
    virtual Platform::Event<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() = 0;
    // Main thread, after a fetch failed.
    virtual Platform::Event<>& RemoteConfigLoadingFailed() = 0;
};

} // namespace Mirvalen::Firebase
