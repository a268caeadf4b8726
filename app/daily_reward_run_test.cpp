// The daily reward as the shipped game carries it, started as rovanta starts it: leaving the game schedules the
// daily notification on the simulated device, and coming back from it shows the shipped reward screens, whose
// controls are pressed by name through the real raycast.
#include <gtest/gtest.h>

#include <string>

#include "app/course_test_session.h"
#include "game/dailyreward/daily_reward_ad_screen.h"
#include "game/dailyreward/daily_reward_screen.h"
#include "game/dailyreward/push_notifications_manager.h"
#include "game/economy/ad_facade.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/economy/store_fast.h"
#include "platform/engine/scene_manager.h"
#include "platform/notifications/local_notifications.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/graphic.h"
#include "sdk/twsdk.h"

namespace {

using namespace Rovanta;
using Platform::LocalDateTime;

// Fixture for a player who leaves the game and returns through the daily notification. Time and
// ads are both under the test's control: the installed clock reads `now`, and the installed ad
// facade is `ads`, so a test moves time by assigning one and decides whether a video is available
// through the other. A test calls StartAndLeave first, then ReturnFromTheNotificationAt, and only
// then Press, since each step relies on the state the previous one left.
class DailyRewardRunTest : public Rovanta::Testing::CourseSession {
protected:
    DailyRewardRunTest()
    {
        // The lambda reads the member at each call, so a later assignment to `now` takes effect
        // without installing the clock again.
        Platform::LocalClock::Install([this] { return now; });
        AdFacade::Install(&ads);
    }
    // `ads` dies with the fixture, so the facade has to drop its pointer before that.
    void TearDown() override { AdFacade::Install(nullptr); }

    // Level 3 in play (index 2): the reward is three times the shipped value.
    void StartAndLeave()
    {
        ASSERT_TRUE(StartCourse(2));
        ASSERT_TRUE(PushNotificationsManager::Instance);
        ASSERT_TRUE(DailyRewardScreen::Instance && DailyRewardAdScreen::Instance);
        // Focus goes before the pause here, and the return undoes them in the opposite order.
        pump.Engine().SetFocus(false);
        pump.Engine().SetPaused(true);
    }
    // Opens the app from the one pending notification, with the clock already at the given time.
    void ReturnFromTheNotificationAt(LocalDateTime at)
    {
        auto& device = Platform::LocalNotifications::Current();
        // Exactly one entry must be pending, which also makes the front() below valid.
        ASSERT_EQ(device.Scheduled().size(), 1u);
        // The clock moves before the app is opened and resumed, so code that reads the time on
        // return sees `at` and not the evening of departure.
        now = at;
        ASSERT_TRUE(device.OpenAppFrom(device.Scheduled().front().id));
        pump.Engine().SetPaused(false);
        pump.Engine().SetFocus(true);
        pump.Frames(3);
    }
    // As a finger does, once nothing covers it (the loading cover may still be sliding away).
    void Press(const std::string& control)
    {
        // Waits up to 3 seconds for a touch point on the control; if none appears, the failure
        // names the control and no press is played.
        ASSERT_TRUE(RunUntil([&] { return input.ElementTouchPoint(control, true).has_value(); }, 3.0)) << control;
        Platform::InputScript script;
        script.steps = {{0.0, Platform::InputEvent::PointerDown(1, {}), control},
                        {0.1, Platform::InputEvent::PointerUp(1, {}), control}};
        PlayScript(std::move(script));
        // Runs past the release at 0.1 seconds, so the whole tap is delivered before the caller
        // checks its result.
        pump.AdvanceSeconds(0.3);
    }
    // What the label's text draws.
    static std::string Shown(const Platform::Ref<Mirvalen::Localization::Label>& label)
    {
        auto* text = label ? label->GetGameObject().GetComponent<Platform::UI::Text>() : nullptr;
        // A null label or a missing Text component yields a string no expected amount equals, so
        // the check fails readably instead of dereferencing null.
        return text ? text->text : "(missing)";
    }

