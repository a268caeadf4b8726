// RemoteConfigPlatform: the simulated remote-configuration backend of the device, as the framework's Android-side
// class "com.mirvalen.firebase.remoteconfig.FirebaseRemoteConfigWrapper" offers it: after "initialize" it tells the
// listener once that it is ready, after each "fetch" it answers exactly once (fetched or failed), and after a
// successful fetch "getConfigEntries" lists the activated key/value pairs. Answers come on the platform's own thread.
//
//   // given: std::shared_ptr<Platform::Vendors::IRemoteConfigListener> listener;
//   auto& platform = Platform::Vendors::RemoteConfigPlatform::getInstance();
//   platform.Configure({.entries = {{"CORE_CONFIG_DIFF", "{}"}}, .fetchDelayMilliseconds = 50});
//   platform.setVantleProxyListener(listener);
//   platform.initialize(3600);   // later, on the platform's thread: listener->InitializeSucceeded()
//   platform.fetch();            // later: listener->FetchSucceeded(); then getConfigEntries() lists the entries
//
// Tests script the next answers: ScriptNextInitialize (a delay, a double answer or none) and ScriptNextFetch (other
// entries, a failure, a read error — the entries of that fetch cannot be read, getConfigEntries throws
// BridgeCallFailed — a delay, none). Every call is recorded on Bridge() under its Java method name. Safe from any
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.mirvalen.firebase.remoteconfig.vantleproxy.VantleProxyListener"; called on the
// platform's thread.
class IRemoteConfigListener {
public:
    virtual ~IRemoteConfigListener() = default;
    virtual void InitializeSucceeded() = 0;
    virtual void FetchSucceeded() = 0;
    virtual void FetchFailed() = 0;
};

// One entry of the list "getConfigEntries" answers; its Java fields "key" and "value".
struct RemoteConfigEntry {
    std::string key{};
    std::string value{};
    friend bool operator==(const RemoteConfigEntry&, const RemoteConfigEntry&) = default;
};

// What the simulated backend answers when nothing is scripted.
struct RemoteConfigSettings {
    std::vector<RemoteConfigEntry> entries{};
    // Every fetch fails.
    bool fetchFails = false;
    int initializeDelayMilliseconds = 0;
    int fetchDelayMilliseconds = 0;
};

enum class FetchOutcome { Succeeded, Failed, ReadError };

struct RemoteConfigFetchAnswer {
    FetchOutcome outcome = FetchOutcome::Succeeded;
    // With replaceEntries the fetch activates `entries` (also none); otherwise the configured entries.
    bool replaceEntries = false;
    std::vector<RemoteConfigEntry> entries{};
    Delivery delivery{};
};

class RemoteConfigPlatform {
public:
    static constexpr const char* ClassName = "com.mirvalen.firebase.remoteconfig.FirebaseRemoteConfigWrapper";
    static constexpr const char* ListenerInterfaceName =
        "com.mirvalen.firebase.remoteconfig.vantleproxy.VantleProxyListener";

    static RemoteConfigPlatform& getInstance();

    void setVantleProxyListener(std::shared_ptr<IRemoteConfigListener> listener);
    void initialize(std::int64_t minimumFetchIntervalSeconds);
    void fetch();
    // The entries the last successful fetch activated. Throws BridgeCallFailed after a fetch scripted as ReadError.
    std::vector<RemoteConfigEntry> getConfigEntries();

    void Configure(RemoteConfigSettings settings);
    RemoteConfigSettings Settings() const;
    void ScriptNextInitialize(Delivery delivery);
    void ScriptNextFetch(RemoteConfigFetchAnswer answer);
    JavaBridge& Bridge() { return bridge; }
    // Waits for the answers on their way, then: defaults, no listener, nothing activated, no scripts, no calls.
    void Reset();

private:
    RemoteConfigPlatform();
    std::shared_ptr<IRemoteConfigListener> Listener() const;

    mutable std::mutex mutex;
    RemoteConfigSettings settings;
    std::shared_ptr<IRemoteConfigListener> listener;
    std::vector<RemoteConfigEntry> activated;
    bool readFails = false;
    ScriptedAnswers<Delivery> initializeScript;
    ScriptedAnswers<RemoteConfigFetchAnswer> fetchScript;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
