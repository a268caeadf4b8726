// LocalDateTime and LocalClock: the device's local calendar time with second resolution, and the clock that tells it.
// Local notifications are scheduled on it; the game's daily timing reads it. Tests install their own "now".
//
//   Platform::LocalDateTime now = Platform::LocalClock::Now();
//   Platform::LocalDateTime tomorrowNoon = now.AtTime(12, 0, 0).AddDays(1);   // 12:00 also across a clock change
//   Platform::LocalDateTime soon = now.AddMinutes(6);                         // six minutes of elapsed time
//   Platform::LocalClock::Install([] { return Platform::LocalDateTime{2026, 12, 31, 23, 59, 0}; });
//   Platform::LocalClock::Install({});                                        // back to the device's clock
//
// Values are kept normalised (month 1..12, day within the month, hour 0..23, minute and second 0..59): the
// arithmetic and AtTime normalise what they make through the C library's local time (mktime, daylight saving decided
// by the zone), so comparing two values compares the instants they name (except inside the hour a clock change
// repeats). Main thread only.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace Platform {

struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The same wall-clock time `days` calendar days later.
    LocalDateTime AddDays(int days) const;
    // `minutes` of elapsed time later (earlier when negative).
    LocalDateTime AddMinutes(std::int64_t minutes) const;
    // This date at the given time of day, normalised (an hour of 24 is the next day's 0).
    LocalDateTime AtTime(int atHour, int atMinute, int atSecond) const;
    // The start of this value's clock hour.
    LocalDateTime StartOfHour() const { return AtTime(hour, 0, 0); }

    std::time_t ToTimeT() const;
    static LocalDateTime FromTimeT(std::time_t time);
    // "2026-12-31 23:59:00".
    std::string ToString() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

class LocalClock {
public:
    using Source = std::function<LocalDateTime()>;

    static LocalDateTime Now();
    // An empty source goes back to the device's clock.
    static void Install(Source source);
};

} // namespace Platform
