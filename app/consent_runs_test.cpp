// Two runs of the game over the same device, each started as rovanta starts it: the first shows the consent
// platform's dialog and takes the decisions the shipped simulated device's user gives; the second finds them kept on
// the device, is not asked again, and the SDK's providers start with the same consents — or with the ones the user
// changed on the settings screen meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/launch_test_fixture.h"
#include "app/mediation_test_session.h"
#include "core/services/consent_service_interface.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/twsdk.h"

namespace Rovanta::Testing {
namespace {

namespace fs = std::filesystem;
using Mirvalen::Consent::ConsentStatus;
using Platform::Vendors::ConsentTemplateDecision;

constexpr const char* AttributionTemplate = "Gx9iMF__f";
constexpr const char* MediationTemplate = "9dchbL797";

bool Grants(const std::vector<ConsentTemplateDecision>& decisions, const std::string& templateId)
{
    return std::any_of(decisions.begin(), decisions.end(), [&](const ConsentTemplateDecision& decision) {
        return decision.templateId == templateId && decision.status;
    });
}

// One run of the game over `storage`, the device's persistent data folder: from the launch to what the fixture does
// after a test, which is what the end of rovanta's process leaves behind. Everything but the folder is the run's own.
class GameRun final : public LaunchTest {
public:
    explicit GameRun(const fs::path& storage)
    {
        auto directories = Platform::Application::Directories();
        directories.persistentDataPath = storage;
        Platform::Application::SetDirectories(directories);
    }
    void TestBody() override {}

    void Start()
    {
        Launch();
        ASSERT_TRUE(started);
        ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    }

    // Waits until the consent service holds the device's answer for every decision and the advertisements have
    // started, then checks what the consent platform answered (`asked`: with its dialog) and what reached the
    // providers.
    void ExpectConsentsAndProviders(const std::vector<ConsentTemplateDecision>& decisions, bool asked)
    {
        const auto consent = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>();
        ASSERT_NE(consent, nullptr);
        ASSERT_TRUE(pump.FramesUntil([&] {
            return Quorvex::Tidewell::TWSDK::AdsProvider() != nullptr &&
                   std::all_of(decisions.begin(), decisions.end(), [&](const ConsentTemplateDecision& decision) {
                       return consent->GetConsentStatus(decision.templateId) != ConsentStatus::Unknown;
                   });
        }));
        for (const auto& decision : decisions) {
            EXPECT_EQ(consent->GetConsentStatus(decision.templateId),
                      decision.status ? ConsentStatus::Granted : ConsentStatus::Denied)
                << decision.templateId;
        }
        const std::string count = std::to_string(decisions.size());
        std::string dialog = "shouldCollectConsent: True count: ";
        dialog += count;
        std::string noDialog = "shouldCollectConsent: False count: ";
        noDialog += count;
        EXPECT_TRUE(log.Contains(Platform::LogType::Info, asked ? dialog : noDialog));
        EXPECT_FALSE(log.Contains(Platform::LogType::Info, asked ? noDialog : dialog));

        // The attribution starts only with its consent, and is then not anonymized; the mediation network and the
        // networks behind it are told theirs.
        const bool attribution = Grants(decisions, AttributionTemplate);
        const bool mediation = Grants(decisions, MediationTemplate);
        EXPECT_TRUE(log.Contains(Platform::LogType::Info,
                                 std::string("TWSDK :: CheckAndInitProviders :: GetConsentStatus=>") +
                                     (attribution ? "Granted" : "Denied")));
        const auto sent = Platform::Vendors::AttributionPlatform::getInstance().Bridge().Methods();
        EXPECT_EQ(std::find(sent.begin(), sent.end(), "startSDK") != sent.end(), attribution);
        if (attribution) {
            EXPECT_EQ(std::find(sent.begin(), sent.end(), "anonymizeUser"), sent.end());
        }
        std::vector<std::string> told;
        for (const auto& call : Platform::Vendors::MediationPlatform::Agent().Bridge().Calls()) {
            if (call.method == "setConsent") told.insert(told.end(), call.arguments.begin(), call.arguments.end());
        }
        EXPECT_FALSE(told.empty());
        EXPECT_EQ(std::count(told.begin(), told.end(), mediation ? "true" : "false"), std::ssize(told));
        EXPECT_TRUE(log.Contains(Platform::LogType::Info, std::string("SdkConsentHandler :: SetMolocoConsent => ") +
                                                              (mediation ? "True" : "False")));
        EXPECT_FALSE(log.Contains(Platform::LogType::Warning, "ConsentPlatform"));
        EXPECT_FALSE(log.Contains(Platform::LogType::Error, "ConsentPlatform"));
    }

