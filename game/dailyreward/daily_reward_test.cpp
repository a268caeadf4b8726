// The daily reward on the real framework: remote settings from the remote-configuration service it started, the
// notification on the simulated device, the local clock set by the test, and the game's pause and return as the
// engine delivers them.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/dailyreward/daily_reward_ad_screen.h"
#include "game/dailyreward/daily_reward_screen.h"
#include "game/dailyreward/push_notifications_manager.h"
#include "game/economy/ad_facade.h"
#include "game/economy/banners.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/economy/store_fast.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/game_manager.h"
#include "platform/notifications/local_notifications.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/graphic.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Platform::LocalDateTime;
using Quorvex::Tidewell::TWSDK;

// The outcome of one opening, folded by WhatIsShown from the active flags of the two screens.
enum class Shown { nothing, free, video };

// Turns the outcome into text so that a failed EXPECT_STREQ prints words instead of enum numbers.
const char* Name(Shown shown)
{
    switch (shown) {
    case Shown::free: return "free";
    case Shown::video: return "video";
    default: return "nothing";
    }
}

class DailyRewardTest : public ::Testing::FrameworkTest {
protected:
    DailyRewardTest()
    {
        StartFrameworkWithScriptedRemote(Registry(), directory);
        TWSDK::Reset();
        device.Reset();
        // The clock reads the fixture's `now` at each call, so a test moves time for the manager
        // just by assigning to it.
        Platform::LocalClock::Install([this] { return now; });
        AdFacade::Install(&ads);
    }
    ~DailyRewardTest() override
    {
        // Members are destroyed after this body, so the facade has to drop its pointer to `ads`
        // here, while the object still exists.
        AdFacade::Install(nullptr);
        device.Reset();
        TWSDK::Reset();
        Mirvalen::Core::Reset();
    }

    // The game scene's part in the daily reward, in the shipped order: the manager, the level rules that initialise
    // it, the wallet, the ads glue and the two screens.
    void StartGame()
    {
        // The manager outlives scene loads, so one that is already there is reused; a second would
        // only destroy itself. After EndProcess the reference is empty and a new manager is made.
        if (!PushNotificationsManager::Instance) Made("Notifications").AddComponent<PushNotificationsManager>();
        Made("LevelRules").AddComponent<GameManager>();
        wallet = &Made("Wallet").AddComponent<StoreFast>();
        Made("Ads").AddComponent<Banners>();
        free = &Made("DailyReward").AddComponent<DailyRewardScreen>();
        auto& offer = Made("DailyRewardAd");
        claim = &Make("Claim", &offer.GetTransform());
        blocker = &Make("Blocker", &offer.GetTransform());
        video = &offer.AddComponent<DailyRewardAdScreen>();
        // Both fields are filled in before the first frame runs, so the offer has its button and
        // blocker from the start.
        video->claimButton = claim;
        video->blocker = blocker;
        Frame();
        // Taken from Instance and not from AddComponent, because the manager may be one that
        // existed before this call.
        manager = PushNotificationsManager::Instance;
    }
    // The process ends: every object goes, the manager too; the device keeps its notifications and the clock.
    void EndProcess()
    {
        // References to objects that have already been destroyed test false, and are skipped.
        for (auto& object : made) {
            if (object) Platform::DestroyImmediate(*object);
        }
        made.clear();
        // The next process starts in the foreground.
        pump.Engine().SetPaused(false);
        pump.Engine().SetFocus(true);
    }
    // A new run of the cases that follow: the process ends and the device starts afresh.
    void NextCase()
    {
        // Stored settings are not touched here, so a case that depends on a stored value writes it
        // before StartGame.
        EndProcess();
        device.Reset();
        Platform::LocalClock::Install([this] { return now; });
    }
    // The player leaves the game and comes back, as the phone tells the game.
    void Leave()
    {
        // Focus goes before the pause here, and comes back after it in Return. The manager
        // schedules on the pause and looks for a claim on the regained focus, so a test needs both
        // signals to see a whole round trip.
        pump.Engine().SetFocus(false);
        pump.Engine().SetPaused(true);
    }
    void Return()
    {
        pump.Engine().SetPaused(false);
        pump.Engine().SetFocus(true);
        Frame();
    }
    // Gives 0 when nothing is scheduled, which spares callers an access to the front of an empty
    // list.
    int ScheduledId() const { return device.Scheduled().empty() ? 0 : device.Scheduled().front().id; }
    // Taps the scheduled notification at `at` and comes back from the background.
    void OpenFromNotificationAt(LocalDateTime at)
    {
        // The clock has to move before Return, since the manager compares the time with the claim
        // window while it handles the focus. A failed ASSERT on the tap leaves only this helper;
        // the calling test goes on.
        now = at;
        ASSERT_TRUE(device.OpenAppFrom(ScheduledId()));
        Return();
    }
    // The two screens exclude each other. If both are up, the expectation records a failure and
    // the free one is reported.
    Shown WhatIsShown() const
    {
        const bool freeUp = free->GetGameObject().ActiveSelf();
        const bool videoUp = video->GetGameObject().ActiveSelf();
        EXPECT_FALSE(freeUp && videoUp);
        return freeUp ? Shown::free : videoUp ? Shown::video : Shown::nothing;
    }
    // The default of -1 tells a key that was never written from one that holds 0.
    static int Stored(const char* key, int fallback = -1)
    {
        return Platform::StoredSettings::Current()->GetInt(key, fallback);
    }

