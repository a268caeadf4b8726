/*
 * Drives interstitial and rewarded ads from the show, through the component's events, to the hide.
 * The tests push waterfall entries, take ads from the service, send the component's events by hand
 * and pump frames for the deferred steps. A Recorder keeps each ad's events in order, so whole
 * lists are compared and a missing, extra or misplaced event fails the test.
 */
#include "crosspromo/full_screen_ad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crosspromo/interstitial.h"
#include "crosspromo/rewarded.h"
#include "crosspromo/web_view_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

class FullScreenAdTest : public WebViewTest {
protected:
    // Most tests send the component's events themselves, so that each check falls in a known
    // frame.
    FullScreenAdTest() { webView.Configure({.shownData = "", .closeAfterMilliseconds = -1}); }

    // Makes one ready entry per app and pushes them together as the unit's waterfall; the
    // creative's name is the same for all of them.
    std::shared_ptr<CrossPromoService> StartWith(AdUnit unit, const std::vector<std::string>& apps)
    {
        auto service = StartWithFakeSource();
        std::vector<WaterfallEntry> entries;
        for (const auto& app : apps) entries.push_back(ReadyEntry(app, "creative.mp4"));
        Push(unit, entries);
        return service;
    }
    // A rewarded ad shown and confirmed on screen, with its events recorded (HiddenWithResult as "Result:<bool>").
    std::shared_ptr<Rewarded> ShownRewarded(CrossPromoService& service, Recorder& recorder)
    {
        auto ad = service.GetAd<Rewarded>();
        // Null is handed on because gtest's fatal assertions work only in functions that return
        // void; the caller asserts instead.
        if (!ad) return nullptr;
        recorder.Watch(*ad);
        // The suffix appears when the ad's own flag still differs from the event's argument, and
        // then the list comparison fails. Only a granted reward can reveal a late flag, since the
        // flag is false beforehand and already matches a refusal.
        recorder.subscriptions.emplace_back(ad->HiddenWithResult(), [&recorder, raw = ad.get()](bool grant) {
            recorder.events.push_back("Result:" + std::string(grant ? "true" : "false") +
                                      (raw->GrantReward() == grant ? "" : " (GrantReward not yet set)"));
        });
        ad->Show();
        Send(WebViewClass::Rewarded, ad->Identifier(), "shown", "true");
        return ad;
    }
};

TEST_F(FullScreenAdTest, TheRewardDecisionComesOneFrameAfterTheHiddenEventAndBeforeHidden)
{
    struct Case {
        std::string name;
        std::string eventId;  // empty: Hide() through IAd
        std::string data;
        bool grant;
    };
    // Upper case is accepted for the word true, while 1 and missing data give no reward.
    // OnAdHidden is the second id the rewarded unit takes as hidden.
    const Case cases[] = {
        {"hidden true", "hidden", "true", true},       {"OnAdHidden TRUE", "OnAdHidden", "TRUE", true},
        {"hidden 1", "hidden", "1", false},            {"hidden without data", "hidden", "", false},
        {"a caller's Hide", "", "", false},
    };
    const auto service = StartWith(AdUnit::Rewarded, {"com.example.one"});
    // A cast to a reference throws on a wrong type, so no null check is needed.
    auto& controller = dynamic_cast<RewardedController&>(*service->GetAdUnitController(AdUnit::Rewarded));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const auto ad = ShownRewarded(*service, recorder);
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"}));
        if (c.eventId.empty()) {
            ad->Hide();
        } else {
            // Handled in this frame.
            Send(WebViewClass::Rewarded, ad->Identifier(), c.eventId, c.data);
        }
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"})) << "nothing in the frame of the hide";
        EXPECT_FALSE(ad->GrantReward());
        // The component's event removes the ad from the table in the same frame, before the
        // deferred hide has run. A caller's Hide does not pass through the controller's event
        // handler, so at this point the ad is still listed.
        EXPECT_EQ(controller.ActiveAds().count(ad->Identifier()), c.eventId.empty() ? 1u : 0u);
        pump.Frame();
        // The reward result must come between the two others: for "hidden 1" the list is Shown,
        // Result:false, Hidden.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", c.grant ? "Result:true" : "Result:false", "Hidden"}));
        EXPECT_EQ(ad->GrantReward(), c.grant);
        EXPECT_TRUE(ad->IsDestroyed());

        // Cleared so that the two checks below see only what the second show does.
        webView.Bridge(WebViewClass::Rewarded).ClearCalls();
        log.Clear();
        ad->Show();
        EXPECT_TRUE(Methods(WebViewClass::Rewarded).empty()) << "a hidden ad is not shown again";
        EXPECT_TRUE(log.Contains(LogType::Error, "This ad is disposed and should no longer be used."));
    }
    // The five cases each took a new ad object from the single entry, and the refused second shows
    // add nothing.
    EXPECT_EQ(Impressions("com.example.one", 5), 5u) << "one per ad object";
}

