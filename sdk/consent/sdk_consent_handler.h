// SdkConsentHandler: passes the consent platform's per-service decisions to the ad networks the mediation SDK does not
// reach itself — the Moloco network's privacy settings and the Facebook Audience Network's data-processing options.
// SdkConsentTemplates names the consent-platform templates that gate the SDK's outside services.
//
//   Quorvex::Tidewell::SdkConsentHandler::SetConsent();   // on every consent change the mediation adapter handles
//   bool attribution = Quorvex::Tidewell::SdkConsentHandler::HasConsent(
//       Quorvex::Tidewell::SdkConsentTemplates::Attribution);
//
// Moloco always receives the current decision (not decided counts as not granted: no consent, do not sell). The
// Audience Network is told only when its consent is granted — then with an empty option list; otherwise no call is
// made and the network keeps its previous setting. Without a consent service nothing counts as granted. Bridge
// failures are logged and absorbed. Main thread.
#pragma once

#include <string>

namespace Quorvex::Tidewell {

// Consent-platform template ids (public service identifiers) and what they gate.
struct SdkConsentTemplates {
    // The attribution service: creation and consent flag of the attribution adapter.
    static constexpr const char* Attribution = "Gx9iMF__f";
    // The ad mediation network and Moloco: the ads start-up and Moloco's privacy settings.
    static constexpr const char* Mediation = "9dchbL797";
    static constexpr const char* AudienceNetwork = "ax0Nljnj2szF_r";
    // Analytics and crash reporting.
    static constexpr const char* Analytics = "42vRvlulK96R-F";
    // The social network's SDK.
    static constexpr const char* SocialNetwork = "ocv9HNX_g";
};

class SdkConsentHandler {
public:
    static constexpr const char* molocoTemplateId = SdkConsentTemplates::Mediation;
    static constexpr const char* facebookAudienceNetworkTemplateId = SdkConsentTemplates::AudienceNetwork;
    // Reserved; no consent call uses it.
    static constexpr const char* bigoAdsTemplateId = "WIP";

    // Moloco, then the Audience Network.
    static void SetConsent();
    // Whether the consent service holds Granted for the template.
    static bool HasConsent(const std::string& templateId);
    static void SetMolocoConsent();
    static void SetFacebookAudienceNetworkConsent();
};

} // namespace Quorvex::Tidewell
