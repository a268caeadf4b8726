#include "crosspromo/ad_filter.h"

#include "platform/vendors/package_manager.h"

namespace Mirvalen::CrossPromo {

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args)
{
    try {
        return !Platform::Vendors::PackageManager::Current().GetLaunchIntentForPackage(args.bundleId).has_value();
    } catch (...) {
        // An unanswerable question must not hide every ad.
        return true;
    }
}

} // namespace Mirvalen::CrossPromo