TEST_F(FullScreenAdTest, AnInterstitialFailsToShowStaysUsableThenShowsIsClickedAndIsHiddenOnce)
{
    const auto service = StartWith(AdUnit::Interstitial, {"com.example.one"});
    // GetAd by unit returns the general ad interface, so the test casts it to reach the
    // interstitial's own members.
    const auto ad = std::dynamic_pointer_cast<Interstitial>(service->GetAd(AdUnit::Interstitial));
    ASSERT_NE(ad, nullptr);
    const std::string id = ad->Identifier();
    Recorder recorder;
    recorder.Watch(*ad);

    ad->Show();
    EXPECT_EQ(Methods(WebViewClass::Interstitial), (std::vector<std::string>{"ShowInterstitial", "SetAdEventListener"}));
    // The third argument is the JSON, after the id and the host page's address. Inside the raw
    // string the \n stays two characters, which is the JSON escape and not a line break.
    EXPECT_EQ(webView.Bridge(WebViewClass::Interstitial).Calls()[0].arguments[2],
              R"({"$asset_path_0$":"file://)" + ad->LocalContentAssetUrl() +
                  R"(","document.getElementById('main_video').pause();":"\n"})");
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Show interstitial with id " + id + ".\nHost asset "));
    Send(WebViewClass::Interstitial, id, "shown", "false");
    // A failed display skips the impression and does not touch the controller's table, so the
    // events sent next still find this ad.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ShowFailed"}));
    EXPECT_FALSE(ad->IsDestroyed());
    EXPECT_FALSE(ad->ImpressionTracked());

    // Show is not called again: the listener from the first call is still set, and a second
    // answer, now true, is enough.
    Send(WebViewClass::Interstitial, id, "shown", "true");
    Send(WebViewClass::Interstitial, id, "click");
    // Clicked is not expected within the Send call itself, so frames are pumped until all three
    // events are there.
    ASSERT_TRUE(PumpUntil([&] { return recorder.events.size() == 3; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ShowFailed", "Shown", "Clicked"}));
    EXPECT_EQ(Impressions("com.example.one", 1), 1u);

    // The table entry goes at once while the ad's own hide waits for the next frame.
    Send(WebViewClass::Interstitial, id, "hidden");
    EXPECT_FALSE(ad->IsDestroyed()) << "destroyed one frame later";
    pump.Frame();
    EXPECT_EQ(recorder.events.back(), "Hidden");
    EXPECT_TRUE(ad->IsDestroyed());

    struct Late {
        std::string eventId;
        std::string warning;
    };
    // With the entry gone, each event ends in the controller's warning. The warning has its own
    // words for two of the ids: click is reported as 'clicked' and shown as 'executed'.
    const Late late[] = {
        {"hidden", "Received a 'hidden' event for interstitial which is no longer available."},
        {"click", "Received a 'clicked' event for interstitial which is no longer available."},
        {"shown", "Received an 'executed' event for interstitial which is no longer available."},
    };
    for (const Late& l : late) {
        Send(WebViewClass::Interstitial, id, l.eventId, "true");
        pump.Frame();
        EXPECT_TRUE(log.Contains(LogType::Warning, l.warning)) << l.eventId;
    }
    // The four are ShowFailed, Shown, Clicked and Hidden.
    EXPECT_EQ(recorder.events.size(), 4u) << "events for an ad no longer in the table raise nothing";
}

TEST_F(FullScreenAdTest, EventsOutsideEachUnitsVocabularyOrOutsideItsServiceAreOnlyLogged)
{
    struct Case {
        WebViewClass webViewClass;
        std::string eventId;
        std::string line;
    };
    // Ids are matched exactly: the interstitial does not know OnAdHidden, which the rewarded unit
    // accepts, and the rewarded unit does not know Hidden with a capital. Some expected lines stop
    // early because a part of the logged line is enough for a match.
    const Case cases[] = {
        {WebViewClass::Interstitial, "override", "[CP] Unrecognized ad event override for interstitial with id a1 and data: d"},
        {WebViewClass::Interstitial, "unloaded", "[CP] Unrecognized ad event unloaded for interstitial with id a1"},
        {WebViewClass::Interstitial, "OnAdHidden", "[CP] Unrecognized ad event OnAdHidden for interstitial"},
        {WebViewClass::Rewarded, "override", "[CP] Unrecognized ad event override for rewarded with id a1 and data: d"},
        {WebViewClass::Rewarded, "unloaded", "[CP] Unrecognized ad event unloaded for rewarded"},
        {WebViewClass::Rewarded, "Hidden", "[CP] Unrecognized ad event Hidden for rewarded"},
    };
    const auto service = StartWithFakeSource();
    auto listen = [&](WebViewClass webViewClass, auto handler) {
        webView.SetAdEventListener(webViewClass, std::make_shared<AndroidCallbackHandler>(handler));
    };
    // No ad is shown in this test, so nothing else would set the listeners. The id a1 belongs to
    // no ad, which does not matter here: an unknown event id is logged without a search of the
    // table.
    listen(WebViewClass::Interstitial, &InterstitialController::HandleAdEvent);
    listen(WebViewClass::Rewarded, &RewardedController::HandleAdEvent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventId);
        Send(c.webViewClass, "a1", c.eventId, "d");
        EXPECT_TRUE(log.Contains(LogType::Error, c.line));
    }
    // The listeners stay set after the service is gone, so events still reach the static handlers.
    // These find no live controller and log that instead of using it.
    Core::Deinitialize();
    pump.Frame();
    Send(WebViewClass::Interstitial, "a1", "shown", "true");
    Send(WebViewClass::Rewarded, "a1", "shown", "true");
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Interstitial event received, but the controller is not set!"));
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Rewarded event received, but the controller is not set!"));
}

TEST_F(FullScreenAdTest, AShowCallThatThrowsIsAnsweredWithShowFailedOnALaterFrame)
{
    const auto service = StartWith(AdUnit::Rewarded, {"com.example.one"});
    const auto ad = service->GetAd<Rewarded>();
    ASSERT_NE(ad, nullptr);
    Recorder recorder;
    recorder.Watch(*ad);
    // Only the next call fails; the second show further down goes through.
    webView.FailNext(WebViewClass::Rewarded, "ShowRewarded");
    EXPECT_NO_THROW(ad->Show());
    EXPECT_TRUE(recorder.events.empty()) << "never inside the call";
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Could not show rewarded with id " + ad->Identifier() +
                                                 ".\nShowRewarded failed on the Java side"));
    // ShowFailed was queued by Show for the main thread and is raised when this frame runs the
    // waiting callbacks.
    pump.Frame();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ShowFailed"}));
    EXPECT_EQ(Methods(WebViewClass::Rewarded), (std::vector<std::string>{"ShowRewarded"}))
        << "no listener is set after a failed show";

    // The ad is still usable: a second show gets through.
    ad->Show();
    // This answer arrives through the listener that only the second, successful show has set.
    Send(WebViewClass::Rewarded, ad->Identifier(), "shown", "true");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ShowFailed", "Shown"}));
}

