// AppsFlyerProvider: the attribution adapter — a component of the SDK object's child "AppsFlyerProvider" that the SDK
// facade creates once the attribution template's consent is decided. It initialises the attribution SDK, starts it
// (once per run) only under attribution consent or the remote one-time opt-out "AF_TW_ONE_TIME_OPT_OUT", chooses the
// customer user id, wires the purchase connector and the ad-revenue module, receives the install's conversion data
// (giving up after 10 s of real time) and passes the ad source to analytics and the stored settings, and sends the
// build's description as additional data.
//
//   // given: Platform::GameObject& sdkChild;
//   auto& attribution = sdkChild.AddComponent<Quorvex::Tidewell::AppsFlyerProvider>();
//   attribution.SetConsent(true);
//   attribution.Initialize("com.rovanta.app", "dev-key");
//   auto token = attribution.ReceivedConversionData().Add([&] { Use(attribution.ConversionData().size()); });
//
// Stored settings written: "TWSDK_ad_source" (the media source, or "organic"), "TW_HAVE_PURCHASE" = 1 after a
// validated purchase. A later withdrawal of the attribution consent (ChangeConsent(false)) anonymises the user. The
// customer user id appears in logs only masked, and a purchase validation's details not at all. The SDK's callbacks
// arrive on its thread and are handed to the main thread. Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Quorvex::Tidewell {

class AppsFlyerProvider final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "AppsFlyerProvider";
    static constexpr const char* UsercentricsTemplateId = "Gx9iMF__f";
    static constexpr float ConversionTimeoutSeconds = 10.0f;
    static constexpr const char* AdSourceKey = "TWSDK_ad_source";
    static constexpr const char* HavePurchaseKey = "TW_HAVE_PURCHASE";

    // The conversion data as parsed: each member's text (a JSON null is none; objects and arrays as JSON text).
    using ConversionDictionary = std::map<std::string, std::optional<std::string>>;

    void Initialize(const std::string& appId, const std::string& devKey);
    void SetCustomUserId(const std::string& customerId);
    // Before Initialize.
    void SetConsent(bool consent) { hasConsent = consent; }
    // A later decision; a withdrawal anonymises the user.
    void ChangeConsent(bool consent);

    // Raised after conversion data arrived or was given up (again when data arrives after the time-out).
    Platform::Event<>& ReceivedConversionData() { return receivedConversionData; }
    bool HasConversionData() const { return hasConversionData; }
    const ConversionDictionary& ConversionData() const { return conversionData; }
    bool SdkStarted() const { return sdkStarted; }

    // The plug-in's callbacks, on the main thread.
    void onConversionDataSuccess(const std::string& conversion);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);
    void onInviteLinkGenerated(const std::string& link);
    void onInviteLinkGeneratedFailure(const std::string& error);
    void onOpenStoreLinkGenerated(const std::string& link);
    void didReceivePurchaseRevenueValidationInfo(const std::string& validationInfo);
    void didReceivePurchaseRevenueError(const std::string& error);

    // The additional data the attribution service receives at every framework start.
    static std::vector<std::pair<std::string, std::string>> AdditionalData();

protected:
    void OnDestroy() override;

private:
    class Callbacks;

    bool ConsentAllowToStart();
    void GetConfiguration();
    void StartAppsFlyer();
    void InitAppsFlyerPurchaseConnector();
    void AnonymizeUserWithoutConsent();
    void SendAdditionalData();
    void OnReceivedConversionData();

    bool hasConsent = false;
    bool isOneTimeOptOut = false;
    bool useCustomUserId = false;
    std::string customUserId;
    bool sdkStarted = false;
    bool hasConversionData = false;
    ConversionDictionary conversionData;
    Platform::Event<> receivedConversionData;

    struct Running {
        std::shared_ptr<Callbacks> callbacks;
        Platform::ScopedSubscription remoteLoaded;
        Platform::ScopedSubscription coreStarted;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
