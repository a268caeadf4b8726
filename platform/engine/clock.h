// Clock: where the frame loop reads the time. The application uses SteadyClock; tests and `rovanta --fast` use
// ManualClock, so that time passes only when the loop says so: frame times are exact and runs are repeatable.
//
//   Platform::SteadyClock clock;
//   Platform::Engine engine(clock);
//   double seconds = clock.Now();
//   Platform::ManualClock manual;
//   manual.Advance(0.02);                      // one frame of exactly 20 ms
#pragma once

#include <chrono>

namespace Platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never decreasing.
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now; }
    // Negative steps are ignored: a clock never goes back.
    void Advance(double seconds)
    {
        if (seconds > 0.0) now += seconds;
    }

private:
    double now = 0.0;
};

} // namespace Platform
