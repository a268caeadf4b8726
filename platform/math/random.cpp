/*
 * Maps raw generator output onto integer and float ranges, one draw per number.
 */
#include "platform/math/random.h"

namespace Platform {

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    // The widest span, 2^32 - 1, does not fit an int, so the arithmetic is done in 64 bits.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(engine() % span));
}

float Random::Value() { return static_cast<float>(static_cast<double>(engine()) / static_cast<double>(std::mt19937::max())); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random& Random::Shared()
{
    thread_local Random shared;
    return shared;
}

} // namespace Platform
