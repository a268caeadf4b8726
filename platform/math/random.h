// Random: a seeded source of random numbers with the engine's ranges. Code that draws numbers takes one (or uses the
// shared one), so a test that seeds it gets the same draws on every run.
//
//   Platform::Random random(42);
//   int percent = random.Range(0, 100);          // 0..99
//   float step = random.Range(0.3f, 0.8f);        // 0.3..0.8, both ends included
//   Platform::Random::Shared().InitState(7);      // reseeds the source shared by code given none
//
// One source is not thread-safe; the shared one is per thread. The sequence for a seed is fixed across runs and
// machines (std::mt19937 with our own range mapping, not the library's distributions, whose output may vary).
#pragma once

#include <cstdint>
#include <random>

namespace Platform {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine(seed) {}

    void InitState(std::uint32_t seed) { engine.seed(seed); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [min, max] (either order).
    float Range(float min, float max);
    // A float in [0, 1].
    float Value();

    // The source of this thread for code that was given none.
    static Random& Shared();

private:
    std::mt19937 engine;
};

} // namespace Platform
