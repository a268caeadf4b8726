// The values behind Time, kept by the Engine and advanced once per frame.
#pragma once

#include <cstdint>

namespace Platform::Internal {

struct TimeState {
    double startClock = 0.0;
    double lastClock = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Takes the clock's new reading at the start of a frame.
    void BeginFrame(double clockNow);
    // Whether another fixed step is due, consuming its time when it is.
    bool TakeFixedStep();
};

} // namespace Platform::Internal
