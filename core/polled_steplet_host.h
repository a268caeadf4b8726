// IPolledStepletHost: what code without a scene object of its own needs of the framework's host object — a polled
// step function, called once per frame until it answers false. PolledStepletHost::Current() is the host the framework
// installed at start-up (none before). (The host service's own StartSteplet runs a routine; this is the polled form.)
//
//   // given: bool StepOnce();
//   if (auto host = Mirvalen::PolledStepletHost::Current()) {
//       host->StartPolledSteplet([this] { return StepOnce(); });  // called every frame until it answers false
//   }
#pragma once

#include <functional>
#include <memory>

namespace Mirvalen {

class IPolledStepletHost {
public:
    virtual ~IPolledStepletHost() = default;
    // Calls `steplet` once per frame, from the next frame on, on the main thread, until it returns false or the
    // host stops. Answers false when the steplet could not be started (the host is stopping).
    virtual bool StartPolledSteplet(std::function<bool()> steplet) = 0;
};

class PolledStepletHost {
public:
    // Main thread. The host is held weakly: once it is gone Current() answers null.
    static void SetCurrent(std::weak_ptr<IPolledStepletHost> host) { Slot() = std::move(host); }
    static std::shared_ptr<IPolledStepletHost> Current() { return Slot().lock(); }

private:
    static std::weak_ptr<IPolledStepletHost>& Slot()
    {
        static std::weak_ptr<IPolledStepletHost> host;
        return host;
    }
};

} // namespace Mirvalen
