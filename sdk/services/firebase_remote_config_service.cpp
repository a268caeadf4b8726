/*
 * Starts the platform's remote configuration, fetches its entries and publishes them as a
 * dictionary through events. The service only forwards; the platform object behind it holds the
 * state. A fetch is answered through the native proxy, which moves to the main thread, where the
 * entries are read, stored and announced. Initialize has to come before a fetch, and after
 * Deinitialize the late answers are ignored.
 */
#include "sdk/services/firebase_remote_config_service.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/exception_types.h"
#include "core/logging/log.h"
#include "core/utility/thread_utility.h"
#include "platform/main_thread.h"

namespace Mirvalen::Firebase {

namespace {

constexpr const char* ClassName = "AndroidFirebaseRemoteConfig";

void Trace(const char* step) { Log::InfoFormat("{0} {1}.", ClassName, step); }

// Bridge failures are logged and absorbed: the platform's answers, or their absence, decide what follows.
template <typename F>
bool Guarded(const char* step, F&& call)
{
    // The result lets a caller undo its own bookkeeping when the platform call did not go through.
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        Log::ErrorFormat("{0} {1} failed: {2}", ClassName, step, std::string(error.what()));
        return false;
    }
}

template <typename Member>
void ToMainThread(const std::weak_ptr<AndroidFirebaseRemoteConfig>& handler, Member member)
{
    // The weak pointer is copied into the task and locked only when the task runs, so an object
    // destroyed in the meantime is skipped.
    Utility::ThreadUtility::ExecuteOnMainThread([handler, member] {
        if (auto target = handler.lock()) ((*target).*member)();
    });
}

} // namespace

void AndroidFirebaseRemoteConfig::Initialize()
{
    PLATFORM_CHECK_MAIN_THREAD("AndroidFirebaseRemoteConfig::Initialize");
    // The flag is set by the platform's answer and not by this method, so a second call before
    // that answer starts the platform again.
    if (isInitialized) return;
    Guarded("Initialize", [this] {
        // The order matters: the answer handlers do nothing while androidObject is null, and the
        // listener must be in place before initialize can answer. The listener holds a weak
        // pointer, so it does not keep this object alive; the object must be owned by a shared_ptr
        // for that pointer to lead anywhere.
        androidObject = &Platform::Vendors::RemoteConfigPlatform::getInstance();
        androidObject->setVantleProxyListener(
            std::make_shared<AndroidFirebaseRemoteConfigNativeProxy>(weak_from_this()));
        androidObject->initialize(MinimumFetchInterval);
    });
    // Marks that a read error may come from this start overlapping a fetch; GetRemoteConfigData
    // uses the mark up.
    recentlyInitialized = true;
}

void AndroidFirebaseRemoteConfig::Deinitialize()
{
    PLATFORM_CHECK_MAIN_THREAD("AndroidFirebaseRemoteConfig::Deinitialize");
    // The last values stay in remoteConfig, so IsRemoteConfigLoaded and RemoteConfig answer as
    // before. Clearing androidObject is what silences answers still on their way.
    isRemoteConfigInitialized = false;
    isInitialized = false;
    recentlyInitialized = false;
    pendingFetches = 0;
    androidObject = nullptr;
}

void AndroidFirebaseRemoteConfig::FetchRemoteConfig()
{
    PLATFORM_CHECK_MAIN_THREAD("AndroidFirebaseRemoteConfig::FetchRemoteConfig");
    Trace("FetchRemoteConfig");
    if (!androidObject) {
        Log::WarningFormat("{0} FetchRemoteConfig: the platform object is not started.", ClassName);
        return;
    }
    // Counted before the call, and taken back if it throws, because no answer is then expected.
    ++pendingFetches;
    if (!Guarded("FetchRemoteConfig", [this] { androidObject->fetch(); })) --pendingFetches;
}

void AndroidFirebaseRemoteConfig::OnFirebaseRemoteConfigInitializedSuccessful()
{
    Trace("OnFirebaseRemoteConfigInitializedSuccessful");
    if (!androidObject) return;
    isInitialized = true;
    isRemoteConfigInitialized = true;
    initializedSuccessful.Invoke();
}

void AndroidFirebaseRemoteConfig::OnFetchSucceeded()
{
    Trace("OnFetchSucceeded");
    if (!androidObject) return;
    // The count can already be zero, for instance when a fetch from before Deinitialize is
    // answered after a new start. It is lowered before the read, so that GetRemoteConfigData sees
    // only the other fetches.
    if (pendingFetches > 0) --pendingFetches;
    GetRemoteConfigData();
}

