#include "platform/vendors/device_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/vendors/internal/bridge_registry.h"
#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

namespace {

struct State {
    std::mutex mutex;
    std::vector<JavaBridge*> bridges;
    std::atomic<bool> manual{false};
    std::atomic<double> manualNow{0.0};
    // Real time plus this is the device's time: a switch back from manual time keeps the device's "now".
    std::atomic<double> realOffset{0.0};
};

// Never destroyed: bridges of static singletons leave it during the program's exit.
State& Shared()
{
    static auto* state = new State;
    return *state;
}

double RealNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::vector<JavaBridge*> Bridges()
{
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.bridges;
}

} // namespace

namespace Internal {

void EnterBridge(JavaBridge& bridge)
{
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    state.bridges.push_back(&bridge);
}

void LeaveBridge(JavaBridge& bridge)
{
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    std::erase(state.bridges, &bridge);
}

} // namespace Internal

double DeviceTime::Now()
{
    auto& state = Shared();
    return state.manual.load() ? state.manualNow.load() : RealNow() + state.realOffset.load();
}

void DeviceTime::FollowManualTime()
{
    auto& state = Shared();
    if (state.manual.load()) return;
    state.manualNow.store(RealNow() + state.realOffset.load());
    state.manual.store(true);
}

void DeviceTime::FollowRealTime()
{
    auto& state = Shared();
    if (!state.manual.load()) return;
    state.realOffset.store(state.manualNow.load() - RealNow());
    state.manual.store(false);
    // Every bridge looks at the clock again: one waiting for manual time must not sleep on.
    for (JavaBridge* bridge : Bridges()) bridge->Wake();
}

bool DeviceTime::FollowsManualTime() { return Shared().manual.load(); }

void DeviceTime::Advance(double seconds)
{
    auto& state = Shared();
    if (!state.manual.load()) return;
    const double now = state.manualNow.load() + std::max(0.0, seconds);
    state.manualNow.store(now);
    // An answer may schedule another one on any bridge that is due at once: pass over every bridge until none had
    // anything left to run.
    for (bool ran = true; ran;) {
        ran = false;
        for (JavaBridge* bridge : Bridges()) ran = bridge->RunDueBy(now) || ran;
    }
}

} // namespace Platform::Vendors