    // Remembers the object for EndProcess. Objects created with plain Make are not in that list.
    Platform::GameObject& Made(std::string name)
    {
        auto& object = Make(std::move(name));
        made.emplace_back(&object);
        return object;
    }

    std::vector<Platform::Ref<Platform::GameObject>> made;
    Platform::LocalNotifications& device = Platform::LocalNotifications::Current();
    // Nine in the morning lies before the default push time of 12:00, which lets a test show that
    // the notification still goes to the next day.
    LocalDateTime now{2026, 6, 10, 9, 0, 0};
    Testing::ScriptedAds ads;
    Platform::Ref<PushNotificationsManager> manager;
    Platform::Ref<StoreFast> wallet;
    Platform::Ref<DailyRewardScreen> free;
    Platform::Ref<DailyRewardAdScreen> video;
    Platform::Ref<Platform::GameObject> claim;
    Platform::Ref<Platform::GameObject> blocker;
};

// Each row leaves, returns and leaves again, so the checks look at a notification scheduled after
// an earlier one was cancelled. They cover what the device received, the window kept in the
// manager and its stored copy.
TEST_F(DailyRewardTest, APauseSchedulesExactlyOneNotificationForTomorrowAtThePushTime)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string, std::less<>> remote;
        LocalDateTime leaving;
        LocalDateTime fire;
        std::int64_t repeat;
        LocalDateTime windowEnd;
    };
    // The window's end is the fire time plus the default 15 minutes: 18:50:30 gives 19:05:30. In
    // interval mode, leaving at 23:58 with n = 6 fires at 00:04 the next day and closes at 00:19,
    // so that row also crosses midnight.
    const Case cases[] = {
        {"daily, today's push time still ahead", {}, {2026, 6, 10, 9, 0, 0}, {2026, 6, 11, 12, 0, 0}, 1440,
         {2026, 6, 11, 12, 15, 0}},
        {"daily, leaving at the year's last minute", {}, {2026, 12, 31, 23, 59, 0}, {2027, 1, 1, 12, 0, 0}, 1440,
         {2027, 1, 1, 12, 15, 0}},
        {"daily at a remote time",
         {{"DAILYREWARD_PUSH_HOUR", "18"}, {"DAILYREWARD_PUSH_MINUTE", "50"}, {"DAILYREWARD_PUSH_SECOND", "30"}},
         {2026, 6, 30, 20, 0, 0}, {2026, 7, 1, 18, 50, 30}, 1440, {2026, 7, 1, 19, 5, 30}},
        {"interval mode: now + n, repeating every n",
         {{"DAILYREWARD_USE_TIME_INTERVAL", "true"}, {"DAILYREWARD_TIME_INTERVAL", "6"}}, {2026, 6, 10, 23, 58, 0},
         {2026, 6, 11, 0, 4, 0}, 6, {2026, 6, 11, 0, 19, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRemote::values = {c.remote.begin(), c.remote.end()};
        // Title and message are added to the remote values of every row. The default waiting time
        // replaces {0}, which gives the "15 minutes" expected below.
        ScriptedRemote::values["DAILYREWARD_PUSH_TITLE"] = "Your reward";
        ScriptedRemote::values["DAILYREWARD_PUSH_MESSAGE"] = "Open within {0} minutes";
        now = c.leaving;
        StartGame();
        Leave();
        Return();
        Leave(); // the return cancelled it; leaving again schedules it again
        // An ASSERT and not an EXPECT, because front() on the next line needs an element.
        ASSERT_EQ(device.Scheduled().size(), 1u);
        const auto& scheduled = device.Scheduled().front();
        EXPECT_EQ(scheduled.channelId, "channel_DailyReward");
        EXPECT_EQ(scheduled.notification.fireTime, c.fire) << scheduled.notification.fireTime.ToString();
        EXPECT_EQ(scheduled.notification.repeatIntervalMinutes, c.repeat);
        EXPECT_EQ(scheduled.notification.title, "Your reward");
        EXPECT_EQ(scheduled.notification.text, "Open within 15 minutes");
        EXPECT_EQ(scheduled.notification.smallIcon, "icon_small");
        EXPECT_EQ(scheduled.notification.largeIcon, "icon_large");
        EXPECT_TRUE(scheduled.notification.shouldAutoCancel);
        EXPECT_EQ(manager->MaxClickDate(), c.windowEnd);
        // Read key by key from the settings; a part that was never saved comes back as -1 and
        // breaks the comparison.
        const LocalDateTime stored{Stored("SEND_NOTIFICATION_YEAR"),   Stored("SEND_NOTIFICATION_MONTH"),
                                   Stored("SEND_NOTIFICATION_DAY"),    Stored("SEND_NOTIFICATION_HOUR"),
                                   Stored("SEND_NOTIFICATION_MINUTE"), Stored("SEND_NOTIFICATION_SECOND")};
        EXPECT_EQ(stored, c.windowEnd);
        // Opening the file a second time checks what reached the disk, not just the values held in
        // memory.
        auto reopened = Platform::StoredSettings::Open(Platform::StoredSettings::Current()->File());
        EXPECT_EQ(reopened->GetInt("SEND_NOTIFICATION_DAY", -1), c.windowEnd.day) << "saved as the player leaves";
        // Only the pause changes here and no focus arrives, so isNotified stays true and the
        // second pause sends nothing.
        pump.Engine().SetPaused(false);
        pump.Engine().SetPaused(true);
        EXPECT_EQ(device.Scheduled().size(), 1u) << "a pending notification is not sent twice";

        const auto* channel = device.FindChannel("channel_DailyReward");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->name, "DailyRewardChannel");
        EXPECT_EQ(channel->description, "Daily reward channel");
        EXPECT_EQ(channel->importance, Platform::NotificationImportance::Default);
        EXPECT_TRUE(channel->enableVibration);
        EXPECT_FALSE(channel->canBypassDnd || channel->canShowBadge || channel->enableLights);
        EXPECT_EQ(channel->lockScreenVisibility, Platform::LockScreenVisibility::Private);
        Return();
        NextCase();
    }
}

