/*
 * Passes each Java-side call to the inherited Call under its Java name; getInstance does so before
 * returning, so a failing platform throws there, while Simulated gives the same object unrecorded.
 */
#include "platform/vendors/ad_quality_platform.h"

namespace Platform::Vendors {

AdQualityPlatform& AdQualityPlatform::Simulated()
{
    static AdQualityPlatform platform;
    return platform;
}

AdQualityPlatform& AdQualityPlatform::getInstance()
{
    Simulated().Call("getInstance");
    return Simulated();
}

void AdQualityPlatform::initialize(const std::string& activity, const std::string& appKey)
{
    Call("initialize", {activity, appKey});
}

void AdQualityPlatform::setUserConsent(bool consent) { Call("setUserConsent", {Text(consent)}); }

} // namespace Platform::Vendors
