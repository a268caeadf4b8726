/*
 * Tests the local date arithmetic, the replaceable clock and the simulated notification device.
 * The time zone, the clock and the device are shared by the whole process, so the tests put them
 * back: ZoneScope restores TZ, and Reset clears the device and its clock. Notifications are fired
 * by hand, so no test waits for a fire time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/notifications/local_date_time.h"
#include "platform/notifications/local_notifications.h"

namespace {

using Platform::LocalDateTime;
using Platform::LocalNotifications;

// Calendar arithmetic in a zone with daylight saving, so that a clock change is inside the tested range.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // Copied into a string, because the setenv below may invalidate the text getenv returned.
        if (const char* old = std::getenv("TZ")) saved = old;
        // Tells a variable that was not set from one set to empty text, since the destructor
        // restores the two differently.
        hadZone = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        // localtime_r is not required to read TZ again by itself, so the new zone is loaded
        // explicitly.
        tzset();
    }
    ~ZoneScope()
    {
        if (hadZone) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        // Runs after the variable is restored; otherwise later tests could still compute in the
        // test zone.
        tzset();
    }

private:
    std::string saved;
    bool hadZone = false;
};

TEST(LocalDateTimeTest, CalendarDaysKeepTheWallClockAndMinutesCountElapsedTime)
{
    // Central Europe: the clock goes from 02:00 to 03:00 on 29 March 2026.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        LocalDateTime from;
        int days;
        int minutes;
        LocalDateTime expected;
    };
    // In the row with elapsed minutes, 01:50 has ten minutes left until 02:00, which reads 03:00
    // that day; the remaining five give 03:05.
    const Case cases[] = {
        {"month end", {2026, 1, 31, 12, 0, 0}, 1, 0, {2026, 2, 1, 12, 0, 0}},
        {"year end", {2026, 12, 31, 23, 59, 0}, 1, 0, {2027, 1, 1, 23, 59, 0}},
        {"leap day", {2028, 2, 28, 8, 0, 0}, 1, 0, {2028, 2, 29, 8, 0, 0}},
        {"across the clock change a day keeps noon", {2026, 3, 28, 12, 0, 0}, 1, 0, {2026, 3, 29, 12, 0, 0}},
        {"across the clock change minutes are elapsed", {2026, 3, 29, 1, 50, 0}, 0, 15, {2026, 3, 29, 3, 5, 0}},
        {"minutes over midnight and the year", {2026, 12, 31, 23, 55, 30}, 0, 6, {2027, 1, 1, 0, 1, 30}},
        {"minutes back", {2026, 1, 1, 0, 5, 0}, 0, -10, {2025, 12, 31, 23, 55, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adding zero days only normalises, so the rows that test minutes start from their own
        // time.
        LocalDateTime result = c.from.AddDays(c.days);
        if (c.minutes != 0) result = result.AddMinutes(c.minutes);
        EXPECT_EQ(result, c.expected) << result.ToString();
    }
    // Hour 24 carries through the day, the month and the year at once.
    EXPECT_EQ(LocalDateTime({2026, 12, 31, 9, 5, 7}).AtTime(24, 0, 0), LocalDateTime({2027, 1, 1, 0, 0, 0}));
    EXPECT_EQ(LocalDateTime({2026, 5, 6, 13, 42, 9}).StartOfHour(), LocalDateTime({2026, 5, 6, 13, 0, 0}));
    EXPECT_EQ(LocalDateTime({2026, 5, 6, 7, 8, 9}).ToString(), "2026-05-06 07:08:09");
    EXPECT_LT(LocalDateTime({2026, 5, 6, 23, 59, 59}), LocalDateTime({2026, 5, 7, 0, 0, 0}));
}

TEST(LocalDateTimeTest, AnInstalledClockIsNowUntilTheDevicesIsBack)
{
    const LocalDateTime fixed{2026, 6, 1, 12, 0, 0};
    // The source refers to a local variable, so it must be uninstalled before this test returns;
    // the Reset below does that.
    Platform::LocalClock::Install([&] { return fixed; });
    EXPECT_EQ(Platform::LocalClock::Now(), fixed);
    LocalNotifications::Current().Reset();
    const std::time_t device = std::time(nullptr);
    // The two clock readings are taken a moment apart, so a small difference in seconds is
    // allowed.
    EXPECT_LE(std::abs(Platform::LocalClock::Now().ToTimeT() - device), 2);
}

// Gives each test an empty device. The single instance outlives the tests, so it is reset before
// one, against leftovers, and after it, so that nothing is passed on.
class LocalNotificationsTest : public ::testing::Test {
protected:
    LocalNotificationsTest() { device.Reset(); }
    ~LocalNotificationsTest() override { device.Reset(); }

    int Send(bool repeating, bool autoCancel, const char* channel = "channel_Test")
    {
        // The date is fixed and may be past or future, since Fire does not compare it with the
        // clock.
        Platform::LocalNotification note{.title = "Title", .text = "Text", .fireTime = {2026, 6, 2, 12, 0, 0}};
        if (repeating) note.repeatIntervalMinutes = 24 * 60;
        note.shouldAutoCancel = autoCancel;
        return device.SendNotification(note, channel);
    }

    LocalNotifications& device = LocalNotifications::Current();
    std::vector<int> receivedIds;
};

TEST_F(LocalNotificationsTest, FiringShowsOnRegisteredChannelsRepeatsAndTellsARunningApplication)
{
    device.RegisterNotificationChannel({.id = "channel_Test", .name = "Old"});
    // The second registration replaces the whole channel in place, so the count stays at one and
    // the old name is gone.
    device.RegisterNotificationChannel({.id = "channel_Test", .name = "Test", .enableVibration = true});
    ASSERT_EQ(device.Channels().size(), 1u);
    EXPECT_EQ(device.FindChannel("channel_Test")->name, "Test");
    // The handler writes to this fixture's list; the subscription ends with the test body, while
    // that list still exists.
    Platform::ScopedSubscription watch(device.OnNotificationReceived(),
                                       [&](const auto& n) { receivedIds.push_back(n.id); });

    const int repeating = Send(true, false);
    const int once = Send(false, false);
    const int nowhere = Send(false, false, "channel_Unknown");
    EXPECT_TRUE(device.Fire(repeating, true));
    EXPECT_TRUE(device.Fire(once, false));
    // True means that the notification was scheduled, not that it was shown: on an unknown channel
    // it still leaves the schedule.
    EXPECT_TRUE(device.Fire(nowhere, true));
    EXPECT_FALSE(device.Fire(once, true)) << "a one-off notification fires once";

    EXPECT_EQ(receivedIds, std::vector<int>{repeating}) << "only in the foreground, only on a known channel";
    ASSERT_EQ(device.Scheduled().size(), 1u);
    EXPECT_EQ(device.Scheduled()[0].id, repeating);
    // The repeat of 1440 minutes moves 2 June 12:00 to 3 June 12:00.
    EXPECT_EQ(device.Scheduled()[0].notification.fireTime, LocalDateTime({2026, 6, 3, 12, 0, 0}));
    ASSERT_EQ(device.Displayed().size(), 2u);
    EXPECT_EQ(device.Displayed()[0].id, repeating);
    EXPECT_EQ(device.Displayed()[1].id, once);

    device.CancelAllDisplayedNotifications();
    EXPECT_TRUE(device.Displayed().empty());
    EXPECT_EQ(device.Scheduled().size(), 1u);
    device.CancelAllScheduledNotifications();
    EXPECT_TRUE(device.Scheduled().empty());
}

TEST_F(LocalNotificationsTest, EachTapIsANewIntentAndAutoCancelClearsTheTray)
{
    device.RegisterNotificationChannel({.id = "channel_Test"});
    EXPECT_FALSE(device.GetLastNotificationIntent());
    // Both repeat, so they stay scheduled after firing, and what leaves the displayed list depends
    // on the auto-cancel flag alone.
    const int kept = Send(true, false);
    const int cancelled = Send(true, true);

    ASSERT_TRUE(device.OpenAppFrom(cancelled)) << "a scheduled one fires first";
    auto intent = device.GetLastNotificationIntent();
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->id, cancelled);
    EXPECT_EQ(intent->tap, 1u);
    // The intent is a copy, so it survives the removal of the displayed record.
    EXPECT_TRUE(device.Displayed().empty());

    ASSERT_TRUE(device.OpenAppFrom(kept));
    // Taps are counted across the device, not per notification, so the first tap on this one is
    // number 2.
    EXPECT_EQ(device.GetLastNotificationIntent()->tap, 2u);
    EXPECT_EQ(device.Displayed().size(), 1u);
    // It is still displayed, so this tap does not fire it again; only the tap number grows.
    ASSERT_TRUE(device.OpenAppFrom(kept));
    EXPECT_EQ(device.GetLastNotificationIntent()->tap, 3u) << "tapping the same one again is another opening";

    device.CancelAllDisplayedNotifications();
    // Needed as well as clearing the display: while it was still scheduled, opening from it would
    // fire and show it again.
    device.CancelAllScheduledNotifications();
    EXPECT_FALSE(device.OpenAppFrom(kept));
    EXPECT_EQ(device.GetLastNotificationIntent()->id, kept) << "cancelling leaves the intent the app was opened with";
    device.OpenAppFromIcon();
    EXPECT_FALSE(device.GetLastNotificationIntent());
}

} // namespace
