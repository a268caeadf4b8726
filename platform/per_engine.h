// PerEngine<T>: a device-wide value (the listener's volume, the haptics' record) that belongs to the current Engine,
// as the engine's own globals do: it reads as a fresh T{} once another engine is current or its engine is gone, so
// every run (and every test's fresh engine) starts from the device's defaults.
//
//   struct Volume { float value = 1.0f; };
//   Platform::PerEngine<Volume> volume;             // a static of the facility
//   volume.Get().value = 0.0f;                      // until the engine goes
//
// Main thread only.
#pragma once

#include "platform/engine/engine.h"
#include "platform/main_thread.h"

namespace Platform {

template <typename T>
class PerEngine {
public:
    // The current engine's value; with no engine, one that the next engine does not inherit.
    T& Get()
    {
        PLATFORM_CHECK_MAIN_THREAD("Platform::PerEngine::Get");
        Engine* engine = Engine::TryCurrent();
        // The subscription ends with its engine, so an engine made at the address of a gone one reads as new.
        if (engine != owner || !alive) {
            value = T{};
            owner = engine;
            alive = engine ? engine->FrameEnded().Subscribe([] {}) : ScopedSubscription{};
        }
        return value;
    }

private:
    T value{};
    Engine* owner = nullptr;
    ScopedSubscription alive;
};

} // namespace Platform
