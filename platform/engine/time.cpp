/*
 * Turns clock readings into the frame's time values and hands them out through static accessors.
 * BeginFrame runs once per frame and adds the scaled delta to an accumulator, from which
 * TakeFixedStep then draws one step per call until it returns false. The getters read the current
 * engine's TimeState, or a default one when there is no engine, while the setters check their
 * input and write to the current engine.
 */
#include "platform/engine/time.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/internal/time_state.h"
#include "platform/log/engine_log.h"

namespace Platform {

namespace Internal {

void TimeState::BeginFrame(double clockNow)
{
    // A clock that steps back yields a zero delta. lastClock keeps its highest value, so after
    // readings of 10, 9 and 10.5 the deltas are 0 and 0.5, and no stretch is counted twice.
    const double raw = std::max(0.0, clockNow - lastClock);
    lastClock = std::max(lastClock, clockNow);
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(raw);
    unscaledTime += raw;
    // The cap applies before the scale: a 5 s frame at scale 2 with a cap of 1/3 s advances scaled
    // time by 2/3 s.
    const double scaled = std::min(raw, static_cast<double>(maximumDeltaTime)) * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    accumulator += scaled;
}

bool TimeState::TakeFixedStep()
{
    // A frame that is a rounding error short of a step still takes it, so a 0.02 s frame always makes one 0.02 s step.
    constexpr double kTolerance = 1e-7;
    if (accumulator + kTolerance < fixedDeltaTime) return false;
    // A step taken within the tolerance would leave a tiny negative remainder, so it is cut to
    // zero.
    accumulator = std::max(0.0, accumulator - fixedDeltaTime);
    fixedTime += fixedDeltaTime;
    return true;
}

} // namespace Internal

const Internal::TimeState& Time::State()
{
    static const Internal::TimeState defaults;
    Engine* engine = Engine::TryCurrent();
    return engine ? *engine->time : defaults;
}

float Time::GetTime() { return static_cast<float>(State().time); }
double Time::GetTimeAsDouble() { return State().time; }
float Time::DeltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::UnscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::UnscaledTimeAsDouble() { return State().unscaledTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedTime() { return static_cast<float>(State().fixedTime); }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
float Time::TimeScale() { return State().timeScale; }
float Time::MaximumDeltaTime() { return State().maximumDeltaTime; }
std::uint64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedTimeStep() { return State().inFixedStep; }

float Time::RealtimeSinceStartup()
{
    Engine* engine = Engine::TryCurrent();
    return engine ? static_cast<float>(engine->clock.Now() - engine->time->startClock) : 0.0f;
}

void Time::SetFixedDeltaTime(float seconds)
{
    // Below 0.1 ms a slow frame would run thousands of steps.
    if (!std::isfinite(seconds) || seconds < 0.0001f) {
        EngineLog::Error("Time.fixedDeltaTime must be at least 0.0001 s; " + std::to_string(seconds) + " is refused.");
        return;
    }
    Engine::Current().time->fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale)
{
    // std::clamp lets NaN through because its comparisons are all false, so NaN is turned away
    // first. Infinities need no check, as they clamp to 0 or 100.
    if (std::isnan(scale)) {
        EngineLog::Error("Time.timeScale cannot be NaN; the time scale stays.");
        return;
    }
    Engine::Current().time->timeScale = std::clamp(scale, 0.0f, 100.0f);
}

void Time::SetMaximumDeltaTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        EngineLog::Error("Time.maximumDeltaTime must be positive and finite; " + std::to_string(seconds) +
                         " is refused.");
        return;
    }
    Engine::Current().time->maximumDeltaTime = seconds;
}

} // namespace Platform
