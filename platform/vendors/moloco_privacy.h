// MolocoPrivacy: the simulated privacy settings of the Moloco ad network's SDK, as its published plug-in takes them:
// one call with the user's consent, the do-not-sell flag and the age restriction (which may be left unset).
//
//   auto& moloco = Platform::Vendors::MolocoPrivacy::getInstance();
//   moloco.setPrivacy({.isUserConsent = true, .isDoNotSell = false});
//   // recorded as setPrivacy(isUserConsent=true, isDoNotSell=false, isAgeRestrictedUser=unset)
//
// Every call is recorded on Bridge(); SetFailing makes it throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <optional>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

struct MolocoPrivacySettings {
    bool isUserConsent = false;
    bool isDoNotSell = false;
    std::optional<bool> isAgeRestrictedUser{};
};

class MolocoPrivacy final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "com.moloco.sdk.publisher.privacy.MolocoPrivacy";

    static MolocoPrivacy& getInstance();
    void setPrivacy(const MolocoPrivacySettings& settings);

private:
    MolocoPrivacy() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
