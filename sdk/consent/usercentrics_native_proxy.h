// The bridge between the legal-consent view and the device's consent platform. UsercentricsNativeProxyWrapper is what
// the view talks to; AndroidUsercentricsNativeProxyWrapper passes the "usercentrics" node's switches to the
// platform's Android-side class through AndroidUsercentricsNativeProxy, the listener object, which takes the
// platform's answer off the platform's thread onto the main thread before anything else happens.
//
//   // given: std::shared_ptr<Consent::UsercentricsNativeProxyWrapper> bridge;
//   bridge->ShowFirstLayerIfNeeded([](const Consent::ConsentViewResult& result) { Use(result); });
//
// The callback runs once, on the main thread, in a later frame: with the consents of the answer, with the platform's
// error, or with an error for an answer that cannot be read. A second answer to the same request is logged and
// ignored. The show calls themselves run on the main thread; an error the device side raises reaches the caller.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/consent_service_interface.h"
#include "platform/vendors/consent_platform.h"

namespace Mirvalen::Consent {

class UsercentricsNativeProxyWrapper {
public:
    using Callback = std::function<void(const ConsentViewResult& result)>;
    virtual ~UsercentricsNativeProxyWrapper() = default;
    virtual void ShowFirstLayerIfNeeded(Callback callback) = 0;
    virtual void ShowSecondLayer(Callback callback) = 0;
};

class AndroidUsercentricsNativeProxy final : public Platform::Vendors::IConsentPlatformListener,
                                             public std::enable_shared_from_this<AndroidUsercentricsNativeProxy> {
public:
    static constexpr const char* AndroidClassName = Platform::Vendors::ConsentPlatform::ClassName;
    static constexpr const char* ListenerInterfaceName = Platform::Vendors::ConsentPlatform::ListenerInterfaceName;

    void ShowFirstLayerIfNeeded(UsercentricsNativeProxyWrapper::Callback callback);
    void ShowSecondLayer(UsercentricsNativeProxyWrapper::Callback callback);

    // Called by the device side, on its thread.
    void ResponseReceived(std::string json) override;
    void ResponseFailed(std::string errorMessage) override;

private:
    void OnResponseReceived(const std::string& json);
    void OnResponseFailed(const std::string& errorMessage);
    void Answer(const ConsentViewResult& result);

    // The callback of the request in flight; taken out when it is answered, so it runs once. Main thread.
    UsercentricsNativeProxyWrapper::Callback showCallback;
};

class AndroidUsercentricsNativeProxyWrapper final : public UsercentricsNativeProxyWrapper {
public:
    AndroidUsercentricsNativeProxyWrapper();
    void ShowFirstLayerIfNeeded(Callback callback) override;
    void ShowSecondLayer(Callback callback) override;

private:
    std::shared_ptr<AndroidUsercentricsNativeProxy> nativeProxy;
};

} // namespace Mirvalen::Consent
