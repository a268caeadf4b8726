// FramePump and EngineTest: a fresh engine on a manual clock with helpers to run frames, for every test that needs
// scene objects, time or routines.
//
//   class CoinTest : public Testing::EngineTest {};
//   TEST_F(CoinTest, SpinsOverTime) { auto& coin = Make("Coin"); coin.AddComponent<Spin>(); AdvanceSeconds(1.0); }
//   Testing::FramePump pump; pump.Frames(3);   // outside a fixture
//
// Each FramePump owns its Engine, so a test starts from a clean engine (scenes, layers, time, routines) and its
// objects are destroyed (OnDisable, OnDestroy) when the pump goes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "testing/manual_clock.h"

namespace Testing {

class FramePump {
public:
    // Frames of 20 ms by default: one fixed step each at the default fixed delta.
    static constexpr double DefaultFrame = 0.02;

    FramePump() : engine(clock) {}

    Platform::Engine& Engine() { return engine; }
    ManualClock& Clock() { return clock; }

    // Advances the clock by `seconds` and runs one frame.
    void Frame(double seconds = DefaultFrame)
    {
        clock.Advance(seconds);
        engine.Tick();
    }
    void Frames(int count, double seconds = DefaultFrame)
    {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }
    // Runs frames of `frame` seconds until `seconds` have passed on the clock (the last frame may be shorter).
    void AdvanceSeconds(double seconds, double frame = DefaultFrame)
    {
        while (seconds > 1e-9) {
            const double step = seconds < frame ? seconds : frame;
            Frame(step);
            seconds -= step;
        }
    }

    // Runs frames, about a millisecond of real time apart, until `done` answers true or `limit` of real time has
    // passed; whether it did. For answers that come from other threads (downloads, simulated vendor SDKs).
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    ManualClock clock;
    Platform::Engine engine;
};

class EngineTest : public ::testing::Test {
protected:
    Platform::Engine& Engine() { return pump.Engine(); }
    ManualClock& Clock() { return pump.Clock(); }
    Platform::GameObject& Make(std::string name = "Object", Platform::Transform* parent = nullptr)
    {
        return Platform::GameObject::Create(std::move(name), parent);
    }
    void Frame(double seconds = FramePump::DefaultFrame) { pump.Frame(seconds); }
    void Frames(int count, double seconds = FramePump::DefaultFrame) { pump.Frames(count, seconds); }
    void AdvanceSeconds(double seconds, double frame = FramePump::DefaultFrame) { pump.AdvanceSeconds(seconds, frame); }

    FramePump pump;
};

} // namespace Testing
