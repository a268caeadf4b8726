/*
 * Puts questions to LocalAdFilter while changing what the package manager has installed and
 * whether it fails, with EditorAdFilter as the contrast.
 */
#include "crosspromo/ad_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vendors/package_manager.h"

namespace Mirvalen::CrossPromo {
namespace {

class AdFilterTest : public ::testing::Test {
protected:
    // The package manager is shared by the whole process, so it is reset before and after;
    // installed packages or a failure mode would otherwise leak into other tests.
    AdFilterTest() { packages.Reset(); }
    ~AdFilterTest() override { packages.Reset(); }

    static AdFilterArgs For(const std::string& bundleId)
    {
        AdFilterArgs args;
        args.bundleId = bundleId;
        args.numericId = bundleId;
        return args;
    }

    Platform::Vendors::PackageManager& packages = Platform::Vendors::PackageManager::Current();
    LocalAdFilter filter;
};

TEST_F(AdFilterTest, InstalledGamesAreRefusedFromTheNextQuestionOnAndAnUnanswerableQuestionAllowsTheAd)
{
    packages.Install("com.example.installed");
    struct Case {
        std::string bundleId;
        bool failing;
        bool allowed;
    };
    // The last case repeats the installed package, so only the failure can explain that the ad is
    // allowed.
    const Case cases[] = {
        {"com.example.installed", false, false},
        {"com.example.other", false, true},
        {"", false, true},
        {"com.example.installed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleId + (c.failing ? " (failing bridge)" : ""));
        packages.SetFailing(c.failing);
        EXPECT_EQ(filter.CanShowAd(For(c.bundleId)), c.allowed);
    }
    // Left failing, the filter would allow the next ad too.
    packages.SetFailing(false);

    // This package was allowed a moment ago; the refusal shows that the earlier answer was not
    // kept.
    packages.Install("com.example.other");
    EXPECT_FALSE(filter.CanShowAd(For("com.example.other")));
    EXPECT_EQ(packages.Calls().back(), "getLaunchIntentForPackage(com.example.other)");
    EXPECT_TRUE(EditorAdFilter().CanShowAd(For("com.example.installed")));
}

} // namespace
} // namespace Mirvalen::CrossPromo
