#include "platform/vendors/simulated_vendors.h"

#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/crash_reporting_platform.h"
#include "platform/vendors/device_information.h"
#include "platform/vendors/native_advertisements.h"
#include "platform/vendors/package_manager.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/web_view_ads.h"

namespace Platform::Vendors {

void ResetSimulatedVendors()
{
    ConsentPlatform::getInstance().Reset();
    AdvertisingIdProvider::getInstance().Reset();
    NativeAdvertisements::getInstance().Reset();
    PackageManager::Current().Reset();
    RemoteConfigPlatform::getInstance().Reset();
    AnalyticsPlatform::getInstance().Reset();
    CrashReportingPlatform::getInstance().Reset();
    DeviceInformation::instance().Reset();
    WebViewAds::getInstance().Reset();
}

} // namespace Platform::Vendors
