// PushNotificationsManager: the daily reward's local notification. When the player leaves the game it schedules one
// repeating notification, for tomorrow at the push time (or, in interval mode, a few minutes ahead), and stores the end
// of its claim window; opening the game from it while the window is open shows the free reward screen, opening it
// later in that clock hour offers the reward for a rewarded video. A return cancels what was scheduled and runs the
// same check. A scene component that survives scene loads; the first one made is `Instance` (a later one removes its
// own object). The level rules initialise it when the game scene starts.
//
//   if (auto notifications = Rovanta::PushNotificationsManager::Instance) {
//       notifications->InitializeManager();
//       if (notifications->CheckReviewMode()) notifications->GetGameObject().SetActive(false);
//   }
//   {"type": "Rovanta.PushNotificationsManager", "notificationBody": "Come back within {0} minutes"}
//
// The settings are read from remote configuration at initialisation: an absent key keeps the scene's value, one that
// does not parse (or lies out of range: an hour outside 0..23, a minute or second outside 0..59, an interval below one
// minute, a negative wait or reward) gets its default. The body's "{0}" becomes the waiting minutes; any other text,
// braces included, is kept as it is.
//
// The claim window of a notification runs from its fire time F to W = F + the waiting minutes: inside it the free
// reward, from W to the end of W's clock hour the video offer, at any other time nothing. A reward screen is shown at
// most once per notification: showing one stores "REWARD_CLAIMED" = 1; opening the game from a notification (cold or
// from the background, each tap once) or receiving one while playing stores 0. A pause that a rewarded video causes
// (`pausedInAd`, set by the ads glue, or the daily reward's own video) schedules nothing and its return checks
// nothing; that return clears both flags. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/economy/ad_pause_flag.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/notifications/local_date_time.h"
#include "platform/notifications/local_notifications.h"

namespace Rovanta {

enum class NotificationType { TIME_INTERVAL = 0, CONSTANT_HOURS = 1 };

class PushNotificationsManager final : public Platform::Component, public AdPauseFlag {
public:
    static Platform::Ref<PushNotificationsManager> Instance;

    static constexpr const char* ChannelId = "channel_DailyReward";
    static constexpr const char* notificationSendYearKey = "SEND_NOTIFICATION_YEAR";
    static constexpr const char* notificationSendMonthKey = "SEND_NOTIFICATION_MONTH";
    static constexpr const char* notificationSendDayKey = "SEND_NOTIFICATION_DAY";
    static constexpr const char* notificationSendHourKey = "SEND_NOTIFICATION_HOUR";
    static constexpr const char* notificationSendMinuteKey = "SEND_NOTIFICATION_MINUTE";
    static constexpr const char* notificationSendSecondKey = "SEND_NOTIFICATION_SECOND";
    static constexpr const char* rewardClaimedKey = "REWARD_CLAIMED";

    // Settings (scene values, then remote configuration).
    int dailyRewardWaitingTime = 15;  // minutes
    int dailyRewardPushHour = 12;
    int dailyRewardPushMinute = 0;
    int dailyRewardPushSecond = 0;
    int dailyRewardTimeInterval = 6;  // minutes
    int dailyRewardRewardValue = 100; // coins per unlocked level
    bool useTimeInterval = false;
    bool reviewMode = false;
    std::string notificationTitle;
    std::string notificationBody;

    std::string message;
    NotificationType notificationType = NotificationType::CONSTANT_HOURS;
    Platform::LocalDateTime currentDateTime{};
    Platform::LocalDateTime pushNotificationFireDateTime{};
    std::int64_t intervalSpan = 0; // minutes
    // The end W of the claim window of the last scheduled notification; all 0 when none was.
    int notificationMaxClickYear = 0;
    int notificationMaxClickMonth = 0;
    int notificationMaxClickDay = 0;
    int notificationMaxClickHour = 0;
    int notificationMaxClickMinute = 0;
    int notificationMaxClickSecond = 0;
    int rewardClaimed = 0;
    bool isNotified = false;
    bool getAdReward = false;
    Platform::NotificationChannel NotificationChannel{};

    void InitializeManager();
    void Deinitialize();
    // The next fire time, its mode and repeat interval, from `now`.
    void SetupNotificationDate(Platform::LocalDateTime now);
    void SendNotification();
    void DoingAfterNotificationClick();
    void SaveClaimedReward(int i, bool isFromNotification);
    // Stores W and keeps it as the window's end from now on.
    void SaveMaxClickDate(Platform::LocalDateTime date);
    // Inside the free window [W - waiting, W).
    bool CheckMaxClickDate(Platform::LocalDateTime now) const;
    // Inside the video offer's window [W, end of W's clock hour).
    bool CheckMaxClickTimeExceeded(Platform::LocalDateTime now) const;
    // The reward value times (unlocked level + 1), saturating; never negative.
    int GetRewardValue() const;
    void AddDailyReward();
    void DoOnGetFocus();
    void RefuseDailyReward() {}
    Platform::LocalDateTime MaxClickDate() const;

    bool ReviewMode() const { return reviewMode; }
    bool IsNotified() const { return isNotified; }
    bool PausedInAd() const { return pausedInAd; }
    void SetPausedInAd(bool value) { pausedInAd = value; }
    bool GetAdReward() const { return getAdReward; }
    void SetGetAdReward(bool value) { getAdReward = value; }
    bool CheckReviewMode() const { return reviewMode; }
    bool CheckIsNotifiedWhilePlaying() const { return !reviewMode && isNotified; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    struct Running {
        Platform::ScopedSubscription received;
        // The tap of the last notification opening already handled, so each opening resets the claim once.
        std::uint64_t handledTap = 0;
    };

    void ReadRemoteSettings();
    void CancelAll() const;
    // Whether the application was opened from a notification tap not handled yet; marks it handled.
    bool TakeNewOpening();

    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
