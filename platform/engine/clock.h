// Clock: where the frame loop reads the time. The application uses SteadyClock; tests use Testing::ManualClock, so
// that time passes only when a test says so.
//
//   Platform::SteadyClock clock;
//   Platform::Engine engine(clock);
//   double seconds = clock.Now();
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

} // namespace Platform