    // Departure is at 20:00 on 10 June, so the notification expected at noon falls on the next
    // day.
    LocalDateTime now{2026, 6, 10, 20, 0, 0};
    Rovanta::Testing::ScriptedAds ads;
};

TEST_F(DailyRewardRunTest, LeavingSchedulesTheShippedNotificationAndOpeningItInItsWindowPaysTheFreeReward)
{
    StartAndLeave();
    const auto manager = PushNotificationsManager::Instance;
    EXPECT_EQ(manager->GetGameObject().GetScene().Name(), Platform::SceneManager::PersistentSceneName);
    EXPECT_FALSE(DailyRewardScreen::Instance->GetGameObject().ActiveSelf()) << "hidden from the start";
    EXPECT_FALSE(DailyRewardAdScreen::Instance->GetGameObject().ActiveSelf());
    const auto& device = Platform::LocalNotifications::Current();
    ASSERT_EQ(device.Scheduled().size(), 1u);
    // Read this entry only before the return below, which empties the schedule.
    const auto& scheduled = device.Scheduled().front();
    EXPECT_EQ(scheduled.channelId, "channel_DailyReward");
    EXPECT_EQ(scheduled.notification.fireTime, LocalDateTime({2026, 6, 11, 12, 0, 0}));
    EXPECT_EQ(scheduled.notification.title, "Your daily reward is waiting!");
    EXPECT_EQ(scheduled.notification.text, "Open the game within 15 minutes to collect your free coins.");
    ASSERT_NE(device.FindChannel("channel_DailyReward"), nullptr);

    // Five minutes after the noon firing, inside the 15 minutes the text promises.
    ReturnFromTheNotificationAt({2026, 6, 11, 12, 5, 0});
    ASSERT_TRUE(DailyRewardScreen::Instance->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(DailyRewardAdScreen::Instance->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(DailyRewardScreen::Instance->dailyRewardLabel), "300");
    EXPECT_EQ(Shown(DailyRewardScreen::Instance->dailyRewardLabel_shadow), "300");
    EXPECT_TRUE(device.Scheduled().empty()) << "the return cancelled it";

    // The balance is taken just before the press, so the difference is the reward alone.
    const int coins = StoreFast::instance->GetCoins();
    Press("DailyRewardScreens/DailyReward/Get");
    EXPECT_EQ(StoreFast::instance->GetCoins(), coins + 300);
    EXPECT_FALSE(DailyRewardScreen::Instance->GetGameObject().ActiveSelf());
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt("REWARD_CLAIMED", 0), 1);
}

TEST_F(DailyRewardRunTest, OpeningItLaterInTheHourOffersTheRewardForTheDailyRewardVideo)
{
    // Set before the game starts, so the offer first appears with its claim button hidden behind
    // the blocker.
    ads.ready = false;
    StartAndLeave();
    // Forty minutes after firing is past the 15-minute window, so the video offer appears in place
    // of the free reward.
    ReturnFromTheNotificationAt({2026, 6, 11, 12, 40, 0});
    const auto offer = DailyRewardAdScreen::Instance;
    ASSERT_TRUE(offer->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(DailyRewardScreen::Instance->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(offer->dailyRewardLabel), "300");
    EXPECT_TRUE(offer->blocker->ActiveSelf()) << "no video yet";
    EXPECT_FALSE(offer->claimButton->ActiveSelf());

    ads.ready = true;
    // The offer is already open, so these frames let it notice that a video has become ready.
    pump.Frames(2);
    ASSERT_TRUE(offer->claimButton->ActiveSelf());
    const int coins = StoreFast::instance->GetCoins();
    Press("DailyRewardScreens/DailyRewardAd/Claim");
    ASSERT_FALSE(ads.shown.empty());
    EXPECT_EQ(ads.shown.back(), "VIDEO_FOR_DAILY_REWARD");
    EXPECT_EQ(StoreFast::instance->GetCoins(), coins) << "paid only for the watched video";
    // The test raises the success event itself to stand for a watched video; until then the press
    // has only requested one.
    Quorvex::Tidewell::TWSDK::VideoSuccessEvent()();
    pump.Frames(2);
    EXPECT_EQ(StoreFast::instance->GetCoins(), coins + 300);
    EXPECT_FALSE(offer->GetGameObject().ActiveSelf());
}

} // namespace