// Two different reasons for silence are checked: the manager being switched off, and a pause that
// belongs to a video. The last part shows that the second reason ends with the return, so a later
// pause schedules as usual.
TEST_F(DailyRewardTest, NothingIsScheduledInReviewModeOrForAnAdsPauseWhoseReturnClearsTheFlag)
{
    ScriptedRemote::values = {{"REVIEW_MODE", "true"}};
    StartGame();
    EXPECT_FALSE(manager->GetGameObject().ActiveSelf()) << "the level rules switch it off in review mode";
    Leave();
    EXPECT_TRUE(device.Scheduled().empty());
    Return();
    NextCase();

    // "REVIEW_MODE" that is not a boolean leaves the daily reward on (unlike the ads glue).
    ScriptedRemote::values = {{"REVIEW_MODE", "yes"}};
    StartGame();
    ASSERT_TRUE(manager->GetGameObject().ActiveSelf());
    EXPECT_FALSE(manager->ReviewMode());
    ads.ready = true;
    ASSERT_TRUE(Banners::instance);
    // Starting the video sets the manager's pausedInAd flag, and this flag alone holds back the
    // notification at the pause that follows.
    Banners::instance->ShowRewardedVideo(RewardedVideo_Placement::VIDEO_FOR_COINS);
    EXPECT_TRUE(manager->PausedInAd()) << "the ads glue marks the video's pause";
    Leave();
    EXPECT_TRUE(device.Scheduled().empty()) << "the video's pause schedules nothing";
    // The focus handler tests the flag first and clears it afterwards, so this return does no
    // claim check but the next pause counts as the player's own.
    Return();
    EXPECT_FALSE(manager->PausedInAd());
    // The first pair of parentheses fetches the event, the second raises it; this ends the video
    // before the player leaves.
    TWSDK::VideoCancelEvent()();
    Leave();
    EXPECT_EQ(device.Scheduled().size(), 1u) << "the player's own leaving schedules it";
}

