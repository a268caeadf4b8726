// LocalNotifications: the phone's local-notification service as the game's notification package offers it — channels,
// notifications scheduled for a fire time (optionally repeating) with a title, a text and icons, cancelling, the
// notification the application was opened from, and an event for a notification that arrives while the application
// runs. The simulated device records everything, and tests (or a run) play the device's side: a notification fires,
// the player taps one and the application comes up from it.
//
//   auto& notifications = Platform::LocalNotifications::Current();
//   notifications.RegisterNotificationChannel({.id = "channel_News", .name = "News", .description = "Daily news"});
//   Platform::LocalNotification note{.title = "Hello", .text = "Come back", .fireTime = Platform::LocalClock::Now()};
//   int id = notifications.SendNotification(note, "channel_News");
//   notifications.Fire(id, /*appInForeground=*/true);   // the device: shown, and OnNotificationReceived raised
//   notifications.OpenAppFrom(id);                      // the player taps it: GetLastNotificationIntent() tells it
//
// A notification on a channel that was never registered is recorded but never shown (as on the phone). Every tap is
// a new intent (its `tap` number grows), so the application can tell a new opening from one it has already handled.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/notifications/local_date_time.h"

namespace Platform {

enum class NotificationImportance { None, Min, Low, Default, High };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id{};
    std::string name{};
    std::string description{};
    NotificationImportance importance = NotificationImportance::Default;
    bool enableVibration = false;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    std::vector<std::int64_t> vibrationPattern{}; // ms; empty: the device's own
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
    std::string title{};
    std::string text{};
    LocalDateTime fireTime{};
    // Minutes between repeats; none: fires once.
    std::optional<std::int64_t> repeatIntervalMinutes{};
    std::string smallIcon{};
    std::string largeIcon{};
    bool shouldAutoCancel = false;
};

// A notification the device holds (scheduled or displayed), or the one the application was opened from.
struct NotificationRecord {
    int id = 0;
    std::string channelId{};
    LocalNotification notification{};
    // For an intent: which tap of the device it came from (1 for the first).
    std::uint64_t tap = 0;
};

class LocalNotifications {
public:
    static LocalNotifications& Current();

    // A channel with the same id replaces the earlier one.
    void RegisterNotificationChannel(NotificationChannel channel);
    // Schedules `notification` on `channelId`; its id.
    int SendNotification(LocalNotification notification, std::string_view channelId);
    void CancelAllDisplayedNotifications();
    void CancelAllScheduledNotifications();
    // The notification the player opened the application from last; none when it was started otherwise.
    std::optional<NotificationRecord> GetLastNotificationIntent() const;
    // Raised when a notification fires while the application is in the foreground.
    Event<const NotificationRecord&>& OnNotificationReceived() { return received; }

    // The simulated device's side.
    const std::vector<NotificationChannel>& Channels() const { return channels; }
    const NotificationChannel* FindChannel(std::string_view id) const;
    const std::vector<NotificationRecord>& Scheduled() const { return scheduled; }
    const std::vector<NotificationRecord>& Displayed() const { return displayed; }
    // The scheduled notification `id` fires: it is displayed (on a registered channel), a repeating one stays
    // scheduled at its next fire time and a one-off one leaves the schedule; with `appInForeground` the application
    // receives it. False when no such notification is scheduled.
    bool Fire(int id, bool appInForeground);
    // The player taps notification `id` (a scheduled one fires first, in the background): it becomes the last
    // intent, and an auto-cancelling one leaves the tray. False when the device holds no such notification.
    bool OpenAppFrom(int id);
    // The player starts the application from its icon: no intent.
    void OpenAppFromIcon() { lastIntent.reset(); }
    // No channels, notifications, intent or subscribers; the local clock back to the device's.
    void Reset();

private:
    std::vector<NotificationChannel> channels;
    std::vector<NotificationRecord> scheduled;
    std::vector<NotificationRecord> displayed;
    std::optional<NotificationRecord> lastIntent;
    int nextId = 1;
    std::uint64_t taps = 0;
    Event<const NotificationRecord&> received;
};

} // namespace Platform
