// AdvertisementsService: the older advertising-identifier query behind IAdvertisementsService — supported,
// identifier and error, without consent status — through a status provider; AndroidAdvertisingIdentifierStatusProvider
// asks the framework's Android-side class "com.mirvalen.advertisements.NativeAdvertisements".
//
//   auto ads = Core::GetService<Advertisements::IAdvertisementsService>();
//   ads->GetAdvertisingIdentifierStatusAsync().Then([](const auto& done) { if (done.Result()) Use(*done.Result()); });
//
// The service takes the first registered concrete provider class when it is made. Concurrent requests share one
// device request; the answer is handed to the main thread before the request completes. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/services/advertising_id_service_interface.h"
#include "core/services/core_service.h"
#include "platform/vendors/native_advertisements.h"
#include "platform/weak_anchor.h"
#include "sdk/services/advertising_id_config_node.h"

namespace Mirvalen::Advertisements {

class AdvertisingIdentifierStatusValue final : public IAdvertisingIdentifierStatus {
public:
    explicit AdvertisingIdentifierStatusValue(AdvertisingIdentifierStatus status) : status(std::move(status)) {}
    bool IsSupported() const override { return status.isSupported; }
    const std::string& AdvertisingIdentifier() const override { return status.advertisingIdentifier; }
    const std::string& ErrorMessage() const override { return status.errorMessage; }

private:
    AdvertisingIdentifierStatus status;
};

class AdvertisingIdentifierStatusProvider {
public:
    using StatusTask = Task<std::shared_ptr<const IAdvertisingIdentifierStatus>>;
    virtual ~AdvertisingIdentifierStatusProvider() = default;

    StatusTask GetAdvertisingIdentifierStatus();
    // The device's answer, on the main thread.
    void OnStatusReceived(AdvertisingIdentifierStatus status);

protected:
    virtual void RequestAdvertisingIdentifierStatus() = 0;
    Platform::Weak<AdvertisingIdentifierStatusProvider> Handle() const { return anchor.Handle(); }

private:
    bool isGettingAdvertisingIdentifierStatus = false;
    std::optional<TaskCompletionSource<std::shared_ptr<const IAdvertisingIdentifierStatus>>> taskCompletionSource;
    Platform::WeakAnchor<AdvertisingIdentifierStatusProvider> anchor{this}; // last
};

class AndroidAdvertisementsNativeProxy final : public Platform::Vendors::INativeAdvertisementsListener {
public:
    static constexpr const char* ListenerInterfaceName = Platform::Vendors::NativeAdvertisements::ListenerInterfaceName;

    explicit AndroidAdvertisementsNativeProxy(Platform::Weak<AdvertisingIdentifierStatusProvider> provider)
        : instanceAdvertisingIdentifierStatusProvider(std::move(provider))
    {
    }
    void onAdvertisingIdentifierStatusReceived(std::string adId, std::string errorMessage,
                                               bool isLimitTrackingEnabled) override;

private:
    Platform::Weak<AdvertisingIdentifierStatusProvider> instanceAdvertisingIdentifierStatusProvider;
};

class AndroidAdvertisingIdentifierStatusProvider final : public AdvertisingIdentifierStatusProvider {
public:
    static constexpr const char* AndroidClassName = Platform::Vendors::NativeAdvertisements::ClassName;

protected:
    void RequestAdvertisingIdentifierStatus() override;
};

class AdvertisementsService final : public CoreService, public virtual IAdvertisementsService {
public:
    AdvertisementsService();
    Task<std::shared_ptr<const IAdvertisingIdentifierStatus>> GetAdvertisingIdentifierStatusAsync() override;

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}

private:
    std::shared_ptr<AdvertisingIdentifierStatusProvider> advertisingIdentifierStatusProvider;
};

} // namespace Mirvalen::Advertisements
