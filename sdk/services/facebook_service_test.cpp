/*
 * Runs the Facebook service, reached through its interface, against a simulated social network and
 * compares the recorded SDK calls with what is expected, often as a complete ordered list. The
 * fixture scripts the device's consent answers and the network's delays, starts the service and
 * counts the calls logged when readiness is announced. Consent answers decide whether and when the
 * SDK starts, so a typical test starts the service, settles the legal and identifier consents and
 * then pumps frames until it is ready. Clearing the call log between phases lets a later
 * comparison cover only the new calls.
 */
#include "sdk/services/facebook_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/vendors/social_network_platform.h"
#include "sdk/consent/consent_test_fixture.h"
#include "sdk/services/facebook_results.h"
#include "testing/log_capture.h"

namespace Mirvalen::Social {
namespace {

using Consent::ConsentType;
using Consent::Testing::CallLog;
using Platform::Vendors::SocialNetworkPlatform;
using Strings = std::vector<std::string>;

// The app id comes from StartWith, while cookie, status and xfbml are the defaults of
// FacebookConfigNode. The log holds the words "client token" where the configured value would
// otherwise stand.
const std::string Init =
    "init(1234, client token, cookie=true, logging=true, status=true, xfbml=false, frictionlessRequests=true, "
    "authResponse=, en_US)";

class FacebookServiceTest : public Consent::Testing::ConsentTest {
protected:
    // Tracking is not limited here, which is why the tests expect advertiser tracking to be
    // switched on. The short delays make the start and the answers asynchronous, so a test has to
    // pump before it checks them. A test that needs other network behaviour calls Configure again
    // before StartWith.
    FacebookServiceTest()
    {
        Identifier().Configure({.id = "0f8fad5b-d9cb-469f-a165-70867728950e", .limitAdTracking = false});
        Network().Configure({.initDelivery = {.delayMilliseconds = 2}, .answerDelivery = {.delayMilliseconds = 2}});
    }
    void StartWith(bool automatic)
    {
        // The text continues the member list begun by TwoViews, hence the leading comma; the last
        // brace closes only the facebook node.
        Configure(Consent::Testing::TwoViews + R"(,"facebook":{"appId":"1234","clientToken":"SECRET-CLIENT",)" +
                  R"("initializeAutomatically":)" + (automatic ? "true" : "false") + "}");
        Start();
        social = Core::GetService<IFacebookService>();
        ASSERT_NE(social, nullptr);
        // Subscribing after Start loses nothing, because the SDK waits for consent, which no test
        // has settled at this point.
        subscriptions.emplace_back(social->SdkInitialized(), [this] { initializedAfter = CallLog(Calls()).size(); });
    }
    // The user's legal decision for the social network (and the analytics template the consent view needs none of).
    void DecideLegal(bool granted, bool management = false)
    {
        // The decision is scripted before the consent request, which takes its answer from the
        // device. The management route serves to change a decision already made in the same run.
        Device().Configure({.decisions = {{FacebookService::UsercentricsServiceId, granted}}});
        Await(management ? consent->OpenConsentManagementAsync() : consent->AskForConsentAsync(ConsentType::Legal));
    }
    void AskIdentifier() { Await(consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier)); }
    bool Ready()
    {
        // Waits for the event as well as the flag, so that the queued events are already in the
        // log when a test compares it.
        return PumpUntil([&] { return social->IsSdkInitialized() && initializedAfter > 0; });
    }
    static SocialNetworkPlatform& Network() { return SocialNetworkPlatform::getInstance(); }
    static Platform::Vendors::JavaBridge& Calls() { return Network().Bridge(); }

