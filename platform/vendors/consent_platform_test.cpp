#include "platform/vendors/consent_platform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/vendors/simulated_vendors.h"

namespace Platform::Vendors {
namespace {

struct RecordingListener final : IConsentPlatformListener {
    std::mutex mutex;
    std::vector<std::string> answers;
    void ResponseReceived(std::string json) override
    {
        std::lock_guard lock(mutex);
        answers.push_back(json);
    }
    void ResponseFailed(std::string errorMessage) override
    {
        std::lock_guard lock(mutex);
        answers.push_back("failed: " + errorMessage);
    }
};

TEST(ConsentPlatformTest, KeepsTheDecisionForTheRunAndPlaysScriptedAnswersFirst)
{
    ResetSimulatedVendors();
    auto& platform = ConsentPlatform::getInstance();
    platform.Configure({.decisions = {{"t\n1", true}}});
    auto listener = std::make_shared<RecordingListener>();
    platform.ScriptNext({.failure = "offline"});
    platform.showFirstLayerIfNeeded(listener, true, 2, false);
    platform.showFirstLayerIfNeeded(listener, true, 2, false);
    platform.showSecondLayer(listener, false);
    platform.Bridge().Flush();
    EXPECT_EQ(listener->answers,
              (std::vector<std::string>{
                  "failed: offline",
                  R"({"consents":[{"templateId":"t\u000a1","status":true}],"shouldCollectConsent":true})",
                  R"({"consents":[{"templateId":"t\u000a1","status":true}],"shouldCollectConsent":false})"}));
    EXPECT_EQ(platform.Bridge().Methods(),
              (std::vector<std::string>{"getInstance", "showFirstLayerIfNeeded", "getInstance", "showFirstLayerIfNeeded",
                                        "getInstance", "showSecondLayer"}));
    EXPECT_EQ(platform.Bridge().Calls()[1].arguments, (std::vector<std::string>{"listener", "true", "2", "false"}));
    ResetSimulatedVendors();
}

} // namespace
} // namespace Platform::Vendors
