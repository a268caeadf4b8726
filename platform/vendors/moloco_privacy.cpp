/*
 * Turns one set of privacy choices into a single recorded call on the process-wide instance.
 */
#include "platform/vendors/moloco_privacy.h"

#include <string>

namespace Platform::Vendors {

MolocoPrivacy& MolocoPrivacy::getInstance()
{
    static MolocoPrivacy privacy;
    return privacy;
}

void MolocoPrivacy::setPrivacy(const MolocoPrivacySettings& settings)
{
    // An absent value is recorded as "unset", which keeps it distinct from an explicit false.
    const std::string age = settings.isAgeRestrictedUser ? Text(*settings.isAgeRestrictedUser) : "unset";
    Call("setPrivacy", {std::string("isUserConsent=") + Text(settings.isUserConsent),
                        std::string("isDoNotSell=") + Text(settings.isDoNotSell), "isAgeRestrictedUser=" + age});
}

} // namespace Platform::Vendors
