/*
 * Simulates the device with lists of channels, scheduled records and displayed records. Sending
 * adds a record to the schedule, firing copies it to the displayed list, and a tap copies it from
 * there into the last intent. Nothing here watches the time: a notification fires only when Fire
 * is called, directly or through OpenAppFrom.
 */
#include "platform/notifications/local_notifications.h"

#include <algorithm>
#include <utility>

namespace Platform {

LocalNotifications& LocalNotifications::Current()
{
    static LocalNotifications device;
    return device;
}

void LocalNotifications::RegisterNotificationChannel(NotificationChannel channel)
{
    const auto same = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (same != channels.end()) *same = std::move(channel);
    else channels.push_back(std::move(channel));
}

const NotificationChannel* LocalNotifications::FindChannel(std::string_view id) const
{
    const auto found = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == id; });
    // Points into the channel list, so registering another channel or a reset can invalidate it.
    return found == channels.end() ? nullptr : &*found;
}

int LocalNotifications::SendNotification(LocalNotification notification, std::string_view channelId)
{
    const int id = nextId++;
    scheduled.push_back({id, std::string(channelId), std::move(notification), 0});
    return id;
}

void LocalNotifications::CancelAllDisplayedNotifications() { displayed.clear(); }

void LocalNotifications::CancelAllScheduledNotifications() { scheduled.clear(); }

std::optional<NotificationRecord> LocalNotifications::GetLastNotificationIntent() const { return lastIntent; }

bool LocalNotifications::Fire(int id, bool appInForeground)
{
    const auto found = std::find_if(scheduled.begin(), scheduled.end(), [id](const auto& n) { return n.id == id; });
    if (found == scheduled.end()) return false;
    // Copied first, because the record is then erased or moved to its next time, while the
    // displayed one keeps the time it fired for.
    NotificationRecord fired = *found;
    if (const auto repeat = found->notification.repeatIntervalMinutes; repeat && *repeat > 0) {
        found->notification.fireTime = found->notification.fireTime.AddMinutes(*repeat);
    } else {
        scheduled.erase(found);
    }
    if (!FindChannel(fired.channelId)) return true;
    // A repeat replaces its earlier showing, so an id is displayed at most once.
    std::erase_if(displayed, [id](const auto& n) { return n.id == id; });
    displayed.push_back(fired);
    // Handlers get the local copy, so they may cancel notifications without destroying the record
    // they are reading.
    if (appInForeground) received(fired);
    return true;
}

bool LocalNotifications::OpenAppFrom(int id)
{
    const auto isIt = [id](const auto& n) { return n.id == id; };
    // One already displayed is not fired again, so a tap does not advance its repeat. The search
    // below settles whether firing displayed anything.
    if (std::none_of(displayed.begin(), displayed.end(), isIt)) Fire(id, false);
    const auto shown = std::find_if(displayed.begin(), displayed.end(), isIt);
    if (shown == displayed.end()) return false;
    lastIntent = *shown;
    lastIntent->tap = ++taps;
    if (shown->notification.shouldAutoCancel) displayed.erase(shown);
    return true;
}

void LocalNotifications::Reset()
{
    channels.clear();
    scheduled.clear();
    displayed.clear();
    lastIntent.reset();
    // Ids start over, so an id kept from before a reset can name a different notification
    // afterwards.
    nextId = 1;
    taps = 0;
    received.Clear();
    LocalClock::Install({});
}

} // namespace Platform
