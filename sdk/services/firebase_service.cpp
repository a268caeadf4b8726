/*
 * Passes analytics events and crash reports to the Firebase platform objects and switches their
 * collection with the user's legal consent. Analytics and crash reporting each own a consent
 * follower, which applies the current status at once and again after each legal change. Their
 * platform calls go through a Call helper that warns when the platform object is not open and
 * absorbs its exceptions. Initialization therefore sets the platform pointer before it follows
 * consent, and shutdown stops following before it clears the pointer. The app instance id takes
 * the opposite way, from the platform's listener over the main thread to the service.
 */
#include "sdk/services/firebase_service.h"

#include <exception>
#include <typeinfo>
#include <utility>
#include <variant>

#include "core/exception_types.h"
#include "core/logging/log.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "platform/settings/stored_settings.h"

namespace Mirvalen::Firebase {

namespace {

// Bridge failures are logged and absorbed: analytics and crash reports never stop the game.
template <typename F>
void Guarded(const char* owner, const char* operation, F&& call)
{
    // Only exceptions derived from std::exception are absorbed; others pass through.
    try {
        call();
    } catch (const std::exception& error) {
        Log::ErrorFormat("{0} :: {1} failed: {2}", owner, operation, std::string(error.what()));
    }
}

// Each kind the platform's bundle takes; the others have no overload and are left out.
struct BundlePut {
    // Both references are borrowed, so the visitor must not outlive the single visit it is built
    // for.
    Platform::Vendors::AndroidBundle& bundle;
    const std::string& key;
    // A parameter without a value still puts its key into the bundle.
    void operator()(std::monostate) const { bundle.putString(key, {}); }
    void operator()(std::int32_t value) const { bundle.putInt(key, value); }
    void operator()(std::int64_t value) const { bundle.putLong(key, value); }
    void operator()(float value) const { bundle.putFloat(key, value); }
    void operator()(double value) const { bundle.putDouble(key, value); }
    void operator()(const std::string& value) const { bundle.putString(key, value); }
    void operator()(bool value) const { bundle.putBoolean(key, value); }
    // The overloads above win for their exact types, so this one takes only the remaining kinds.
    // Without it std::visit would not compile, or a kind could be converted silently to one of the
    // others.
    template <typename Other>
    void operator()(const Other&) const
    {
    }
};

} // namespace

void AnalyticsConsentFollower::Follow(std::function<void(bool collect)> target)
{
    apply = std::move(target);
    auto service = Core::GetService<Consent::IConsentService>();
    // Without a consent service the target is never called, and the platform keeps the setting it
    // has.
    if (!service) return;
    // The event reports only changes, so a decision made before this point has to be read here.
    Apply();
    // Followed whatever the status is now, so that a withdrawal later in the run switches collection off.
    changed = Platform::ScopedSubscription(service->ConsentChanged(), [this](Consent::ConsentType type) {
        // The type is a set of flags: a change of Legal together with another kind counts too,
        // while a change of the identifier alone is passed over.
        if ((type & Consent::ConsentType::Legal) != Consent::ConsentType::None) Apply();
    });
}

void AnalyticsConsentFollower::Apply()
{
    auto service = Core::GetService<Consent::IConsentService>();
    if (!service || !apply) return;
    switch (service->GetConsentStatus(UsercentricsID)) {
    case Consent::ConsentStatus::Granted: apply(true); break;
    case Consent::ConsentStatus::Denied: apply(false); break;
    // An open decision is not a refusal: nothing is sent until the user has decided.
    case Consent::ConsentStatus::Unknown: break;
    }
}

template <typename F>
void AndroidFirebase::Call(const char* operation, F&& call)
{
    // The pointer is null before Initialize and again after Deinitialize; such a call is dropped
    // with a warning and not kept for later.
    if (!androidClass) {
        Log::WarningFormat("AndroidFirebase :: {0} before the platform was opened.", operation);
        return;
    }
    Guarded("AndroidFirebase", operation, [&] { call(*androidClass); });
}

void AndroidFirebase::Initialize()
{
    if (isInitialized) return;
    Guarded("AndroidFirebase", "Initialize", [this] {
        // The pointer is stored first, so later calls can still reach the platform if one of the
        // next two steps throws. The id is delivered through the listener, which must therefore be
        // set before the id is requested.
        auto& analytics = Platform::Vendors::AnalyticsPlatform::getInstance();
        androidClass = &analytics;
        analytics.setVantleProxyListener(std::make_shared<AndroidFirebaseNativeProxy>());
        analytics.getAppInstanceId();
    });
    // Following looks up the consent service through Core, so it waits for Core's start when this
    // object is opened earlier.
    auto checkConsent = [this] { consent.Follow([this](bool collect) { SetConsent(collect); }); };
    if (Core::IsInitialized()) {
        checkConsent();
    } else {
        // The callback runs after Initialize has returned, so it holds its own copy of
        // checkConsent.
        coreStarted = Platform::ScopedSubscription(Core::InitializationSucceeded(), [this, checkConsent] {
            coreStarted.Reset();
            checkConsent();
        });
    }
    isInitialized = true;
}

void AndroidFirebase::Deinitialize()
{
    isInitialized = false;
    // Stopped while the platform is still open, so a consent change cannot arrive at a cleared
    // pointer. Resetting coreStarted keeps a later start of Core from following consent again.
    consent.Stop();
    coreStarted.Reset();
    androidClass = nullptr;
}

Platform::Vendors::AndroidBundle AndroidFirebase::ToBundle(const AnalyticsParameters& parameters)
{
    Platform::Vendors::AndroidBundle bundle;
    for (const auto& [key, value] : parameters) std::visit(BundlePut{bundle, key}, value);
    return bundle;
}

void AndroidFirebase::LogEvent(const std::string& eventName)
{
    Call("LogEvent", [&](auto& analytics) { analytics.logEvent(eventName); });
}

void AndroidFirebase::LogEvent(const std::string& eventName, const AnalyticsParameters& parameters)
{
    Call("LogEvent", [&](auto& analytics) { analytics.logEvent(eventName, ToBundle(parameters)); });
}

void AndroidFirebase::LogEventOnce(const std::string& eventName)
{
    // The mark lies in the stored settings, so it holds across runs: "tutorial" is kept under
    // "event_tutorial_tracked". It is set before the event is sent, so the event goes out at most
    // once and a failed send is not repeated.
    const auto settings = Platform::StoredSettings::Current();
    std::string key = "event_";
    key += eventName;
    key += "_tracked";
    if (settings->GetInt(key) != 0) return;
    settings->SetInt(key, 1);
    // Written at once: the mark must hold even if the process is killed before its next pause.
    settings->Save();
    LogEvent(eventName);
}

void AndroidFirebase::SetConsent(bool hasConsent)
{
    Call("SetConsent", [&](auto& analytics) { analytics.setConsent(hasConsent); });
}

void AndroidFirebase::SetUserId(const std::string& userId)
{
    Call("SetUserId", [&](auto& analytics) { analytics.setUserId(userId); });
}

void AndroidFirebase::SetUserPropertyString(const std::string& name, const std::string& propertyString)
{
    Call("SetUserPropertyString", [&](auto& analytics) { analytics.setUserProperty(name, propertyString); });
}

void AndroidFirebase::SetSessionTimeoutDuration(std::int64_t seconds)
{
    // The platform takes milliseconds: 1800 seconds are passed as 1800000.
    Call("SetSessionTimeoutDuration", [&](auto& analytics) { analytics.setSessionTimeoutDuration(seconds * 1000); });
}

void AndroidFirebaseNativeProxy::AppInstanceIdReceived(std::string appInstanceId)
{
    // The id is moved into the task, and the task is mutable so that it can be moved on from
    // there. The service is looked up when the task runs; if there is none by then, the id is
    // dropped.
    Utility::ThreadUtility::ExecuteOnMainThread([id = std::move(appInstanceId)]() mutable {
        if (auto service = Core::GetService<IFirebaseService>()) service->SetAppInstanceId(std::move(id));
    });
}

FirebaseService::FirebaseService() : firebase(FirebaseWrapper::Firebase())
{
    if (!firebase) throw InvalidOperationException("No Firebase implementation found.");
}

template <typename F>
void AndroidFirebaseCrashlyticsService::Call(const char* operation, F&& call)
{
    if (!androidClass) {
        Log::WarningFormat("AndroidFirebaseCrashlyticsService :: {0} before the service started.", operation);
        return;
    }
    Guarded("AndroidFirebaseCrashlyticsService", operation, [&] { call(*androidClass); });
}

void AndroidFirebaseCrashlyticsService::OnInitialize()
{
    // Must come before Follow, which may call the target immediately; with the pointer still null
    // that first decision would end as a warning.
    androidClass = &Platform::Vendors::CrashReportingPlatform::getInstance();
    consent.Follow([this](bool collect) { SetCrashlyticsCollectionEnabled(collect); });
}

void AndroidFirebaseCrashlyticsService::OnDeinitialize()
{
    consent.Stop();
    androidClass = nullptr;
}

void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value)
{
    Call("SetCustomKey", [&](auto& crashes) { crashes.setCustomKey(key, value); });
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, std::int32_t value)
{
    Call("SetCustomKey", [&](auto& crashes) { crashes.setCustomKey(key, value); });
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value)
{
    Call("SetCustomKey", [&](auto& crashes) { crashes.setCustomKey(key, value); });
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value)
{
    Call("SetCustomKey", [&](auto& crashes) { crashes.setCustomKey(key, value); });
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message)
{
    Call("LogMessage", [&](auto& crashes) { crashes.logMessage(message); });
}
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier)
{
    Call("SetUserId", [&](auto& crashes) { crashes.setUserId(identifier); });
}
void AndroidFirebaseCrashlyticsService::LogException(const std::exception& exception)
{
    // typeid on the reference gives the thrown object's actual class, not std::exception. The name
    // is the compiler's own spelling: GCC and Clang report std::runtime_error as
    // "St13runtime_error".
    Call("LogException", [&](auto& crashes) { crashes.logException(typeid(exception).name(), exception.what()); });
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled)
{
    // The consent follower comes through here too, so a direct call lasts only until the next
    // legal decision is applied.
    Call("SetCrashlyticsCollectionEnabled", [&](auto& crashes) { crashes.setCrashlyticsCollectionEnabled(enabled); });
}

} // namespace Mirvalen::Firebase
