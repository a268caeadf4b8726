#include "platform/vendors/simulated_vendors.h"

#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/native_advertisements.h"
#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

void ResetSimulatedVendors()
{
    ConsentPlatform::getInstance().Reset();
    AdvertisingIdProvider::getInstance().Reset();
    NativeAdvertisements::getInstance().Reset();
    PackageManager::Current().Reset();
}

} // namespace Platform::Vendors
