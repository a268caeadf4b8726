// DateTime and TimeSpan: the calendar instant and the duration that stored data and configuration carry, both counted
// in ticks of 100 nanoseconds (DateTime from midnight of 1 January of year 1), so their texts and ranges stay those of
// the documents that hold them.
//
//   // given: DateTime a, b;
//   DateTime noon{DateTime::FromDate(2024, 1, 31).ticks + 12 * TimeSpan::TicksPerHour};
//   TimeSpan wait{90 * TimeSpan::TicksPerSecond};
//   if (a < b) ...
#pragma once

#include <compare>
#include <cstdint>

namespace Mirvalen::Reflection {

struct TimeSpan {
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    std::int64_t ticks = 0;
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

struct DateTime {
    // Ticks of 9999-12-31T23:59:59.9999999, the last representable instant.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t ticks = 0;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

    // Midnight of the given proleptic Gregorian date; the date must be valid (year 1 to 9999).
    static DateTime FromDate(int year, int month, int day);
    // The calendar parts of this instant.
    void Split(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
};

} // namespace Mirvalen::Reflection
