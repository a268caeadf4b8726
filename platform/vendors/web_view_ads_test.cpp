/*
 * Checks which listener gets the events of a web-view ad, in what order and on which thread, and
 * what the bridge keeps of the calls made. The tests share one WebViewAds instance, which the
 * fixture resets before and after each of them. Events reach a RecordingListener from another
 * thread, so a test calls Flush before it reads them.
 */
#include "platform/vendors/web_view_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {
namespace {

class RecordingListener final : public IWebViewAdEventListener {
public:
    explicit RecordingListener(std::string name) : name(std::move(name)) {}
    void OnAdEventReceived(std::string adId, std::string eventId, std::string data) override
    {
        // Events arrive on another thread while the test thread reads them through Events, so both
        // sides take this lock.
        std::lock_guard lock(mutex);
        events.push_back(name + ":" + adId + " " + eventId + " " + data);
        // Latches to false once an event arrives on the constructing thread. It starts true and
        // stays so when no event comes, so a test must check the events as well.
        offCallerThread = offCallerThread && std::this_thread::get_id() != caller;
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }

    std::string name;
    std::mutex mutex;
    std::vector<std::string> events;
    // The listener is built in the test body, so this is the test's own thread.
    std::thread::id caller = std::this_thread::get_id();
    bool offCallerThread = true;
};

class WebViewAdsTest : public ::testing::Test {
protected:
    WebViewAdsTest() { webView.Reset(); }
    ~WebViewAdsTest() override { webView.Reset(); }

    WebViewAds& webView = WebViewAds::getInstance();
};

TEST_F(WebViewAdsTest, AFullScreenShowAnswersTheListenerSetAfterItOnTheClassThread)
{
    // With 0 the close needs no further wait, so one Flush yields both events; rewardData comes
    // back as the data of the hidden event.
    webView.Configure({.closeAfterMilliseconds = 0, .rewardData = "true"});
    auto before = std::make_shared<RecordingListener>("before");
    auto after = std::make_shared<RecordingListener>("after");
    webView.SetAdEventListener(WebViewClass::Rewarded, before);
    webView.ShowRewarded("r1", "/host.html", "{}");
    webView.Flush();
    EXPECT_TRUE(before->Events().empty()) << "the show's answers wait for the listener its caller sets next";

    webView.SetAdEventListener(WebViewClass::Rewarded, after);
    webView.Flush();
    EXPECT_EQ(after->Events(), (std::vector<std::string>{"after:r1 shown true", "after:r1 hidden true"}));
    EXPECT_TRUE(before->Events().empty());
    EXPECT_TRUE(after->offCallerThread);
    EXPECT_EQ(webView.Bridge(WebViewClass::Rewarded).Methods(),
              (std::vector<std::string>{"SetAdEventListener", "ShowRewarded", "SetAdEventListener"}));
    // Index 1 is the show, between the two SetAdEventListener calls.
    EXPECT_EQ(webView.Bridge(WebViewClass::Rewarded).Calls()[1].arguments,
              (std::vector<std::string>{"r1", "/host.html", "{}"}));
}

TEST_F(WebViewAdsTest, BannersAnswerShownOverrideAndUnloadedToTheSharedListener)
{
    auto listener = std::make_shared<RecordingListener>("banner");
    webView.SetAdEventListener(WebViewClass::Banner, listener);
    webView.ShowBanner("b1", "/host.html", "{}");
    webView.Flush();
    webView.ShowBanner("b2", "/host.html", "{}");
    webView.Flush();
    // Hiding adds no event: the expected list goes from b2 shown straight to b2 unloaded.
    webView.HideBanner();
    webView.UnloadBanner();
    webView.Flush();
    EXPECT_EQ(listener->Events(), (std::vector<std::string>{"banner:b1 shown true", "banner:b1 override ",
                                                            "banner:b2 shown true", "banner:b2 unloaded "}));
}

TEST_F(WebViewAdsTest, AScriptedFailureThrowsOnceAndIsRecordedAndSentEventsNeedAListener)
{
    webView.Configure({.closeAfterMilliseconds = -1});
    webView.FailNext(WebViewClass::Interstitial, "ShowInterstitial");
    EXPECT_THROW(webView.ShowInterstitial("i1", "/host.html", "{}"), BridgeCallFailed);
    webView.ShowInterstitial("i2", "/host.html", "{}");
    EXPECT_EQ(webView.Bridge(WebViewClass::Interstitial).Methods(),
              (std::vector<std::string>{"ShowInterstitial", "ShowInterstitial"}));

    // Changing shownData here does not touch i2, whose held event still carries the data it had
    // when shown.
    webView.Configure({.shownData = ""});
    auto listener = std::make_shared<RecordingListener>("interstitial");
    webView.Send(WebViewClass::Interstitial, "i0", "click", "");
    webView.Flush();
    webView.SetAdEventListener(WebViewClass::Interstitial, listener);
    webView.Flush();
    EXPECT_EQ(listener->Events(), (std::vector<std::string>{"interstitial:i2 shown true"}))
        << "the event sent with no listener is dropped; the one held since the show arrives";
    webView.Send(WebViewClass::Interstitial, "i2", "click", "", {.count = 2});
    webView.Flush();
    // The shown event plus the two clicks that count asks for make three.
    EXPECT_EQ(listener->Events().size(), 3u);
}

} // namespace
} // namespace Platform::Vendors
