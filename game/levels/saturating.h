// Saturating arithmetic for the game's coin amounts: rewards are multiplied in place (lives, the speedometer) and
// added to balances, and must stop at the int range instead of wrapping.
//
//   int reward = Rovanta::SaturatingMultiply(50, 4);          // 200
//   int most = Rovanta::SaturatingAdd(2147483000, 1000);      // 2147483647
#pragma once

#include <cstdint>
#include <limits>

namespace Rovanta {

constexpr int SaturateToInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

constexpr int SaturatingMultiply(int value, int factor) { return SaturateToInt(static_cast<std::int64_t>(value) * factor); }

constexpr int SaturatingAdd(int value, int addend) { return SaturateToInt(static_cast<std::int64_t>(value) + addend); }

} // namespace Rovanta