TEST_F(DailyRewardTest, RemoteTextsAndValuesOutOfRangeFallBackWithoutThrowing)
{
    // Holds one real placeholder among stray and unmatched braces. Only {0} may change; the rest
    // has to come through letter for letter.
    ScriptedRemote::values = {{"DAILYREWARD_PUSH_MESSAGE", "Come back in {0} min {x} {1} { 50% {off}"},
                              {"DAILYREWARD_PUSH_HOUR", "25"},
                              {"DAILYREWARD_PUSH_MINUTE", "60"},
                              {"DAILYREWARD_PUSH_SECOND", "-1"},
                              {"DAILYREWARD_TIME_INTERVAL", "0"},
                              {"DAILYREWARD_WAITING_TIME", "soon"},
                              {"DAILYREWARD_REWARD_VALUE", "-300"}};
    StartGame();
    // The 15 also shows the order of work: the waiting time "soon" must already have been replaced
    // by its default when the message is built.
    EXPECT_EQ(manager->message, "Come back in 15 min {x} {1} { 50% {off}");
    // Bad values are replaced by a fallback and not moved to the nearest limit: hour 25 becomes
    // 12, not 23, and minute 60 becomes 0, not 59.
    EXPECT_EQ(manager->dailyRewardPushHour, 12);
    EXPECT_EQ(manager->dailyRewardPushMinute, 0);
    EXPECT_EQ(manager->dailyRewardPushSecond, 0);
    EXPECT_EQ(manager->dailyRewardTimeInterval, 6);
    EXPECT_EQ(manager->dailyRewardWaitingTime, 15);
    // For the reward the range fallback is 0 and not the usual 100, and 0 times any level factor
    // stays 0.
    EXPECT_EQ(manager->GetRewardValue(), 0) << "a negative reward pays nothing";
    Leave();
    ASSERT_EQ(device.Scheduled().size(), 1u);
    // All three parts of the push time fell back, so leaving on June 10 gives noon on June 11.
    EXPECT_EQ(device.Scheduled().front().notification.fireTime, LocalDateTime({2026, 6, 11, 12, 0, 0}));
}

