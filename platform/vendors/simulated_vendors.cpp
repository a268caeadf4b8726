/*
 * Resets the simulated vendors one after another on the calling thread, reaching each through its
 * own static accessor. The vendors are not reset as one atomic step, so another thread calling
 * them meanwhile can meet some already fresh and others not. An exception from one reset would
 * leave those after it untouched.
 */
#include "platform/vendors/simulated_vendors.h"

#include "platform/notifications/local_notifications.h"
#include "platform/vendors/ad_quality_platform.h"
#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/android_activity.h"
#include "platform/vendors/android_main_thread.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/audience_network_settings.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/crash_reporting_platform.h"
#include "platform/vendors/device_information.h"
#include "platform/vendors/display_metrics.h"
#include "platform/vendors/mediation_integration.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/moloco_privacy.h"
#include "platform/vendors/native_advertisements.h"
#include "platform/vendors/package_manager.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/social_network_platform.h"
#include "platform/vendors/web_view_ads.h"

namespace Platform::Vendors {

void ResetSimulatedVendors()
{
    ConsentPlatform::getInstance().Reset();
    AdvertisingIdProvider::getInstance().Reset();
    NativeAdvertisements::getInstance().Reset();
    PackageManager::Current().Reset();
    // This reset waits for pending answers, so a fetch due in 50 ms can hold up the whole sequence
    // for that long.
    RemoteConfigPlatform::getInstance().Reset();
    AnalyticsPlatform::getInstance().Reset();
    CrashReportingPlatform::getInstance().Reset();
    DeviceInformation::instance().Reset();
    AndroidDisplay::getInstance().Reset();
    MolocoPrivacy::getInstance().Reset();
    AudienceNetworkSettings::Class().Reset();
    AdQualityPlatform::Simulated().Reset();
    SocialNetworkPlatform::getInstance().Reset();
    // Waiting page events are dropped here instead of waited for, so an ad due to close after 3000
    // ms does not delay the reset.
    WebViewAds::getInstance().Reset();
    AttributionPlatform::getInstance().Reset();
    MediationPlatform::Agent().Reset();
    AndroidActivity::currentActivity().Reset();
    AndroidMainThread::getMainLooperThread().Reset();
    MediationIntegration::Helper().Reset();
    LocalNotifications::Current().Reset();
}

} // namespace Platform::Vendors
