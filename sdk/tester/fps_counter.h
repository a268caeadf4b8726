// FPSCounter: the testers' frames-per-second readout, a button-shaped box on its own object "fpsCounter" that the
// facade makes (TWSDK::ShowFPSCounter) and destroys (TWSDK::HideFPSCounter). Pressing it does nothing.
//
//   auto& counter = Platform::GameObject::Create(Quorvex::Tidewell::FPSCounter::ObjectName)
//                       .AddComponent<Quorvex::Tidewell::FPSCounter>();
//   counter.SetPosition(0.8f, 0.75f);   // fractions of the screen from the top left
//   int shown = counter.Fps();
//
// Every frame the average rate takes a tenth of the frame's rate (unscaled time) and keeps nine tenths of itself; a
// frame that took no time says nothing about the rate and leaves the average as it was. Every 0.4 s of scaled time
// the shown value becomes the average's nearest integer (a tie goes to the even one), at most the largest int.
// The box is a fifth of the screen wide and a tenth high. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Quorvex::Tidewell {

class FPSCounter final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "fpsCounter";

    void SetPosition(float x, float y);
    // The value on screen.
    int Fps() const { return fps; }
    float AverageFps() const { return averageFps; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Draw() const;

    int fps = 0;
    float expSmoothingFactor = 0.9f;
    float refreshFrequency = 0.4f; // seconds between refreshes of the shown value
    float timeSinceUpdate = 0.0f;
    float averageFps = 1.0f;
    float x = 0.0f;
    float y = 0.0f;

    struct Running {
        Platform::ScopedSubscription gui;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