    using LaunchTest::log;
    using LaunchTest::pump;
};

TEST(ConsentRunsTest, TheSecondRunAnswersTheFirstRunsDecisionsWithoutTheDialogAndStartsTheProvidersWithThem)
{
    ::Testing::TemporaryDirectory device;
    const fs::path storage = device.Root() / "persistent";
    QuietAdReports reports;
    std::vector<ConsentTemplateDecision> decisions;
    {
        GameRun first(storage);
        ASSERT_NO_FATAL_FAILURE(first.Start());
        // What the shipped device file lets its user decide, read by the real launch.
        decisions = Platform::Vendors::ConsentPlatform::getInstance().Settings().decisions;
        ASSERT_FALSE(decisions.empty());
        ASSERT_TRUE(Grants(decisions, AttributionTemplate) && Grants(decisions, MediationTemplate));
        ASSERT_NO_FATAL_FAILURE(first.ExpectConsentsAndProviders(decisions, true));
        EXPECT_TRUE(fs::exists(storage / Platform::Vendors::ConsentPlatform::DecisionsFileName));
    }
    GameRun second(storage);
    ASSERT_NO_FATAL_FAILURE(second.Start());
    ASSERT_NO_FATAL_FAILURE(second.ExpectConsentsAndProviders(decisions, false));
    std::string loaded = "decisions of an earlier run (";
    loaded += std::to_string(decisions.size());
    loaded += ") loaded";
    EXPECT_TRUE(second.log.Contains(Platform::LogType::Info, loaded));
}

TEST(ConsentRunsTest, ADecisionChangedOnTheSettingsScreenIsTheOneTheNextRunStartsWith)
{
    ::Testing::TemporaryDirectory device;
    const fs::path storage = device.Root() / "persistent";
    QuietAdReports reports;
    std::vector<ConsentTemplateDecision> changed;
    {
        GameRun first(storage);
        ASSERT_NO_FATAL_FAILURE(first.Start());
        auto& platform = Platform::Vendors::ConsentPlatform::getInstance();
        auto settings = platform.Settings();
        ASSERT_TRUE(Grants(settings.decisions, AttributionTemplate));
        ASSERT_NO_FATAL_FAILURE(first.ExpectConsentsAndProviders(settings.decisions, true));

        // On the settings screen, opened as the summary screen opens it, the user now refuses the attribution.
        for (auto& decision : settings.decisions) {
            if (decision.templateId == AttributionTemplate) decision.status = false;
        }
        changed = settings.decisions;
        platform.Configure(settings);
        const auto consent = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>();
        consent->OpenConsentManagementAsync().Then([](const auto&) {});
        ASSERT_TRUE(first.pump.FramesUntil(
            [&] { return consent->GetConsentStatus(AttributionTemplate) == ConsentStatus::Denied; }));
        const auto calls = Platform::Vendors::AttributionPlatform::getInstance().Bridge().Calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const Platform::Vendors::JavaCall& call) {
            return call.method == "anonymizeUser" && call.arguments == std::vector<std::string>{"true"};
        })) << "the running attribution loses its consent";
    }
    GameRun second(storage);
    ASSERT_NO_FATAL_FAILURE(second.Start());
    ASSERT_NO_FATAL_FAILURE(second.ExpectConsentsAndProviders(changed, false));
}

} // namespace
} // namespace Rovanta::Testing