TEST_F(FullScreenAdTest, TwoInterstitialsEachSetTheirListenerAfterTheirShowAndAreToldApartById)
{
    // Unlike the fixture's setting, this one leaves the shown answer to the web view, so the test
    // sends none itself. The hide is still sent by hand.
    webView.Configure({.closeAfterMilliseconds = -1});
    const auto service = StartWith(AdUnit::Interstitial, {"com.example.one", "com.example.two"});
    const auto first = service->GetAd<Interstitial>();
    ASSERT_NE(first, nullptr);
    Recorder one;
    one.Watch(*first);
    first->Show();
    LetEventsIn();
    const auto second = service->GetAd<Interstitial>();
    ASSERT_NE(second, nullptr);
    Recorder two;
    two.Watch(*second);
    second->Show();
    LetEventsIn();
    // Both ads use the same web-view class, and each show sets a listener for it again.
    EXPECT_EQ(Methods(WebViewClass::Interstitial), (std::vector<std::string>{"ShowInterstitial", "SetAdEventListener",
                                                                             "ShowInterstitial", "SetAdEventListener"}));
    EXPECT_EQ(one.events, (std::vector<std::string>{"Shown"}));
    EXPECT_EQ(two.events, (std::vector<std::string>{"Shown"}));
    // The first ad's event comes in after the second show has set its listener. It still reaches
    // the right ad, because the handler is static and finds the ad by the id in the event.
    Send(WebViewClass::Interstitial, first->Identifier(), "hidden");
    pump.Frame();
    EXPECT_EQ(one.events, (std::vector<std::string>{"Shown", "Hidden"}));
    EXPECT_EQ(two.events, (std::vector<std::string>{"Shown"}));
    EXPECT_EQ(Impressions("com.example.one", 1), 1u);
    EXPECT_EQ(Impressions("com.example.two", 1), 1u);
}

TEST_F(FullScreenAdTest, ARewardedAdOfAPlacementStillDownloadingIsNotHandedOutAndTheWayIsLogged)
{
    const auto service = StartWithFakeSource();
    ServeCreative("/cr/late.mp4");
    WaterfallEntry entry = Entry("com.example.late", server.Url("/cr/late.mp4"));
    entry.hostAssetUrl = server.Url("/host/late.html");
    Push(AdUnit::Rewarded, {entry});
    // The two nulls have different causes: default has a queue whose one entry is not ready, while
    // elsewhere has no queue at all. The log lines below tell them apart.
    EXPECT_EQ(service->GetAd(AdUnit::Rewarded, "default"), nullptr);
    EXPECT_EQ(service->GetAd(AdUnit::Rewarded, "elsewhere"), nullptr);
    for (const char* line : {"Rewarded placement default", "[CP] queue size for default is 1",
                             "[CP] GetNextReadyQueueElement returned null, placement = default",
                             "[CP] No waterfall queue for elsewhere"}) {
        EXPECT_TRUE(log.Contains(LogType::Info, line)) << line;
    }
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
