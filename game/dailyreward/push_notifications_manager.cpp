/*
 * Schedules a local notification when the player leaves the game and decides on the return which
 * reward screen, if any, to show. InitializeManager has to run first: it loads the stored claim
 * window, the claimed flag and the remote values that the other methods use. On a pause the fire
 * time is worked out, sent to the device and stored as the end of the window; on focus, a tap or
 * an arrival, the clock is compared with that end. The stored claimed flag limits a notification
 * to one grant, and three run-time flags keep pauses caused by videos out of the cycle.
 */
#include "game/dailyreward/push_notifications_manager.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "game/dailyreward/daily_reward_ad_screen.h"
#include "game/dailyreward/daily_reward_screen.h"
#include "game/economy/store_fast.h"
#include "game/input/remote_value.h"
#include "game/levels/level_manager.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<PushNotificationsManager> PushNotificationsManager::Instance;

namespace {

constexpr std::int64_t MinutesPerDay = 24 * 60;

// Remote text is only ever shown: "{0}" becomes the argument and nothing else is read as a format.
std::string WithFirstArgument(std::string_view text, int argument)
{
    constexpr std::string_view Placeholder = "{0}";
    std::string result;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(Placeholder, at);
        // Copies the text up to the placeholder, or the whole rest when none is left. The search
        // goes on behind the placeholder, so "{0} or {0}" with 15 gives "15 or 15" and inserted
        // digits are not searched again.
        result += text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at);
        if (found == std::string_view::npos) return result;
        result += std::to_string(argument);
        at = found + Placeholder.size();
    }
}

// Replaces and does not clamp: hour 25 with the range 0 to 23 and fallback 12 becomes 12, not 23.
// Both limits count as valid.
void KeepWithin(int& value, int low, int high, int fallback)
{
    if (value < low || value > high) value = fallback;
}

std::string Flags(const PushNotificationsManager& m)
{
    std::string flags = " IsNotified: ";
    flags += m.isNotified ? "True" : "False";
    flags += ", IsPausedInAd: ";
    flags += m.pausedInAd ? "True" : "False";
    flags += ", GetReward: ";
    flags += m.getAdReward ? "True" : "False";
    return flags;
}

} // namespace

void PushNotificationsManager::Awake()
{
    if (Instance && Instance.Get() != this) {
        // The first manager keeps the pause and focus of the whole run; a scene reload's copy would double them.
        Platform::Destroy(GetGameObject());
        // Leaves Instance pointing at the first manager; going on would put the copy that is being
        // destroyed in its place.
        return;
    }
    Instance = this;
    Platform::DontDestroyOnLoad(GetGameObject());
}

