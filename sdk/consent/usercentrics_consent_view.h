// UsercentricsConsentView and AdvertisingIdentifierConsentView: the two consent views the consent service makes by
// the class names of its "consent" node. The first shows the consent platform's dialog (Show) or its settings
// screen (ShowLegalConsentManagement) and reports legal consents per template id; the second asks the
// advertising-identifier service and reports one consent without service identifier.
//
//   auto view = std::make_shared<UsercentricsConsentView>();
//   view->Show().Then([](const auto& done) { Use(done.Result()); });   // on the main thread, in a later frame
//
// Main thread only. A view object shows one request at a time: a second Show while one is pending logs the busy
// error and completes at once with an empty result. Each view object makes its own bridge on first use (the first
// concrete UsercentricsNativeProxyWrapper registered); a bridge that cannot be made, or a device call that raises,
// faults the request. The identifier view offers no management screen: ShowLegalConsentManagement throws at once.
#pragma once

#include <memory>
#include <optional>

#include "core/services/consent_service_interface.h"
#include "platform/weak_anchor.h"
#include "sdk/consent/usercentrics_native_proxy.h"

namespace Mirvalen::Consent {

class UsercentricsConsentView final : public IConsentView {
public:
    ConsentType SupportedConsentTypes() const override { return ConsentType::Legal; }
    Task<ConsentViewResult> Show() override;
    Task<ConsentViewResult> ShowLegalConsentManagement() override;

private:
    Task<ConsentViewResult> ShowLayer(bool management);
    std::shared_ptr<UsercentricsNativeProxyWrapper> NativeProxy();

    std::shared_ptr<UsercentricsNativeProxyWrapper> lazyNativeProxy;
    std::optional<TaskCompletionSource<ConsentViewResult>> taskCompletionSource;
    Platform::WeakAnchor<UsercentricsConsentView> anchor{this}; // last
};

class AdvertisingIdentifierConsentView final : public IConsentView {
public:
    static constexpr bool SupportsConsentManagement = false;
    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    Task<ConsentViewResult> Show() override;
    Task<ConsentViewResult> ShowLegalConsentManagement() override;
};

} // namespace Mirvalen::Consent
