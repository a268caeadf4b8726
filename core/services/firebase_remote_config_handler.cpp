/*
 * Fetches a configuration diff from the remote backend, patches the core configuration with it and
 * then runs the callback given to Initialize. Initialize settles the key and the moment of the
 * fetch: at once, on the backend's start or on the framework's start. From there control runs
 * through Fetch and OnFetched to Finish, which an empty key reaches directly. The subscriptions
 * capture `this`, so the handler must stay at one address while any of them is held.
 */
#include "core/services/firebase_remote_config_handler.h"

#include <utility>

#include "core/config/config_tools.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"

namespace Mirvalen::Firebase {

namespace {

constexpr const char* EmptyKeyMessage =
    "Core remote config key is empty in Firebase Remote Config Config Node. Cannot download remote diff.";

// Falls back to the default key when the tree, the node or the property is absent. A property that
// is present but set to "" comes back as "", the one case in which Initialize refuses to fetch.
std::string CoreDiffKey(const std::shared_ptr<PropertyTree>& config)
{
    if (!config || !config->ContainsPropertyTreeKey(FirebaseRemoteConfigHandler::ConfigKey)) {
        return std::string(FirebaseRemoteConfigHandler::DefaultCoreDiffKey);
    }
    const auto node = config->GetPropertyTree(FirebaseRemoteConfigHandler::ConfigKey);
    if (!node->ContainsPropertyKey("coreDiffKey")) return std::string(FirebaseRemoteConfigHandler::DefaultCoreDiffKey);
    return node->GetProperty("coreDiffKey")->Value();
}

} // namespace

FirebaseRemoteConfigHandler::FirebaseRemoteConfigHandler()
    : FirebaseRemoteConfigHandler(FirebaseWrapper::Firebase(), FirebaseRemoteConfigWrapper::FirebaseRemoteConfig())
{
}

FirebaseRemoteConfigHandler::FirebaseRemoteConfigHandler(std::shared_ptr<IFirebase> firebase,
                                                         std::shared_ptr<IFirebaseRemoteConfig> remote)
    : firebase(std::move(firebase)), firebaseRemoteConfig(std::move(remote))
{
}

void FirebaseRemoteConfigHandler::Initialize(std::function<void()> configDownloadedCallback)
{
    callback = std::move(configDownloadedCallback);
    const auto config = Core::Config();
    coreDiffKey = CoreDiffKey(config);
    const bool wait = Core::Initializer().ServicesFacadeConfigNode().waitForRemoteConfig;
    if (coreDiffKey.empty()) {
        Log::Warning(EmptyKeyMessage);
        // The start-up waits on this callback: answer before raising, so that an error that throws cannot leave it
        // waiting.
        Finish();
        if (wait) Exceptions::Throw(InvalidOperationException(EmptyKeyMessage));
        return;
    }
    if (wait) {
        Log::Info("Waiting for config.");
        // With no backend, Fetch takes its failure path: it logs the error and still runs the
        // callback, so the start-up goes on unpatched.
        if (!firebaseRemoteConfig) {
            Fetch();
            return;
        }
        if (firebase) firebase->Initialize();
        // A backend that started in an earlier run of the framework does not report its start again.
        if (firebaseRemoteConfig->IsRemoteConfigInitialized()) {
            Fetch();
            return;
        }
        // Subscribed before Initialize is called, so a backend that reports its start from inside
        // that call is still heard.
        backendStarted = Platform::ScopedSubscription(firebaseRemoteConfig->FirebaseRemoteConfigInitializedSuccessful(),
                                                      [this] { Fetch(); });
        firebaseRemoteConfig->Initialize();
    } else if (Core::IsInitialized()) {
        Fetch();
    } else {
        coreStarted = Platform::ScopedSubscription(Core::InitializationSucceeded(), [this] { Fetch(); });
    }
}

void FirebaseRemoteConfigHandler::Deinitialize(std::function<void()> done)
{
    Unsubscribe();
    if (done) done();
}

void FirebaseRemoteConfigHandler::Fetch()
{
    // Dropping both start triggers keeps a repeated start event from launching a second fetch.
    coreStarted.Reset();
    backendStarted.Reset();
    const auto& remote = firebaseRemoteConfig;
    if (!remote) {
        OnFetched(false, nullptr);
        return;
    }
    Log::Info("Fetching remote config.");
    // Both outcomes are subscribed before the request goes out, because a backend may answer
    // inside FetchRemoteConfig.
    fetchSucceeded = Platform::ScopedSubscription(
        remote->RemoteConfigLoadingSucceeded(), [this](const RemoteConfigValues& values) { OnFetched(true, &values); });
    fetchFailed =
        Platform::ScopedSubscription(remote->RemoteConfigLoadingFailed(), [this] { OnFetched(false, nullptr); });
    remote->FetchRemoteConfig();
}

void FirebaseRemoteConfigHandler::OnFetched(bool succeeded, const RemoteConfigValues* values)
{
    Unsubscribe();
    // `values` is null on failure, so this test must come before the lookup.
    if (!succeeded) {
        Log::Error("Downloading Firebase Remote Config failed.");
    } else if (auto found = values->find(coreDiffKey); found != values->end() && !found->second.empty()) {
        ConfigTools::ApplyPatch(found->second, true);
        Log::Info("Core Config patched with remote diff from Firebase Remote Config.");
    } else {
        Log::Warning("Cannot apply remote diff from Firebase Remote Config. No Core Config diff with key: " + coreDiffKey);
    }
    Finish();
}

void FirebaseRemoteConfigHandler::Unsubscribe()
{
    coreStarted.Reset();
    backendStarted.Reset();
    fetchSucceeded.Reset();
    fetchFailed.Reset();
}

void FirebaseRemoteConfigHandler::Finish()
{
    // The member is emptied before the call, so a second Finish finds nothing to run, and a
    // callback set during the call is kept.
    if (auto done = std::exchange(callback, {})) done();
}

} // namespace Mirvalen::Firebase
