// The engine's list of running routines and the stepping rules documented in routine.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace Platform {
class Component;
}

namespace Platform::Internal {

struct RoutineState {
    Routine::Handle top;
    Ref<Component> owner;
    bool owned = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState()
    {
        if (top) top.destroy();
    }
};

enum class RoutinePass { Frame, EndOfFrame, FixedUpdate };

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler of the current engine, for the awaitables; nullptr without an engine.
    static RoutineScheduler* Current();

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    void StopEverything();
    // Steps every routine whose wait is over in this pass.
    void Run(RoutinePass pass);

    std::uint64_t EndOfFramePasses() const { return endOfFramePasses; }
    std::uint64_t FixedUpdatePasses() const { return fixedUpdatePasses; }

private:
    void Stop(RoutineState& state);
    bool OwnerGone(const RoutineState& state) const;
    bool Ready(RoutineWait& wait, RoutinePass pass, RoutineState& state);
    // Resumes from `leaf` until the routine waits, ends, fails or is stopped.
    void Advance(RoutineState& state, Routine::Handle leaf);
    void Fail(RoutineState& state, const char* message);
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<std::shared_ptr<RoutineState>> passList;
    std::uint64_t endOfFramePasses = 0;
    std::uint64_t fixedUpdatePasses = 0;
    RoutineScheduler* previous = nullptr;
};

} // namespace Platform::Internal
