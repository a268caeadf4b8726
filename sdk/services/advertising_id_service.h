// AdvertisingIdService: the advertising-identifier service behind IAdvertisingIdService (see its header for the
// contract), and AndroidAdvertisingIdService, its device implementation over the framework's Android-side class
// "com.mirvalen.gaid.GoogleAdvertisingId". The answer arrives on the device side's thread and is handed to the main
// thread before the cache changes, the event is raised or a waiting caller resumes.
//
//   auto service = Core::GetService<Advertisements::IAdvertisingIdService>();   // created and started by Core
//   service->GetAdvertisingIdInfoAsync().Then([](const auto& done) { Use(done.Result()->ConsentStatus); });
//
// Start and stop do nothing but end a pending request (stop: with TaskCanceledException); the device is asked only
// when someone requests the identifier. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/services/advertising_id_service_interface.h"
#include "core/services/core_service.h"
#include "platform/vendors/advertising_id_provider.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::Advertisements {

class AdvertisingIdService : public CoreService, public virtual IAdvertisingIdService {
public:
    using InfoTask = Task<std::shared_ptr<const AdvertisingIdInfo>>;

    Platform::Event<Consent::ConsentStatus>& ConsentStatusChanged() override { return consentStatusChanged; }
    InfoTask GetAdvertisingIdInfoAsync() override;
    Consent::ConsentStatus GetCachedConsentStatus() override;

    // The answer of the device, on the main thread.
    void OnAdvertisingIdInfoReceived(std::shared_ptr<const AdvertisingIdInfo> info);

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override;
    // Asks the device; its answer reaches OnAdvertisingIdInfoReceived on the main thread.
    virtual void FetchAdvertisingIdInfo() = 0;
    Platform::Weak<AdvertisingIdService> Handle() const { return anchor.Handle(); }

private:
    Platform::Event<Consent::ConsentStatus> consentStatusChanged;
    bool awaitingNativeResponse = false;
    std::optional<TaskCompletionSource<std::shared_ptr<const AdvertisingIdInfo>>> taskCompletionSource;
    std::shared_ptr<const AdvertisingIdInfo> cachedAdvertisingIdInfo;
    Platform::WeakAnchor<AdvertisingIdService> anchor{this}; // last
};

// The listener the device side calls, on its thread; it answers the service that asked.
class AndroidAdvertisingIdNativeProxy final : public Platform::Vendors::IAdvertisingIdListener {
public:
    static constexpr const char* ListenerInterfaceName = Platform::Vendors::AdvertisingIdProvider::ListenerInterfaceName;

    explicit AndroidAdvertisingIdNativeProxy(Platform::Weak<AdvertisingIdService> service) : service(std::move(service)) {}
    void AdvertisingIdInfoReceived(bool isLimitAdTrackingEnabled, std::string id, std::string errorMessage) override;

private:
    Platform::Weak<AdvertisingIdService> service;
};

class AndroidAdvertisingIdService final : public AdvertisingIdService {
public:
    static constexpr const char* AndroidClassName = Platform::Vendors::AdvertisingIdProvider::ClassName;

protected:
    void FetchAdvertisingIdInfo() override;
};

} // namespace Mirvalen::Advertisements