// May run again on the same manager when the game scene comes back. The remote values must be read
// before the message is built and before an opening is handled, because both use the waiting time.
void PushNotificationsManager::InitializeManager()
{
    currentDateTime = Platform::LocalClock::Now();
    isNotified = false;
    pausedInAd = false;
    getAdReward = false;
    const auto settings = Platform::StoredSettings::Current();
    // A year of 0 means that no window was ever stored; both window checks then return false.
    notificationMaxClickYear = settings->GetInt(notificationSendYearKey, 0);
    notificationMaxClickMonth = settings->GetInt(notificationSendMonthKey, 0);
    notificationMaxClickDay = settings->GetInt(notificationSendDayKey, 0);
    notificationMaxClickHour = settings->GetInt(notificationSendHourKey, 0);
    notificationMaxClickMinute = settings->GetInt(notificationSendMinuteKey, 0);
    notificationMaxClickSecond = settings->GetInt(notificationSendSecondKey, 0);
    rewardClaimed = settings->GetInt(rewardClaimedKey, 0);
    ReadRemoteSettings();
    message = WithFirstArgument(notificationBody, dailyRewardWaitingTime);
    Platform::EngineLog::Info("Daily reward: current date and time " + currentDateTime.ToString() +
                              ", reward claimed: " + std::to_string(rewardClaimed) + ", message: " + message);

    NotificationChannel = {.id = ChannelId,
                           .name = "DailyRewardChannel",
                           .description = "Daily reward channel",
                           .importance = Platform::NotificationImportance::Default,
                           .enableVibration = true,
                           .canBypassDnd = false,
                           .canShowBadge = false,
                           .enableLights = false,
                           .vibrationPattern = {},
                           .lockScreenVisibility = Platform::LockScreenVisibility::Private};
    auto& notifications = Platform::LocalNotifications::Current();
    notifications.RegisterNotificationChannel(NotificationChannel);
    run->received = Platform::ScopedSubscription(
        notifications.OnNotificationReceived(),
        [self = Platform::Ref<PushNotificationsManager>(this)](const Platform::NotificationRecord&) {
            // The manager may be destroyed before an event arrives; its reference then tests false
            // and the event is ignored.
            if (!self) return;
            // The flag has to be cleared first, since the check below reads it back from the
            // settings and grants only at 0.
            self->SaveClaimedReward(0, true);
            self->DoingAfterNotificationClick();
        });
    // A start by tapping is handled here because isNotified was just cleared, so the focus handler
    // would not get as far as DoOnGetFocus.
    if (TakeNewOpening()) {
        Platform::EngineLog::Warning("[ANDROID] App was opened with notification!");
        SaveClaimedReward(0, true);
        DoingAfterNotificationClick();
        CancelAll();
    }
}

void PushNotificationsManager::ReadRemoteSettings()
{
    ReadRemoteValue("DAILYREWARD_WAITING_TIME", dailyRewardWaitingTime, 15);
    ReadRemoteValue("DAILYREWARD_PUSH_HOUR", dailyRewardPushHour, 12);
    ReadRemoteValue("DAILYREWARD_PUSH_MINUTE", dailyRewardPushMinute, 0);
    ReadRemoteValue("DAILYREWARD_PUSH_SECOND", dailyRewardPushSecond, 0);
    ReadRemoteValue("DAILYREWARD_TIME_INTERVAL", dailyRewardTimeInterval, 6);
    ReadRemoteValue("DAILYREWARD_REWARD_VALUE", dailyRewardRewardValue, 100);
    ReadRemoteValue("DAILYREWARD_USE_TIME_INTERVAL", useTimeInterval, false);
    ReadRemoteValue("REVIEW_MODE", reviewMode, false);
    TryGetRemoteValue("DAILYREWARD_PUSH_TITLE", notificationTitle);
    TryGetRemoteValue("DAILYREWARD_PUSH_MESSAGE", notificationBody);
    // Out-of-range values would build no valid date or an endless repeat; they get the defaults.
    constexpr int Max = std::numeric_limits<int>::max();
    KeepWithin(dailyRewardPushHour, 0, 23, 12);
    KeepWithin(dailyRewardPushMinute, 0, 59, 0);
    KeepWithin(dailyRewardPushSecond, 0, 59, 0);
    KeepWithin(dailyRewardTimeInterval, 1, Max, 6);
    KeepWithin(dailyRewardWaitingTime, 0, Max, 15);
    // Here the fallback differs from the default of 100: a negative reward pays nothing.
    KeepWithin(dailyRewardRewardValue, 0, Max, 0);
}

void PushNotificationsManager::Deinitialize()
{
    isNotified = false;
    Platform::EngineLog::Info("Daily reward: deinitialised");
}

// Only computes the fire time and the repeat span; nothing is sent or stored. SendNotification
// uses both, so this must run before it.
void PushNotificationsManager::SetupNotificationDate(Platform::LocalDateTime now)
{
    if (useTimeInterval) {
        notificationType = NotificationType::TIME_INTERVAL;
        intervalSpan = dailyRewardTimeInterval;
        pushNotificationFireDateTime = now.AddMinutes(dailyRewardTimeInterval);
    } else {
        notificationType = NotificationType::CONSTANT_HOURS;
        intervalSpan = MinutesPerDay;
        // Always tomorrow, even when today's push time is still ahead.
        pushNotificationFireDateTime =
            now.AtTime(dailyRewardPushHour, dailyRewardPushMinute, dailyRewardPushSecond).AddDays(1);
    }
}