// The player leaves at 20:00 on June 10 and taps at the time given by the row. The stored window,
// the clock and the claimed flag together decide the screen.
TEST_F(DailyRewardTest, OpeningFromTheNotificationGrantsTheFreeRewardInItsWindowAndTheVideoOfferAfterIt)
{
    struct Case {
        const char* name;
        int pushMinute;
        LocalDateTime opened;
        Shown expected;
    };
    // With minute 0 the free window runs from 12:00:00 up to but not including 12:15:00, and the
    // video offer from there up to 13:00:00. With minute 50 the window ends at 13:05, so the offer
    // lasts until 14:00: the hour that counts is the one holding the window's end, not the fire
    // time.
    const Case cases[] = {
        {"at the fire time", 0, {2026, 6, 11, 12, 0, 0}, Shown::free},
        {"before the window ends", 0, {2026, 6, 11, 12, 14, 59}, Shown::free},
        {"at the window's end", 0, {2026, 6, 11, 12, 15, 0}, Shown::video},
        {"late in the hour", 0, {2026, 6, 11, 12, 59, 59}, Shown::video},
        {"before the fire time", 0, {2026, 6, 11, 11, 59, 0}, Shown::nothing},
        {"the next hour", 0, {2026, 6, 11, 13, 0, 0}, Shown::nothing},
        {"another day", 0, {2026, 6, 12, 12, 5, 0}, Shown::nothing},
        {"a window across the hour, at once", 50, {2026, 6, 11, 12, 50, 0}, Shown::free},
        {"a window across the hour, in the next", 50, {2026, 6, 11, 13, 4, 0}, Shown::free},
        {"a window across the hour, after it", 50, {2026, 6, 11, 13, 5, 0}, Shown::video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRemote::values = {{"DAILYREWARD_PUSH_MINUTE", std::to_string(c.pushMinute)}};
        // Starting from a claimed state proves that the tap itself opens a new claim; without that
        // reset no row could show a screen.
        Platform::StoredSettings::Current()->SetInt("REWARD_CLAIMED", 1); // the day before's reward was taken
        now = {2026, 6, 10, 20, 0, 0};
        StartGame();
        Leave();
        OpenFromNotificationAt(c.opened);
        EXPECT_STREQ(Name(WhatIsShown()), Name(c.expected));
        // The tap sets the flag to 0 and only a granted screen sets it back to 1, so 0 remains
        // where the time lies outside both windows.
        EXPECT_EQ(Stored("REWARD_CLAIMED"), c.expected == Shown::nothing ? 0 : 1);
        EXPECT_TRUE(device.Scheduled().empty()) << "the return cancels it";

        // Once per notification: checked again in the same window, nothing more is shown.
        free->Hide();
        video->HideScreen();
        // Called directly, without a new tap. Rows that showed a screen are now stopped by the
        // claimed flag, the others still by the time.
        manager->DoingAfterNotificationClick();
        EXPECT_STREQ(Name(WhatIsShown()), "nothing");
        NextCase();
    }
}

// Follows one player over three days through the ways a notification can reach the game: a tap
// that starts it, a return by the icon, and an arrival while it runs.
TEST_F(DailyRewardTest, AColdStartFromTheNotificationOrOneArrivingWhilePlayingGrantsItOnce)
{
    now = {2026, 6, 10, 20, 0, 0};
    StartGame();
    Leave();
    // Kept before the process ends, because the tap comes after the manager is gone while the
    // device still holds the schedule.
    const int id = ScheduledId();
    // The phone ends the game in the background; the player taps the notification in its window.
    EndProcess();
    now = {2026, 6, 11, 12, 3, 0};
    ASSERT_TRUE(device.OpenAppFrom(id));
    // No focus event is sent here; the manager finds the opening while it is being initialised, at
    // 12:03 and so within 12:00 to 12:15.
    StartGame();
    EXPECT_STREQ(Name(WhatIsShown()), "free");
    EXPECT_TRUE(device.Scheduled().empty() && device.Displayed().empty());
    free->Hide();
    // The manager remembers the tap it has handled, so initialising it again neither clears the
    // claimed flag nor shows the screen.
    Make("LevelRules").AddComponent<GameManager>(); // the game scene again: the same opening is not a new one
    Frame();
    EXPECT_STREQ(Name(WhatIsShown()), "nothing");

    // The next day's notification is shown late in its hour; the player comes back from the icon: already claimed.
    Leave();
    // Leaving on June 11 set the window for June 12 from 12:00 to 12:15, so 12:40 falls in the
    // video offer's time. Without a tap the flag is still 1 from the day before, and that blocks
    // the offer.
    now = {2026, 6, 12, 12, 40, 0};
    ASSERT_TRUE(device.Fire(ScheduledId(), /*appInForeground=*/false));
    Return();
    EXPECT_STREQ(Name(WhatIsShown()), "nothing");
    // A notification that arrives while the game runs is a new one.
    Leave();
    now = {2026, 6, 13, 12, 40, 0};
    // Arrival in the foreground raises the received event, whose handler clears the claimed flag
    // and checks at once. That is why the offer appears without a call to Return.
    ASSERT_TRUE(device.Fire(ScheduledId(), /*appInForeground=*/true));
    EXPECT_STREQ(Name(WhatIsShown()), "video");
    EXPECT_EQ(Stored("REWARD_CLAIMED"), 1);
}

// The amount is the remote value times the level plus one, and the test follows it from the
// manager through the button into the wallet.
TEST_F(DailyRewardTest, TheRewardGrowsWithTheUnlockedLevelAndTheFreeScreenPaysIt)
{
    struct Case {
        const char* name;
        int level;
        const char* remoteValue;
        int expected;
    };
    // Traced through the formula: 100 * (4 + 1) = 500; level -3 is raised to 0, giving 100 * 1 =
    // 100; 250 * (2 + 1) = 750; 2000000000 * 10 does not fit an int and stops at its maximum.
    const Case cases[] = {
        {"level 4, the default value", 4, nullptr, 500},
        {"a negative level counts as 0", -3, nullptr, 100},
        {"a remote value", 2, "250", 750},
        {"a huge value saturates", 9, "2000000000", std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so that a row without a remote value gets the default and not a
        // value left by an earlier row.
        ScriptedRemote::values.clear();
        if (c.remoteValue) ScriptedRemote::values["DAILYREWARD_REWARD_VALUE"] = c.remoteValue;
        Platform::StoredSettings::Current()->SetInt("Unlocked_Level_Index", c.level);
        // Each row starts with an empty wallet, so the balance after the button equals the one
        // payment.
        Platform::StoredSettings::Current()->SetInt(StoreFast::CoinsKey, 0);
        StartGame();
        EXPECT_EQ(manager->GetRewardValue(), c.expected);
        free->Show();
        free->OnGetButtonClick();
        EXPECT_EQ(wallet->GetCoins(), c.expected);
        EXPECT_FALSE(free->GetGameObject().ActiveSelf());
        NextCase();
    }
}

// A claim counts only between the button press and the outcome of the video it started. Success
// events raised before or after that must leave the wallet alone.
TEST_F(DailyRewardTest, TheVideoOfferPaysOnlyForItsOwnSucceededVideo)
{
    StartGame();
    Platform::StoredSettings::Current()->SetInt("Unlocked_Level_Index", 1);
    // Adds up the handlers on all three outcome events. A later count equal to `before` means that
    // the screen has left none behind, whichever outcome came.
    const auto handlers = [] {
        return TWSDK::VideoSuccessEvent().Count() + TWSDK::VideoCancelEvent().Count() + TWSDK::VideoFailEvent().Count();
    };
    const std::size_t before = handlers();

    ads.ready = false;
    video->ShowScreen();
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FALSE(claim->ActiveSelf());
    video->OnClaimButtonClick();
    EXPECT_EQ(handlers(), before) << "no handlers without a video on its way";
    EXPECT_FALSE(manager->GetAdReward());
    // The press without a ready video attached nothing, so this success has no listener that would
    // pay the daily reward.
    TWSDK::VideoSuccessEvent()(); // another placement's video
    EXPECT_EQ(wallet->GetCoins(), 0);

    ads.ready = true;
    Frame();
    EXPECT_FALSE(blocker->ActiveSelf()) << "checked every frame while blocked";
    EXPECT_TRUE(claim->ActiveSelf());

    struct Case {
        const char* name;
        // A reference to the event itself, so raising it through the row reaches the handlers the
        // screen attached.
        Platform::Event<>& outcome;
        int coins;
    };
    // At unlocked level 1 the reward is 100 * (1 + 1) = 200. The paying row comes last, so the
    // rows before it can expect a balance of 0.
    const Case cases[] = {{"cancelled", TWSDK::VideoCancelEvent(), 0},
                          {"failed", TWSDK::VideoFailEvent(), 0},
                          {"succeeded", TWSDK::VideoSuccessEvent(), 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to 0 in each round, so that a 1 found at the end can only come from that round's
        // success.
        Platform::StoredSettings::Current()->SetInt("REWARD_CLAIMED", 0);
        video->ShowScreen();
        video->OnClaimButtonClick();
        EXPECT_EQ(ads.shown.back(), "VIDEO_FOR_DAILY_REWARD");
        EXPECT_TRUE(manager->GetAdReward());
        // The manager's getAdReward flag is up during this pause and keeps it from scheduling; the
        // focus in Return takes it down again.
        Leave();
        EXPECT_TRUE(device.Scheduled().empty()) << "the reward's own video schedules nothing";
        c.outcome();
        Return();
        EXPECT_FALSE(manager->GetAdReward());
        EXPECT_FALSE(video->GetGameObject().ActiveSelf());
        EXPECT_EQ(wallet->GetCoins(), c.coins);
        EXPECT_EQ(Stored("REWARD_CLAIMED"), c.coins ? 1 : 0);
        EXPECT_EQ(handlers(), before);
    }
    // Its handlers are gone after the first outcome, so a second success finds nobody to pay.
    TWSDK::VideoSuccessEvent()();
    EXPECT_EQ(wallet->GetCoins(), 200) << "paid once";

    // Refusing closes the offer without starting a video, and the balance stays at 200.
    video->ShowScreen();
    video->OnRefuseButtonClick();
    EXPECT_FALSE(video->GetGameObject().ActiveSelf());
    EXPECT_EQ(wallet->GetCoins(), 200);
}

// Two managers would each react to every pause and focus, so the one that came first has to remain
// the only one.
TEST_F(DailyRewardTest, TheFirstManagerSurvivesSceneLoadsAndALaterOneRemovesItself)
{
    StartGame();
    EXPECT_EQ(manager->GetGameObject().GetScene().Name(), Platform::SceneManager::PersistentSceneName);
    auto& later = Make("Notifications").AddComponent<PushNotificationsManager>();
    // Taken before the frame runs, since the later manager is destroyed in it; the reference then
    // tests false, where a plain pointer would dangle.
    const Platform::Ref<PushNotificationsManager> second(&later);
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(PushNotificationsManager::Instance.Get(), manager.Get());
}

TEST_F(DailyRewardTest, TheSunshaftTurnsAboutItsBackAxisWhileTheScreenIsUp)
{
    StartGame();
    auto& shaft = Make("Sunshaft", &free->GetGameObject().GetTransform());
    free->sunshaftImage = &shaft.AddComponent<Platform::UI::Image>();
    // Set here although it equals the default, so that the angle expected below depends on this
    // test alone.
    free->rotationVelocity = 30.0f;
    AdvanceSeconds(1.0);
    // The screen hid itself at start, and an inactive object gets no updates, so a whole second
    // leaves the angle at 0.
    EXPECT_EQ(shaft.GetTransform().LocalEulerAngles().z, 0.0f) << "still while hidden";
    free->Show();
    AdvanceSeconds(1.0);
    const auto turned = shaft.GetTransform().LocalEulerAngles();
    // Turning by 30 degrees about the negative z axis reads as 360 - 30 = 330 in Euler angles. The
    // tolerance of half a degree equals a sixtieth of a second at this speed.
    EXPECT_NEAR(turned.z, 330.0f, 0.5f) << "30 degrees about the back axis: clockwise as seen";
    EXPECT_NEAR(turned.x, 0.0f, 0.01f);
    EXPECT_NEAR(turned.y, 0.0f, 0.01f);
}

} // namespace
} // namespace Rovanta
