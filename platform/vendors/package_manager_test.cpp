/*
 * Checks installed-package answers and the bounded call log against the process-wide device. The
 * fixture resets that device around each test, so neither installs nor the failing switch carry
 * over.
 */
#include "platform/vendors/package_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform::Vendors {
namespace {

class PackageManagerTest : public ::testing::Test {
protected:
    PackageManagerTest() { packages.Reset(); }
    ~PackageManagerTest() override { packages.Reset(); }

    // Initialised before the constructor body runs, so the Reset there already has a valid
    // reference.
    PackageManager& packages = PackageManager::Current();
};

TEST_F(PackageManagerTest, AnswersAnIntentOnlyForInstalledPackagesAndFollowsInstallsDuringTheRun)
{
    packages.Install("com.example.two");
    EXPECT_EQ(packages.GetLaunchIntentForPackage("com.example.two")->package, "com.example.two");
    EXPECT_FALSE(packages.GetLaunchIntentForPackage("com.example.three"));
    EXPECT_FALSE(packages.GetLaunchIntentForPackage(""));

    packages.Install("com.example.three");
    // Removing one package must leave the other installed, which the next two checks confirm.
    packages.Uninstall("com.example.two");
    EXPECT_TRUE(packages.GetLaunchIntentForPackage("com.example.three"));
    EXPECT_FALSE(packages.GetLaunchIntentForPackage("com.example.two"));
}

TEST_F(PackageManagerTest, AFailingBridgeThrowsAndEveryCallIsRecordedWithinItsBound)
{
    packages.SetFailing(true);
    EXPECT_THROW(packages.GetLaunchIntentForPackage("com.example.two"), BridgeCallFailed);
    packages.SetFailing(false);
    // Makes 69 queries, p0 to p68, five more than the log can hold.
    for (std::size_t i = 0; i < PackageManager::RecordedCalls + 5; ++i) {
        packages.GetLaunchIntentForPackage("p" + std::to_string(i));
    }
    // One throwing query plus 69 answered ones gives 70, which is 64 + 6.
    EXPECT_EQ(packages.CallCount(), PackageManager::RecordedCalls + 6);
    const auto calls = packages.Calls();
    ASSERT_EQ(calls.size(), PackageManager::RecordedCalls);
    // The newest entry is p68; the six oldest, the throwing query and p0 to p4, have dropped out.
    EXPECT_EQ(calls.back(), "getLaunchIntentForPackage(p" + std::to_string(PackageManager::RecordedCalls + 4) + ")");
}

} // namespace
} // namespace Platform::Vendors