void PushNotificationsManager::CancelAll() const
{
    auto& notifications = Platform::LocalNotifications::Current();
    notifications.CancelAllDisplayedNotifications();
    notifications.CancelAllScheduledNotifications();
}

void PushNotificationsManager::SendNotification()
{
    // Sending adds to what the device already holds, so older notifications go first and one stays
    // pending.
    CancelAll();
    Platform::LocalNotifications::Current().SendNotification({.title = notificationTitle,
                                                              .text = message,
                                                              .fireTime = pushNotificationFireDateTime,
                                                              .repeatIntervalMinutes = intervalSpan,
                                                              .smallIcon = "icon_small",
                                                              .largeIcon = "icon_large",
                                                              .shouldAutoCancel = true},
                                                             ChannelId);
    isNotified = true;
    // Stores the end of the window, not the fire time: 12:00 with a waiting time of 15 is saved as
    // 12:15.
    SaveMaxClickDate(pushNotificationFireDateTime.AddMinutes(dailyRewardWaitingTime));
    Platform::EngineLog::Info("Daily reward: notification sent for " + pushNotificationFireDateTime.ToString() +
                              ", claim window until " + MaxClickDate().ToString());
}

// Writes the field and the setting together and saves at once, as the claim check reads the flag
// back from the settings.
void PushNotificationsManager::SaveClaimedReward(int i, bool)
{
    rewardClaimed = i;
    const auto settings = Platform::StoredSettings::Current();
    settings->SetInt(rewardClaimedKey, i);
    settings->Save();
}

void PushNotificationsManager::SaveMaxClickDate(Platform::LocalDateTime date)
{
    notificationMaxClickYear = date.year;
    notificationMaxClickMonth = date.month;
    notificationMaxClickDay = date.day;
    notificationMaxClickHour = date.hour;
    notificationMaxClickMinute = date.minute;
    notificationMaxClickSecond = date.second;
    const auto settings = Platform::StoredSettings::Current();
    settings->SetInt(notificationSendYearKey, date.year);
    settings->SetInt(notificationSendMonthKey, date.month);
    settings->SetInt(notificationSendDayKey, date.day);
    settings->SetInt(notificationSendHourKey, date.hour);
    settings->SetInt(notificationSendMinuteKey, date.minute);
    settings->SetInt(notificationSendSecondKey, date.second);
    // The player is leaving: the window must outlive a process the phone ends in the background.
    settings->Save();
}

Platform::LocalDateTime PushNotificationsManager::MaxClickDate() const
{
    return {notificationMaxClickYear,   notificationMaxClickMonth,  notificationMaxClickDay,
            notificationMaxClickHour,   notificationMaxClickMinute, notificationMaxClickSecond};
}

// Works back from the stored end to the start: an end of 12:15 and 15 minutes of waiting accept
// 12:00:00 to 12:14:59. The end itself is excluded, and CheckMaxClickTimeExceeded takes over
// exactly there.
bool PushNotificationsManager::CheckMaxClickDate(Platform::LocalDateTime now) const
{
    if (notificationMaxClickYear <= 0) return false;
    const auto end = MaxClickDate();
    return end.AddMinutes(-static_cast<std::int64_t>(dailyRewardWaitingTime)) <= now && now < end;
}

bool PushNotificationsManager::CheckMaxClickTimeExceeded(Platform::LocalDateTime now) const
{
    if (notificationMaxClickYear <= 0) return false;
    const auto end = MaxClickDate();
    // Runs from the window's end to the close of the clock hour that holds it. An end of 12:15
    // accepts up to 12:59:59, an end of 13:05 up to 13:59:59.
    return end <= now && now < end.StartOfHour().AddMinutes(60);
}

