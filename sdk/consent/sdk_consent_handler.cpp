/*
 * Turns consent decisions into vendor calls. Each setter asks HasConsent about its own template,
 * then makes its vendor call inside Absorbing, so that an exception from Moloco does not keep the
 * Audience Network from being told. No decision is kept here: every call asks the consent service
 * again, so a changed decision takes effect only once a setter runs again.
 */
#include "sdk/consent/sdk_consent_handler.h"

#include <exception>

#include "core/logging/log.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core.h"
#include "platform/vendors/audience_network_settings.h"
#include "platform/vendors/moloco_privacy.h"

namespace Quorvex::Tidewell {

namespace {

constexpr const char* ClassName = "SdkConsentHandler";

// Catches what derives from std::exception and logs it under the operation's name; the caller gets
// no sign of the failure.
template <typename F>
void Absorbing(const char* operation, F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Mirvalen::Log::ErrorFormat("{0} :: {1} :: {2}", ClassName, operation, error.what());
    }
}

} // namespace

void SdkConsentHandler::SetConsent()
{
    SetMolocoConsent();
    SetFacebookAudienceNetworkConsent();
}

bool SdkConsentHandler::HasConsent(const std::string& templateId)
{
    const auto consent = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>();
    if (!consent) {
        Mirvalen::Log::WarningFormat("{0} :: HasConsent :: no consent service; {1} counts as not granted", ClassName,
                                     templateId);
        return false;
    }
    // Denied and undecided both give false.
    return consent->GetConsentStatus(templateId) == Mirvalen::Consent::ConsentStatus::Granted;
}

void SdkConsentHandler::SetMolocoConsent()
{
    const bool has = HasConsent(molocoTemplateId);
    Mirvalen::Log::InfoFormat("{0} :: {1} => {2}", ClassName, "SetMolocoConsent", has);
    Absorbing("SetMolocoConsent", [has] {
        // The two flags are always opposites: an undecided template gives isUserConsent=false and
        // isDoNotSell=true.
        Platform::Vendors::MolocoPrivacy::getInstance().setPrivacy({.isUserConsent = has, .isDoNotSell = !has});
    });
}

void SdkConsentHandler::SetFacebookAudienceNetworkConsent()
{
    if (!HasConsent(facebookAudienceNetworkTemplateId)) return;
    Absorbing("SetFacebookAudienceNetworkConsent",
              [] { Platform::Vendors::AudienceNetworkSettings::setDataProcessingOptions({}, 0, 0); });
}

} // namespace Quorvex::Tidewell
