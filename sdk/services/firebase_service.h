// FirebaseService and AndroidFirebaseCrashlyticsService: the analytics and crash-reporting services behind
// IFirebaseService and IFirebaseCrashlyticsService (see their header for the contract), over the maker's Android-side
// classes "com.quorvex.sdk.firebase.core.Analytics" (through the process's one platform object, AndroidFirebase) and
// "com.quorvex.sdk.firebase.FCrashlytics". Both follow the user's legal consent for the analytics template
// "42vRvlulK96R-F" for the whole run: each decided status switches collection on (granted) or off (denied), also a
// withdrawal after a decision known at start.
//
//   auto crashes = Core::GetService<Firebase::IFirebaseCrashlyticsService>();   // created and started by Core
//   crashes->SetCustomKey("twsdk_version", std::string("3.1.0"));
//
// Bridge failures are logged and absorbed. The app instance id arrives on the platform's thread and is handed to the
// main thread. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/services/core_service.h"
#include "core/services/firebase_service_interface.h"
#include "platform/event.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/crash_reporting_platform.h"

namespace Mirvalen::Firebase {

// The legal consent of the analytics template, applied as it is known and followed on every legal-consent change.
class AnalyticsConsentFollower {
public:
    static constexpr const char* UsercentricsID = "42vRvlulK96R-F";

    // Applies the current status now when decided, and every decided status after a legal-consent change. Without a
    // consent service nothing is applied.
    void Follow(std::function<void(bool collect)> apply);
    void Stop() { changed.Reset(); }

private:
    void Apply();

    std::function<void(bool)> apply;
    Platform::ScopedSubscription changed;
};

class AndroidFirebase final : public virtual IFirebase, public std::enable_shared_from_this<AndroidFirebase> {
public:
    static constexpr const char* UsercentricsID = AnalyticsConsentFollower::UsercentricsID;
    static constexpr const char* AndroidClassName = Platform::Vendors::AnalyticsPlatform::ClassName;

    void LogEvent(const std::string& eventName) override;
    void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void LogEventOnce(const std::string& eventName) override;
    void SetConsent(bool hasConsent) override;
    void SetUserId(const std::string& userId) override;
    void SetUserPropertyString(const std::string& name, const std::string& propertyString) override;
    void SetSessionTimeoutDuration(std::int64_t seconds) override;
    std::string AppInstanceId() const override { return appInstanceId; }
    void SetAppInstanceId(std::string value) override { appInstanceId = std::move(value); }
    bool IsInitialized() const override { return isInitialized; }
    void Initialize() override;
    void Deinitialize() override;

    // The platform's bundle for `parameters`: each value by its kind, other kinds left out.
    static Platform::Vendors::AndroidBundle ToBundle(const AnalyticsParameters& parameters);

private:
    template <typename F>
    void Call(const char* operation, F&& call);

    Platform::Vendors::AnalyticsPlatform* androidClass = nullptr;
    bool isInitialized = false;
    std::string appInstanceId;
    AnalyticsConsentFollower consent;
    Platform::ScopedSubscription coreStarted;
};

// The analytics listener, called on the platform's thread.
class AndroidFirebaseNativeProxy final : public Platform::Vendors::IAnalyticsListener {
public:
    static constexpr const char* ListenerInterfaceName = Platform::Vendors::AnalyticsPlatform::ListenerInterfaceName;
    // Hands the id to the main thread, where the running analytics service (if any) keeps it.
    void AppInstanceIdReceived(std::string appInstanceId) override;
};

class FirebaseService final : public CoreService, public virtual IFirebaseService {
public:
    FirebaseService();

    void LogEvent(const std::string& eventName) override { firebase->LogEvent(eventName); }
    void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) override
    {
        firebase->LogEvent(eventName, parameters);
    }
    void LogEventOnce(const std::string& eventName) override { firebase->LogEventOnce(eventName); }
    void SetConsent(bool hasConsent) override { firebase->SetConsent(hasConsent); }
    void SetUserId(const std::string& userId) override { firebase->SetUserId(userId); }
    void SetUserPropertyString(const std::string& name, const std::string& propertyString) override
    {
        firebase->SetUserPropertyString(name, propertyString);
    }
    void SetSessionTimeoutDuration(std::int64_t seconds) { firebase->SetSessionTimeoutDuration(seconds); }
    std::string AppInstanceId() const override { return firebase->AppInstanceId(); }
    void SetAppInstanceId(std::string value) override { firebase->SetAppInstanceId(std::move(value)); }

protected:
    void OnInitialize() override { firebase->Initialize(); }
    void OnDeinitialize() override { firebase->Deinitialize(); }

private:
    std::shared_ptr<IFirebase> firebase;
};

class AndroidFirebaseCrashlyticsService final : public CoreService, public virtual IFirebaseCrashlyticsService {
public:
    static constexpr const char* UsercentricsID = AnalyticsConsentFollower::UsercentricsID;
    static constexpr const char* AndroidClassName = Platform::Vendors::CrashReportingPlatform::ClassName;

    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetCustomKey(const std::string& key, std::int32_t value) override;
    void SetCustomKey(const std::string& key, float value) override;
    void SetCustomKey(const std::string& key, bool value) override;
    void LogMessage(const std::string& message) override;
    void SetUserId(const std::string& identifier) override;
    void LogException(const std::exception& exception) override;
    void SetCrashlyticsCollectionEnabled(bool enabled) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    template <typename F>
    void Call(const char* operation, F&& call);

    Platform::Vendors::CrashReportingPlatform* androidClass = nullptr;
    AnalyticsConsentFollower consent;
};

} // namespace Mirvalen::Firebase
