// Time: the frame loop's clock values, read by game code as the engine's static Time. Scaled values follow the time
// scale; unscaled ones follow the clock. All in seconds.
//
//   // given: Platform::Vector3 position, velocity;
//   position += velocity * Platform::Time::DeltaTime();
//   Platform::Time::SetTimeScale(0.0f);         // pauses scaled time, fixed steps and WaitForSeconds
//   float real = Platform::Time::UnscaledDeltaTime();
//
// Per frame: the clock's advance is the unscaled delta; the scaled delta is that advance, capped at
// MaximumDeltaTime, times the time scale. Inside FixedUpdate (and the physics step) DeltaTime answers
// FixedDeltaTime. The values belong to the current Engine; with no engine they read as at start-up and the setters
// throw std::logic_error. Main thread only.
#pragma once

#include <cstdint>

namespace Platform {

namespace Internal {
struct TimeState;
}

class Time {
public:
    // Scaled seconds since the engine started (as of the current frame).
    static float GetTime();
    static double GetTimeAsDouble();
    static float DeltaTime();
    static float UnscaledTime();
    static double UnscaledTimeAsDouble();
    static float UnscaledDeltaTime();
    // Seconds of the clock since the engine started, read now (not per frame).
    static float RealtimeSinceStartup();
    // Scaled time of the last fixed step.
    static float FixedTime();

    // Default 0.02. Values that are not positive and finite are refused with an error.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Default 1; clamped to [0, 100]; NaN is refused with an error.
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Default 1/3 s. Caps the scaled delta of a slow frame and so the fixed steps it runs.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Frames begun since the engine started: 1 during the first frame.
    static std::uint64_t FrameCount();
    // Whether the engine is inside FixedUpdate or the physics step now.
    static bool InFixedTimeStep();

private:
    static const Internal::TimeState& State();
};

} // namespace Platform
