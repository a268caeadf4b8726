// FacebookService: the social-network service behind IFacebookService (see its header for the contract), over the
// social network's SDK for the engine, configured by the node "facebook". It starts the SDK once the advertising-
// identifier consent is known (or after a failed consent request, once the identifier was asked for), passes the
// legal consent of the template "ocv9HNX_g" (data-processing options, automatic app-event logging) and the
// advertising-identifier consent (advertiser tracking) to it — also every change of either during the run — and holds
// the app events that come before the SDK is ready, sending them in order right after the activation report.
//
//   auto social = Core::GetService<Social::IFacebookService>();   // created and started by Core
//   social->LogEvent("level_start");
//
// {"facebook": {"appId": "1234567890", "clientToken": "...", "initializeAutomatically": true}}
//
// The client token is handed to the SDK only; it is never logged. The SDK's callbacks arrive on its own thread and are
// handed to the main thread. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/config/config_node.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/facebook_service_interface.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::Social {

struct FacebookConfigNode : ConfigNode {
    static constexpr const char* ConfigKey = "facebook";
    static constexpr const char* DefaultAssetName = "Facebook Config Node";
    std::string Key() const override { return ConfigKey; }

    std::string appId{};
    std::string displayName{};
    std::string clientToken{};
    // Start the SDK by itself once consent is settled.
    bool initializeAutomatically = true;
    bool cookie = true;
    bool status = true;
    bool xfbml = false;
    // Not read by the service.
    bool enableContentProvider = true;
};

class FacebookService final : public CoreService, public virtual IFacebookService {
public:
    static constexpr const char* UsercentricsServiceId = "ocv9HNX_g";
    static constexpr const char* FacebookNotInitializedMessage =
        "Facebook is not Initialized, check if method is not invoked too fast and if configuration is correct.";

    Platform::Event<>& SdkInitialized() override { return sdkInitialized; }
    Platform::Event<>& ViewWillShow() override { return viewWillShow; }
    Platform::Event<>& ViewClosed() override { return viewClosed; }

    bool IsSdkInitialized() const override;
    bool IsLoggedIn() const override;
    void InitializeSdk() override;

    void FacebookLogin(const std::vector<std::string>& permissions, Callback<ILoginResult> callback) override;
    void FacebookLogin(const std::vector<std::string>& permissions, bool readPermission,
                       Callback<ILoginResult> callback) override;
    void FacebookLogout() override;

    void LogEvent(const std::string& eventName) override;
    void LogEvent(const std::string& eventName, std::optional<float> valueToSum,
                  const FacebookParameters& parameters) override;
    void LogPurchase(float amount, const std::string& currency) override;
    void LogPurchase(float amount, const std::string& currency, const FacebookParameters& parameters) override;
    void LogLevelEvent(std::int32_t level) override;
    void LogCompletedTutorial(const std::string& contentId, bool success) override;
    void LogSpentCreditsEvent(const std::string& contentId, const std::string& contentType, float totalValue) override;

    void GraphApiCall(const std::string& query, HttpMethod method, Callback<IGraphApiResult> callback) override;
    void GraphApiCall(const std::string& query, HttpMethod method, const WebForm& form,
                      Callback<IGraphApiResult> callback) override;
    void GraphApiCall(const std::string& query, HttpMethod method, const std::map<std::string, std::string>& formData,
                      Callback<IGraphApiResult> callback) override;

    void ShareLink(const std::string& link, Callback<IShareResult> callback) override;
    void Invite(const std::string& message, Callback<IInviteResult> callback) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    struct FbEvent {
        std::string eventName;
        std::optional<FacebookParameters> parameters;
        std::optional<float> eventValue;
    };

    void OnInitComplete();
    void OnHideVantle(bool isVantleHidden);
    void SetConsents();
    void SetLegalConsent(Consent::ConsentStatus status);
    void SetAdvertisingIdConsent(Consent::ConsentStatus status);
    void ConsentChanged(Consent::ConsentType consentType);
    void ConsentFailed(const std::string& error);
    void FetchAdvertisingId();
    void AdvertisingIdStatusChanged(Consent::ConsentStatus status);
    Consent::ConsentStatus LegalConsent() const;
    Consent::ConsentStatus AdvertisingIdConsent() const;

    // Sends now when the SDK is ready, else queues (with the warning for `operation`).
    void SendOrQueue(const char* operation, FbEvent event);
    // The explicit event or purchase, only under legal consent.
    void Send(const FbEvent& event);
    void ResolveEventQueue();
    // True, after the warning for `operation`, when the SDK is not ready.
    bool WarnIfNotInitialized(const char* operation) const;
    bool MaySend(const std::string& what) const;

    std::shared_ptr<FacebookConfigNode> configNode;
    bool initStarted = false;
    std::deque<FbEvent> eventsQueue;
    Platform::Event<> sdkInitialized;
    Platform::Event<> viewWillShow;
    Platform::Event<> viewClosed;
    Platform::ScopedSubscription consentFailed;
    Platform::ScopedSubscription consentChanged;
    Platform::ScopedSubscription advertisingIdStatusChanged;
    Platform::WeakAnchor<FacebookService> anchor{this}; // last
};

} // namespace Mirvalen::Social
