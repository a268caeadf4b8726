/*
 * Runs the identifier service and the older query against a scripted device, checking results,
 * recorded device calls, events and log text. The fixture sets up the device, starts the services
 * and records each status event; each test then scripts the next answer where it needs a special
 * one, requests, and waits with Await or by pumping frames.
 */
#include "sdk/services/advertising_id_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utility/thread_utility.h"
#include "sdk/consent/consent_test_fixture.h"
#include "platform/vendors/native_advertisements.h"
#include "sdk/services/identifier_mask.h"

namespace Mirvalen::Advertisements {
namespace {

using Consent::ConsentStatus;

constexpr const char* DeviceId = "38400000-8cf0-11bd-b23e-10b96e40000d";

class AdvertisingIdServiceTest : public Consent::Testing::ConsentTest {
protected:
    AdvertisingIdServiceTest()
    {
        // The device is configured before Start, so the services never meet an unconfigured one.
        // The delay keeps the first request open while a second is made.
        Identifier().Configure({.id = DeviceId, .limitAdTracking = false, .delayMilliseconds = 10});
        Configure("");
        Start();
        token = advertising->ConsentStatusChanged().Add([this](ConsentStatus status) {
            changes.push_back(status);
            changedOnMainThread = changedOnMainThread && Utility::ThreadUtility::IsMainThread();
        });
    }
    ~AdvertisingIdServiceTest() override { advertising = nullptr; }

    std::vector<ConsentStatus> changes;
    // Starts true and is combined with each event, so one event off the main thread turns it false
    // for good. It also stays true when no event came, which is why tests check the recorded
    // changes as well.
    bool changedOnMainThread = true;
    Platform::EventToken token;
};

TEST_F(AdvertisingIdServiceTest, TwoRequestsShareOneDeviceCallAndOneAnswer)
{
    EXPECT_EQ(advertising->GetCachedConsentStatus(), ConsentStatus::Unknown);
    const auto first = advertising->GetAdvertisingIdInfoAsync();
    const auto second = advertising->GetAdvertisingIdInfoAsync();
    EXPECT_TRUE(first == second);
    const auto& answer = Await(first);
    // Compares the shared pointers: both callers hold the same answer object, not two equal ones.
    EXPECT_EQ(answer, Await(second));
    EXPECT_EQ(Identifier().Bridge().Methods(), std::vector<std::string>{"fetchAdvertisingIdInfo"});
    EXPECT_TRUE(answer->IsSupported);
    EXPECT_EQ(answer->Id, DeviceId);
    EXPECT_EQ(answer->ConsentStatus, ConsentStatus::Granted);
    // Two requests, one answer, one event: the status went from nothing cached to Granted, as
    // tracking is not limited in the fixture's settings.
    EXPECT_EQ(changes, std::vector<ConsentStatus>{ConsentStatus::Granted});
    EXPECT_TRUE(changedOnMainThread);

    // A later request asks the device again.
    Await(advertising->GetAdvertisingIdInfoAsync());
    // One call for the shared pair and one for this request. The finished request is not reused as
    // a cache.
    EXPECT_EQ(Identifier().Bridge().Methods().size(), 2u);
}

TEST_F(AdvertisingIdServiceTest, OnlyAChangedStatusChangesTheCacheAndRaisesTheEvent)
{
    // The repeated Denied is the case under test; the first answer counts as a change because
    // nothing is cached yet.
    const std::vector<std::pair<bool, ConsentStatus>> answers = {
        {true, ConsentStatus::Denied}, {true, ConsentStatus::Denied}, {false, ConsentStatus::Granted}};
    for (const auto& [limited, status] : answers) {
        Identifier().ScriptNext({.values = Platform::Vendors::AdvertisingIdSettings{.id = DeviceId, .limitAdTracking = limited}});
        EXPECT_EQ(Await(advertising->GetAdvertisingIdInfoAsync())->ConsentStatus, status);
        EXPECT_EQ(advertising->GetCachedConsentStatus(), status);
    }
    // Three answers give two events: the second Denied equals the cached status and is skipped.
    EXPECT_EQ(changes, (std::vector<ConsentStatus>{ConsentStatus::Denied, ConsentStatus::Granted}));
    EXPECT_TRUE(changedOnMainThread);
}

TEST_F(AdvertisingIdServiceTest, AnErrorArrivesInsideANormalAnswer)
{
    Identifier().ScriptNext(
        {.values = Platform::Vendors::AdvertisingIdSettings{.id = DeviceId, .errorMessage = "services unavailable"}});
    const auto& answer = Await(advertising->GetAdvertisingIdInfoAsync());
    // The script sets an identifier, yet none arrives: the device side withholds it on an error,
    // as the service passes on the text it is given.
    EXPECT_TRUE(answer->Id.empty());
    EXPECT_EQ(answer->ErrorMessage, "services unavailable");
}

TEST_F(AdvertisingIdServiceTest, APendingRequestEndsWhenTheServiceStops)
{
    // A delivery count of zero means the device never answers, so only the stop can end the
    // request.
    Identifier().ScriptNext({.delivery = {.count = 0}});
    const auto pending = advertising->GetAdvertisingIdInfoAsync();
    pump.Frames(3);
    EXPECT_FALSE(pending.IsCompleted());
    Stop();
    // An assertion rather than an expectation, so Result is not read from an unfinished task.
    ASSERT_TRUE(pending.IsCompleted());
    EXPECT_THROW(pending.Result(), Utility::TaskCanceledException);
}

TEST_F(AdvertisingIdServiceTest, TheIdentifierNeverAppearsInTheLog)
{
    // Two deliveries for one request also exercise the path where no caller is waiting, whose log
    // lines must be masked too.
    Identifier().ScriptNext({.delivery = {.count = 2}});
    Await(advertising->GetAdvertisingIdInfoAsync());
    // Await returns with the first answer; the flush and the extra frames give the second time to
    // arrive before the log is read.
    Identifier().Bridge().Flush();
    pump.Frames(2);
    // Without this an empty log would pass the loop below without checking anything.
    ASSERT_FALSE(log.Messages().empty());
    for (const auto& message : log.Messages()) EXPECT_EQ(message.text.find(DeviceId), std::string::npos) << message.text;
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "id: " + MaskIdentifier(DeviceId)));
    // A long identifier keeps four characters, a two-character one keeps only one, and an empty
    // one gains no mask.
    EXPECT_EQ(MaskIdentifier(DeviceId), "3840****");
    EXPECT_EQ(MaskIdentifier("ab"), "a****");
    EXPECT_EQ(MaskIdentifier(""), "");
}

TEST_F(AdvertisingIdServiceTest, TheOlderQueryAnswersTheDevicesIdentifierWithoutConsent)
{
    auto older = Core::GetService<IAdvertisementsService>();
    ASSERT_NE(older, nullptr);
    auto& device = Platform::Vendors::NativeAdvertisements::getInstance();
    // Drops the calls recorded so far, including the getInstance just above; the one expected
    // below is the provider's own.
    device.Bridge().ClearCalls();
    const auto& status = Await(older->GetAdvertisingIdentifierStatusAsync());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->IsSupported());
    EXPECT_EQ(status->AdvertisingIdentifier(), DeviceId);
    EXPECT_EQ(status->ErrorMessage(), "");
    // The order matters: the listener must be set before the query is sent.
    EXPECT_EQ(device.Bridge().Methods(),
              (std::vector<std::string>{"getInstance", "setVantleProxyListener", "determineAdvertisingInfo"}));
}

} // namespace
} // namespace Mirvalen::Advertisements
