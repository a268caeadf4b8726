/*
 * Does calendar arithmetic by changing broken-down fields and letting mktime carry the overflow,
 * and elapsed-time arithmetic by adding seconds to a time_t. The two differ only where the zone
 * changes its clock. The current time comes from one replaceable source, or from the system when
 * that source is empty.
 */
#include "platform/notifications/local_date_time.h"

#include <cstdio>
#include <utility>

namespace Platform {

namespace {

std::tm ToTm(const LocalDateTime& value)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    tm.tm_year = value.year - 1900;
    tm.tm_mon = value.month - 1;
    tm.tm_mday = value.day;
    tm.tm_hour = value.hour;
    tm.tm_min = value.minute;
    tm.tm_sec = value.second;
    tm.tm_isdst = -1; // the zone decides, so a wall-clock time keeps its reading across a clock change
    return tm;
}

LocalDateTime FromTm(const std::tm& tm)
{
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime Normalised(std::tm tm)
{
    // Called for its effect on the argument: 31 January plus a day goes in as day 32 and comes out
    // as 1 February.
    std::mktime(&tm);
    return FromTm(tm);
}

LocalClock::Source& InstalledSource()
{
    // Built on first use, so a clock can be installed even during static initialisation.
    static LocalClock::Source source;
    return source;
}

} // namespace

LocalDateTime LocalDateTime::AddDays(int days) const
{
    std::tm tm = ToTm(*this);
    tm.tm_mday += days;
    return Normalised(tm);
}

LocalDateTime LocalDateTime::AddMinutes(std::int64_t minutes) const
{
    return FromTimeT(ToTimeT() + static_cast<std::time_t>(minutes * 60));
}

LocalDateTime LocalDateTime::AtTime(int atHour, int atMinute, int atSecond) const
{
    std::tm tm = ToTm(*this);
    tm.tm_hour = atHour;
    tm.tm_min = atMinute;
    tm.tm_sec = atSecond;
    return Normalised(tm);
}

std::time_t LocalDateTime::ToTimeT() const
{
    std::tm tm = ToTm(*this);
    return std::mktime(&tm);
}

LocalDateTime LocalDateTime::FromTimeT(std::time_t time)
{
    std::tm tm{};
    localtime_r(&time, &tm);
    return FromTm(tm);
}

std::string LocalDateTime::ToString() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

LocalDateTime LocalClock::Now()
{
    // An empty std::function tests false; calling it would throw.
    if (const auto& source = InstalledSource()) return source();
    return LocalDateTime::FromTimeT(std::time(nullptr));
}

void LocalClock::Install(Source source) { InstalledSource() = std::move(source); }

} // namespace Platform
