/*
 * Converts between calendar dates and ticks, with FromDate and Split as inverse directions through
 * a day count. Both helpers let the year begin in March, so the leap day falls last, and work in
 * eras of 400 years, or 146097 days.
 */
#include "core/reflection/date_time.h"

namespace Mirvalen::Reflection {

namespace {

// Days from 0001-01-01 to the given date, by the civil-from-days algorithm shifted to start in March.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, so April gives (153 + 2) / 5 = 31 days before it. For
    // 0001-01-01 the result is 306, which the final subtraction brings to day 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 306; // 306: days from 0000-03-01 to 0001-01-01
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections remove leap days before dividing: the era's last day, 146096, gives 145999 /
    // 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the calendar year is one
    // higher.
    y += m <= 2;
}

} // namespace

DateTime DateTime::FromDate(int year, int month, int day)
{
    return DateTime{DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TimeSpan::TicksPerDay};
}

void DateTime::Split(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    const std::int64_t days = ticks / TimeSpan::TicksPerDay;
    // Ticks within the day; any fraction of a second is dropped below.
    const std::int64_t rest = ticks % TimeSpan::TicksPerDay;
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    hour = static_cast<int>(rest / TimeSpan::TicksPerHour);
    minute = static_cast<int>(rest % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute);
    second = static_cast<int>(rest % TimeSpan::TicksPerMinute / TimeSpan::TicksPerSecond);
}

} // namespace Mirvalen::Reflection
