/*
 * Simulates a remote configuration backend as a singleton whose calls are logged on a bridge and
 * answered later through it. A call takes its settings, next scripted answer and listener when it
 * is made, so later changes do not alter an answer already under way. A successful fetch stores
 * its entries just before the listener hears of it, and getConfigEntries reads that stored list.
 * One mutex guards the settings, listener and activated entries, and is never held while a
 * listener runs.
 */
#include "platform/vendors/remote_config_platform.h"

#include <string>
#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

RemoteConfigPlatform::RemoteConfigPlatform() : bridge(ClassName) {}

RemoteConfigPlatform& RemoteConfigPlatform::getInstance()
{
    static RemoteConfigPlatform platform;
    return platform;
}

void RemoteConfigPlatform::setVantleProxyListener(std::shared_ptr<IRemoteConfigListener> value)
{
    bridge.Record("setVantleProxyListener", {value ? "listener" : "null"});
    std::lock_guard lock(mutex);
    listener = std::move(value);
}

std::shared_ptr<IRemoteConfigListener> RemoteConfigPlatform::Listener() const
{
    std::lock_guard lock(mutex);
    return listener;
}

void RemoteConfigPlatform::initialize(std::int64_t minimumFetchIntervalSeconds)
{
    bridge.Record("initialize", {std::to_string(minimumFetchIntervalSeconds)});
    Delivery delivery{.delayMilliseconds = Settings().initializeDelayMilliseconds};
    // A script replaces the configured delivery whole: with 50 ms configured and a scripted delay
    // of 0, the delay used is 0.
    if (auto scripted = initializeScript.Take()) delivery = *scripted;
    // The listener set when the call was made is the one answered, as the Java side holds it.
    if (auto target = Listener()) bridge.Deliver(delivery, [target] { target->InitializeSucceeded(); });
}

void RemoteConfigPlatform::fetch()
{
    bridge.Record("fetch");
    const RemoteConfigSettings current = Settings();
    RemoteConfigFetchAnswer answer{.outcome = current.fetchFails ? FetchOutcome::Failed : FetchOutcome::Succeeded,
                                   .delivery = {.delayMilliseconds = current.fetchDelayMilliseconds}};
    if (auto scripted = fetchScript.Take()) answer = std::move(*scripted);
    auto target = Listener();
    // Without a listener the fetch ends here: nothing is activated, although a scripted answer has
    // already been used up.
    if (!target) return;
    std::vector<RemoteConfigEntry> entries = answer.replaceEntries ? std::move(answer.entries) : current.entries;
    const FetchOutcome outcome = answer.outcome;
    bridge.Deliver(answer.delivery, [this, target, outcome, entries] {
        // A failed fetch leaves the activated entries and the read flag alone, so the values of an
        // earlier fetch stay readable.
        if (outcome == FetchOutcome::Failed) {
            target->FetchFailed();
            return;
        }
        {
            // Activated when the answer goes out, so a read after the callback sees this fetch's values.
            std::lock_guard lock(mutex);
            activated = entries;
            readFails = outcome == FetchOutcome::ReadError;
        }
        // Called after the lock is released, so the listener can call getConfigEntries, which
        // takes the same mutex.
        target->FetchSucceeded();
    });
}

std::vector<RemoteConfigEntry> RemoteConfigPlatform::getConfigEntries()
{
    bridge.Record("getConfigEntries");
    std::lock_guard lock(mutex);
    if (readFails) throw BridgeCallFailed("getConfigEntries failed on the Java side: the instance was reinitialized");
    return activated;
}

void RemoteConfigPlatform::Configure(RemoteConfigSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

RemoteConfigSettings RemoteConfigPlatform::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void RemoteConfigPlatform::ScriptNextInitialize(Delivery delivery) { initializeScript.Push(delivery); }

void RemoteConfigPlatform::ScriptNextFetch(RemoteConfigFetchAnswer answer) { fetchScript.Push(std::move(answer)); }

void RemoteConfigPlatform::Reset()
{
    // Flushed before locking, because a pending fetch answer needs the mutex to finish.
    bridge.Flush();
    std::lock_guard lock(mutex);
    settings = {};
    listener.reset();
    activated.clear();
    readFails = false;
    initializeScript.Clear();
    fetchScript.Clear();
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
