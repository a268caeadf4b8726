#include "sdk/ads/iron_source_ad_quality.h"

#include "platform/vendors/ad_quality_platform.h"

namespace Quorvex::Tidewell {

namespace {
// The activity the Android side initialises the SDK with.
constexpr const char* CurrentActivity = "currentActivity";
} // namespace

void IronSourceAdQuality::Start(const std::string& ironSourceAppKey)
{
    Platform::Vendors::AdQualityPlatform::getInstance().initialize(CurrentActivity, ironSourceAppKey);
}

void IronSourceAdQuality::SetUserConsent(bool consent)
{
    Platform::Vendors::AdQualityPlatform::getInstance().setUserConsent(consent);
}

} // namespace Quorvex::Tidewell