// Grants at most one screen, free inside the window and the video offer after it. A caller that
// has seen a new notification must clear the claimed flag first; otherwise an earlier grant blocks
// this one.
void PushNotificationsManager::DoingAfterNotificationClick()
{
    const auto now = Platform::LocalClock::Now();
    rewardClaimed = Platform::StoredSettings::Current()->GetInt(rewardClaimedKey, 0);
    if (CheckMaxClickDate(now)) {
        if (rewardClaimed == 0) {
            // Saved before the screen appears, so the notification counts as used once a screen is
            // granted, whether or not its button is pressed.
            SaveClaimedReward(1, false);
            if (auto screen = DailyRewardScreen::Instance) {
                screen->Show();
                screen->SetRewardLabelsText(GetRewardValue());
            }
        }
    } else if (CheckMaxClickTimeExceeded(now)) {
        if (rewardClaimed == 0) {
            SaveClaimedReward(1, false);
            if (auto screen = DailyRewardAdScreen::Instance) {
                screen->ShowScreen();
                screen->SetRewardLabelsText(GetRewardValue());
            }
        }
    }
    // Lets the next pause schedule again, whatever the check found.
    isNotified = false;
}

int PushNotificationsManager::GetRewardValue() const
{
    const int level = std::max(0, Platform::StoredSettings::Current()->GetInt(LevelManager::UnlockedLevelKey, 0));
    // Multiplied in 64 bits and then capped: 2000000000 at level 9 makes 20000000000, which an int
    // cannot hold, so the result is 2147483647. The levels count from 0, hence the added one.
    const std::int64_t amount = static_cast<std::int64_t>(std::max(0, dailyRewardRewardValue)) * (level + 1LL);
    return static_cast<int>(std::min<std::int64_t>(amount, std::numeric_limits<int>::max()));
}

// Works out the amount afresh and does not take it from the labels. Wallet and sound are each
// optional; without a wallet nothing is credited.
void PushNotificationsManager::AddDailyReward()
{
    const int amount = GetRewardValue();
    if (auto wallet = StoreFast::instance) wallet->IncreaseCoins(amount);
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->coins);
}

// Answers true once per tap, because asking also marks the tap as handled. A caller has to act on
// a true result, as the next call returns false.
bool PushNotificationsManager::TakeNewOpening()
{
    const auto intent = Platform::LocalNotifications::Current().GetLastNotificationIntent();
    if (!intent || intent->tap == run->handledTap) return false;
    run->handledTap = intent->tap;
    return true;
}

void PushNotificationsManager::DoOnGetFocus()
{
    // The repeating schedule would otherwise go on firing while the game is open. The stored
    // window is untouched by this and by the new fire time, so the check below still sees the one
    // saved on leaving.
    CancelAll();
    SetupNotificationDate(Platform::LocalClock::Now());
    // Tapping the notification brings the game back as well as starting it: either way it is a new claim.
    if (TakeNewOpening()) SaveClaimedReward(0, true);
    DoingAfterNotificationClick();
    isNotified = false;
}

void PushNotificationsManager::OnApplicationPause(bool paused)
{
    if (!paused) return;
    SetupNotificationDate(Platform::LocalClock::Now());
    // Once a notification is pending, isNotified stops a second pause without a focus in between
    // from sending another. The two ad flags mark pauses that a video causes.
    if (!reviewMode && !isNotified && !pausedInAd && !getAdReward) SendNotification();
    Platform::EngineLog::Info("[GET PAUSED]" + Flags(*this));
}

void PushNotificationsManager::OnApplicationFocus(bool focused)
{
    if (!focused) return;
    if (!reviewMode && isNotified && !pausedInAd && !getAdReward) DoOnGetFocus();
    Platform::EngineLog::Info("[GET FOCUS]" + Flags(*this));
    // Cleared only after the check above, so a return from a video is not taken for a claim, while
    // the next pause counts as the player's own again.
    pausedInAd = false;
    getAdReward = false;
    Platform::EngineLog::Info("[GET FOCUS2]" + Flags(*this));
}

} // namespace Rovanta