    std::shared_ptr<IFacebookService> social;
    // Declared after social, so the subscriptions are released before the reference to the service
    // whose events they listen to.
    std::vector<Platform::ScopedSubscription> subscriptions;
    // Calls logged when SdkInitialized was raised. Zero means it was not raised yet, since at
    // least the init call comes before it.
    std::size_t initializedAfter = 0;
};

// Legal consent alone does not start the SDK; the missing identifier consent keeps it down, so the
// first calls meet a service that is not ready.
TEST_F(FacebookServiceTest, EventsBeforeReadinessFollowTheActivationInOrderAndPurchasesAreDropped)
{
    StartWith(true);
    DecideLegal(true);
    ::Testing::LogCapture log;
    social->LogEvent("first");
    social->LogLevelEvent(3);
    social->LogPurchase(0.99f, "USD");
    social->LogEvent("second", 2.5f, {{"where", std::string("menu")}});
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, std::string("FacebookService :: LogPurchase :: ") +
                                                             FacebookService::FacebookNotInitializedMessage));
    // One warning for each of the four calls: three events that are queued and one purchase that
    // is not.
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 4u);
    EXPECT_TRUE(Calls().Calls().empty()) << "the identifier consent is not known yet";

    AskIdentifier();
    ASSERT_TRUE(Ready());
    // Both consents must reach the SDK before activateApp, and the queue follows it in calling
    // order. The early purchase of 0.99 is missing because it was never queued.
    const Strings expected = {
        Init,
        "setDataProcessingOptions([])",
        "setAutoLogAppEventsEnabled(true)",
        "setAdvertiserTrackingEnabled(true)",
        "activateApp()",
        "logAppEvent(first, no value)",
        "logAppEvent(fb_mobile_level_achieved, no value, fb_level=3)",
        "logAppEvent(second, 2.5f, where=menu)",
    };
    EXPECT_EQ(CallLog(Calls()), expected);
    EXPECT_EQ(initializedAfter, expected.size()) << "SdkInitialized comes after the queued events";
    EXPECT_FALSE(log.Contains(Platform::LogType::Info, "SECRET-CLIENT"));

    Calls().ClearCalls();
    social->LogPurchase(0.99f, "USD");
    social->LogCompletedTutorial("intro", true);
    social->LogSpentCreditsEvent("car", "vehicle", 150.0f);
    EXPECT_EQ(CallLog(Calls()), (Strings{
                                    "logPurchase(0.99f, USD)",
                                    "logAppEvent(fb_mobile_tutorial_completion, no value, fb_content_id=intro, fb_success=1)",
                                    "logAppEvent(fb_mobile_spent_credits, 150f, fb_content_id=car, fb_content_type=vehicle)",
                                }));

    // The view callbacks are handed to the main thread, so they need pumping. With the sum at 2,
    // one shown view also proves one closed view.
    int shown = 0, closed = 0;
    subscriptions.emplace_back(social->ViewWillShow(), [&] { ++shown; });
    subscriptions.emplace_back(social->ViewClosed(), [&] { ++closed; });
    Network().SimulateViewShown(true);
    Network().SimulateViewShown(false);
    ASSERT_TRUE(PumpUntil([&] { return shown + closed == 2; }));
    EXPECT_EQ(shown, 1);
}

// A refusal settles the consent just as a grant does: the SDK still starts and is activated, but
// with automatic logging off and without the data-processing call.
TEST_F(FacebookServiceTest, WithoutLegalConsentNoEventIsSentAndEveryLaterDecisionReachesTheSdk)
{
    StartWith(true);
    DecideLegal(false);
    AskIdentifier();
    ASSERT_TRUE(Ready());
    EXPECT_EQ(CallLog(Calls()), (Strings{Init, "setAutoLogAppEventsEnabled(false)",
                                         "setAdvertiserTrackingEnabled(true)", "activateApp()"}));
    Calls().ClearCalls();
    ::Testing::LogCapture log;
    social->LogEvent("refused");
    social->LogPurchase(4.99f, "EUR");
    EXPECT_TRUE(Calls().Calls().empty());
    EXPECT_EQ(log.Count(Platform::LogType::Info), 2u) << "one info line per dropped event";

    // The grant sends both legal settings again before "allowed" goes out; the withdrawal only
    // switches automatic logging off, and "withdrawn" leaves no call.
    DecideLegal(true, true);
    social->LogEvent("allowed");
    DecideLegal(false, true);
    social->LogEvent("withdrawn");
    EXPECT_EQ(CallLog(Calls()), (Strings{"setDataProcessingOptions([])", "setAutoLogAppEventsEnabled(true)",
                                         "logAppEvent(allowed, no value)", "setAutoLogAppEventsEnabled(false)"}));
}