void AndroidFirebaseRemoteConfig::OnFetchFailed()
{
    Trace("OnFetchFailed");
    if (!androidObject) return;
    if (pendingFetches > 0) --pendingFetches;
    Trace("OnFirebaseRemoteConfigFetchFailed");
    loadingFailed.Invoke();
}

void AndroidFirebaseRemoteConfig::GetRemoteConfigData()
{
    Trace("GetRemoteConfigData");
    std::vector<Platform::Vendors::RemoteConfigEntry> entries;
    try {
        entries = androidObject->getConfigEntries();
    } catch (const std::exception& error) {
        Log::WarningFormat("Firebase Remote Config was reinitialized while fetching. Error: {0}", std::string(error.what()));
        remoteConfig.clear();
        // A fetch that overlapped a new start is answered by the next one — but only if one is on its way; otherwise
        // nothing would ever answer (a waiting start-up would stay stuck), so this fetch fails.
        if (std::exchange(recentlyInitialized, false) && pendingFetches > 0) return;
        // Reached when no other fetch is pending or the mark was already used up. With two fetches
        // pending, the first answer lowers the count to 1 and its read error is passed over; if
        // the second read fails too, the count is 0 and the failure is raised.
        Trace("OnFirebaseRemoteConfigFetchFailed");
        loadingFailed.Invoke();
        return;
    }
    // Emptied first, so that a key no longer delivered does not survive from an earlier fetch.
    remoteConfig.clear();
    // A key listed twice keeps its last value.
    for (auto& entry : entries) remoteConfig.insert_or_assign(std::move(entry.key), std::move(entry.value));
    recentlyInitialized = false;
    Trace("OnFirebaseRemoteConfigFetchedSuccessful");
    // Listeners get a reference to the member itself, whose content changes with the next read;
    // they must copy what they want to keep.
    loadingSucceeded.Invoke(remoteConfig);
}

void AndroidFirebaseRemoteConfigNativeProxy::InitializeSucceeded()
{
    ToMainThread(Handler, &AndroidFirebaseRemoteConfig::OnFirebaseRemoteConfigInitializedSuccessful);
}

void AndroidFirebaseRemoteConfigNativeProxy::FetchSucceeded()
{
    ToMainThread(Handler, &AndroidFirebaseRemoteConfig::OnFetchSucceeded);
}

void AndroidFirebaseRemoteConfigNativeProxy::FetchFailed()
{
    ToMainThread(Handler, &AndroidFirebaseRemoteConfig::OnFetchFailed);
}

FirebaseRemoteConfigService::FirebaseRemoteConfigService()
    : firebaseRemoteConfig(FirebaseRemoteConfigWrapper::FirebaseRemoteConfig())
{
    // Failing here lets all the forwarding methods use the pointer without a check.
    if (!firebaseRemoteConfig) throw InvalidOperationException("No Firebase Remote Config implementation found.");
}

Platform::Event<>& FirebaseRemoteConfigService::FirebaseRemoteConfigInitializedSuccessful()
{
    return firebaseRemoteConfig->FirebaseRemoteConfigInitializedSuccessful();
}
Platform::Event<const RemoteConfigValues&>& FirebaseRemoteConfigService::RemoteConfigLoadingSucceeded()
{
    return firebaseRemoteConfig->RemoteConfigLoadingSucceeded();
}
Platform::Event<>& FirebaseRemoteConfigService::RemoteConfigLoadingFailed()
{
    return firebaseRemoteConfig->RemoteConfigLoadingFailed();
}
bool FirebaseRemoteConfigService::IsRemoteConfigInitialized() const
{
    return firebaseRemoteConfig->IsRemoteConfigInitialized();
}
bool FirebaseRemoteConfigService::IsRemoteConfigLoaded() const { return firebaseRemoteConfig->IsRemoteConfigLoaded(); }
const RemoteConfigValues& FirebaseRemoteConfigService::RemoteConfig() const { return firebaseRemoteConfig->RemoteConfig(); }
void FirebaseRemoteConfigService::FetchRemoteConfig() { firebaseRemoteConfig->FetchRemoteConfig(); }
void FirebaseRemoteConfigService::OnInitialize() { firebaseRemoteConfig->Initialize(); }
void FirebaseRemoteConfigService::OnDeinitialize() { firebaseRemoteConfig->Deinitialize(); }

} // namespace Mirvalen::Firebase
