// IStepletHost: what code without a scene object of its own needs of the framework's host object — a step function
// run once per frame. StepletHost::Current() is the host the framework installed at start-up (none before).
//
//   // given: bool StepOnce();
//   if (auto host = Mirvalen::StepletHost::Current()) {
//       host->StartSteplet([this] { return StepOnce(); });  // called every frame until it answers false
//   }
#pragma once

#include <functional>
#include <memory>

namespace Mirvalen {

class IStepletHost {
public:
    virtual ~IStepletHost() = default;
    // Calls `steplet` once per frame, from the next frame on, on the main thread, until it returns false or the
    // host stops. Answers false when the steplet could not be started (the host is stopping).
    virtual bool StartSteplet(std::function<bool()> steplet) = 0;
};

class StepletHost {
public:
    // Main thread. The host is held weakly: once it is gone Current() answers null.
    static void SetCurrent(std::weak_ptr<IStepletHost> host) { Slot() = std::move(host); }
    static std::shared_ptr<IStepletHost> Current() { return Slot().lock(); }

private:
    static std::weak_ptr<IStepletHost>& Slot()
    {
        static std::weak_ptr<IStepletHost> host;
        return host;
    }
};

} // namespace Mirvalen