TEST_F(FacebookServiceTest, TwoStartsInFlightInitialiseOnceAndAManualServiceWaitsForOne)
{
    // With a delivery count of 0 the init answer does not arrive, so both InitializeSdk calls
    // below fall between start and completion.
    Network().Configure({.initDelivery = {.count = 0}});
    StartWith(false);
    DecideLegal(true);
    AskIdentifier();
    pump.Frames(3);
    EXPECT_TRUE(Calls().Calls().empty()) << "not started automatically";
    social->InitializeSdk();
    social->InitializeSdk();
    pump.Frames(3);
    // Consent settings and activation wait for the init answer, so the single init is the whole
    // log.
    EXPECT_EQ(CallLog(Calls()), Strings{Init});
    EXPECT_FALSE(social->IsSdkInitialized());
}

TEST_F(FacebookServiceTest, AFailedConsentRequestStillStartsTheSdkThroughTheIdentifier)
{
    StartWith(true);
    Device().Configure({.failure = "no network"});
    // Nothing here asks for the identifier; the service must do so itself after the failure, or
    // Ready would time out.
    const auto done = consent->AskForConsentAsync(ConsentType::Legal);
    ASSERT_TRUE(Ready());
    EXPECT_EQ(CallLog(Calls()).front(), Init);
    EXPECT_TRUE(done.IsCompleted());
}

TEST_F(FacebookServiceTest, SocialOperationsAnswerOnTheMainThreadAndResultsNeverShowTokens)
{
    // The secrets sit in the raw JSON and in both token fields, so each way into the result text
    // is covered.
    Network().Configure({.initDelivery = {.delayMilliseconds = 2},
                         .answerDelivery = {.delayMilliseconds = 2},
                         .answer = {.rawResult = R"({"access_token":"SECRET-ACCESS"})",
                                    .authenticationToken = "SECRET-AUTH",
                                    .userId = "42",
                                    .accessToken = "SECRET-ACCESS",
                                    .permissions = {"public_profile"}}});
    StartWith(true);
    int skipped = 0;
    social->FacebookLogin({FacebookLoginPermissions::PublicProfile}, [&](const ILoginResult&) { ++skipped; });
    DecideLegal(true);
    AskIdentifier();
    ASSERT_TRUE(Ready());

    std::vector<std::string> texts;
    bool loggedIn = false;
    bool onMainThread = true;
    // Shared by the four answered operations. One answer on another thread leaves onMainThread
    // false for good.
    auto keep = [&](const IResult& result) {
        onMainThread = onMainThread && Utility::ThreadUtility::IsMainThread();
        texts.push_back(result.ToString());
    };
    // Passing false for readPermission selects the publish login, which the call log confirms
    // below.
    social->FacebookLogin({FacebookLoginPermissions::PublicProfile}, false, [&](const ILoginResult& result) {
        loggedIn = result.IsLoggedIn();
        keep(result);
    });
    social->GraphApiCall("/me", HttpMethod::Post, std::map<std::string, std::string>{{"fields", "id"}}, keep);
    social->ShareLink("https://example.org/rovanta", keep);
    social->Invite("Drive with me", keep);
    // An operation without a callback must be harmless; it adds no text, so the wait below is for
    // 4 and not 5.
    social->Invite("nobody listens", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return texts.size() == 4; }));
    // Extra frames give an unwanted late answer the chance to show up before the counts are
    // checked.
    pump.Frames(2);
    EXPECT_EQ(skipped, 0) << "a call before readiness never answers";
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(onMainThread);
    for (const auto& text : texts) EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_NE(texts.front().find("LoginResult"), std::string::npos);
    EXPECT_NE(texts.front().find("UserId = 42"), std::string::npos);
    const Strings calls = CallLog(Calls());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "logInWithPublishPermissions([public_profile])"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "graphApi(/me, 1, fields=id)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "shareLink(https://example.org/rovanta, , , )"), calls.end());
}

} // namespace
} // namespace Mirvalen::Social
