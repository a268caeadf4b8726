/*
 * Runs both mechanisms against simulated vendor libraries, whose answers and failures the tests
 * set themselves. The country test changes the device's code between calls on one component. The
 * app test follows the static probe from the missing instance through a hit to a failing package
 * manager, and uses the recorded calls to check which packages were asked and in what order.
 */
#include "sdk/services/device_region_mechanism.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vendors/device_information.h"
#include "platform/vendors/package_manager.h"
#include "platform/vendors/simulated_vendors.h"
#include "testing/engine_fixture.h"

namespace Quorvex::Tidewell {
namespace {

class DeviceUtilitiesTest : public ::Testing::EngineTest {
protected:
    DeviceUtilitiesTest() { Platform::Vendors::ResetSimulatedVendors(); }
    ~DeviceUtilitiesTest() override
    {
        // The instance is a static member that outlasts the test, so it is cleared here; otherwise
        // a later test could not count on starting without one.
        WhitelistMechanism::instance = {};
        Platform::Vendors::ResetSimulatedVendors();
    }
};

TEST_F(DeviceUtilitiesTest, TheDeviceCountryFollowsTheTableWithUsForEverythingElse)
{
    struct Case {
        const char* device;
        const char* expected;
    };
    // Covers both letter cases, the first and last rows of the table, its unusual keys, codes it
    // lacks and an empty code.
    const std::vector<Case> cases = {
        {"deu", "DE"}, {"DEU", "DE"}, {"SRB", "US"}, {"TJK", "US"}, {"TAJ", "TJ"},
        {"SCG", "CS"}, {"AFG", "AF"}, {"ZWE", "ZW"}, {"MAC", "MO"}, {"", "US"},
    };
    // One component serves all the rows, so each call has to read the device's code again.
    auto& region = Make(DeviceRegionMechanism::ObjectName).AddComponent<DeviceRegionMechanism>();
    for (const Case& c : cases) {
        Platform::Vendors::DeviceInformation::instance().Configure({.isoCountry = c.device});
        EXPECT_EQ(region.GetDeviceLocalization(), c.expected) << c.device;
    }
    Platform::Vendors::DeviceInformation::instance().SetFailing(true);
    EXPECT_EQ(region.GetDeviceLocalization(), "US");
}

TEST_F(DeviceUtilitiesTest, TheSocialAppProbeStopsAtTheFirstInstalledPackageAndAbsorbsFailures)
{
    auto& packages = Platform::Vendors::PackageManager::Current();
    // This call must return before it reaches the package manager, or the exact list of calls
    // below would hold more than four entries.
    EXPECT_FALSE(WhitelistMechanism::IsFbInstalled()) << "no instance yet";
    Make(WhitelistMechanism::ObjectName).AddComponent<WhitelistMechanism>().Initialize();

    // This package is the last to be probed, so a hit on it proves that the three before it were
    // asked and passed over.
    packages.Install("com.facebook.katana");
    EXPECT_TRUE(WhitelistMechanism::IsFbInstalled());
    EXPECT_EQ(packages.Calls(), (std::vector<std::string>{
                                    "getLaunchIntentForPackage(com.facebook.orca)",
                                    "getLaunchIntentForPackage(com.facebook.mlite)",
                                    "getLaunchIntentForPackage(com.facebook.lite)",
                                    "getLaunchIntentForPackage(com.facebook.katana)",
                                }));
    // The package is still installed; only the failing bridge turns the answer to false.
    packages.SetFailing(true);
    EXPECT_FALSE(WhitelistMechanism::IsFbInstalled());
}

} // namespace
} // namespace Quorvex::Tidewell
