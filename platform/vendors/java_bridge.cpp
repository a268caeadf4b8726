/*
 * Keeps a log of calls and a queue of callbacks sorted by due time, which one worker thread runs
 * one at a time. Deliver puts entries in, Run takes them out, and Flush and RunDueBy block until
 * the worker has caught up. One mutex guards the log, the queue and both flags, and one condition
 * variable wakes the worker and the waiters. Callbacks run with the mutex released, so they can
 * record or deliver on this same bridge.
 */
#include "platform/vendors/java_bridge.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/vendors/device_time.h"
#include "platform/vendors/internal/bridge_registry.h"

namespace Platform::Vendors {

JavaBridge::JavaBridge(std::string className) : className(std::move(className)), thread([this] { Run(); })
{
    Internal::EnterBridge(*this);
}

JavaBridge::~JavaBridge()
{
    Internal::LeaveBridge(*this);
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

void JavaBridge::Record(std::string method, std::vector<std::string> arguments)
{
    std::lock_guard lock(mutex);
    calls.push_back({className, std::move(method), std::move(arguments)});
}

std::vector<JavaCall> JavaBridge::Calls() const
{
    std::lock_guard lock(mutex);
    return calls;
}

std::vector<std::string> JavaBridge::Methods() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> methods;
    for (const JavaCall& call : calls) methods.push_back(call.method);
    return methods;
}

void JavaBridge::ClearCalls()
{
    std::lock_guard lock(mutex);
    calls.clear();
}

void JavaBridge::Deliver(const Delivery& delivery, std::function<void()> callback)
{
    if (!callback || delivery.count <= 0) return;
    const double due = DeviceTime::Now() + std::max(0, delivery.delayMilliseconds) / 1000.0;
    {
        std::lock_guard lock(mutex);
        for (int i = 0; i < delivery.count; ++i) {
            // Kept sorted by due time; equal times keep their order.
            const auto at = std::upper_bound(pending.begin(), pending.end(), due,
                                             [](auto time, const Pending& p) { return time < p.due; });
            // With 1.0, 2.0 and 2.0 waiting, a new 2.0 goes in last.
            pending.insert(at, Pending{due, callback});
        }
    }
    changed.notify_all();
}

void JavaBridge::Flush()
{
    std::unique_lock lock(mutex);
    // Calling this from a callback would hang, as running stays true until that callback returns.
    changed.wait(lock, [this] { return (pending.empty() && !running) || stopping; });
}

void JavaBridge::DropWaiting()
{
    {
        std::lock_guard lock(mutex);
        pending.clear();
    }
    changed.notify_all();
}

bool JavaBridge::RunDueBy(double now)
{
    std::unique_lock lock(mutex);
    // An entry due exactly at now counts as due; a running callback also blocks, since it may
    // still deliver more.
    const auto idle = [&] { return stopping || (!running && (pending.empty() || pending.front().due > now)); };
    if (idle()) return false;
    changed.notify_all();
    changed.wait(lock, idle);
    return true;
}

void JavaBridge::Wake()
{
    // Taking the mutex keeps the notification from falling between Run's clock check and its wait,
    // where it would be lost.
    std::lock_guard lock(mutex);
    changed.notify_all();
}

void JavaBridge::Run()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (pending.empty()) {
            changed.wait(lock);
            continue;
        }
        // On manual time the device's clock moves only in DeviceTime::Advance, which wakes this thread.
        const double wait = pending.front().due - DeviceTime::Now();
        if (wait > 0.0) {
            if (DeviceTime::FollowsManualTime()) changed.wait(lock);
            else changed.wait_for(lock, std::chrono::duration<double>(wait));
            // Starts over, because an earlier entry may have arrived or the queue may have been
            // dropped meanwhile.
            continue;
        }
        auto callback = std::move(pending.front().callback);
        pending.pop_front();
        running = true;
        lock.unlock();
        callback();
        // Destroys the captures unlocked and before running clears, so Flush returns only after
        // they are gone.
        callback = nullptr;
        lock.lock();
        running = false;
        changed.notify_all();
    }
}

} // namespace Platform::Vendors
