#include "platform/vendors/java_bridge.h"

#include <algorithm>
#include <utility>

namespace Platform::Vendors {

JavaBridge::JavaBridge(std::string className) : className(std::move(className)), thread([this] { Run(); }) {}

JavaBridge::~JavaBridge()
{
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
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delivery.delayMilliseconds));
    {
        std::lock_guard lock(mutex);
        for (int i = 0; i < delivery.count; ++i) {
            // Kept sorted by due time; equal times keep their order.
            const auto at = std::upper_bound(pending.begin(), pending.end(), due,
                                             [](auto time, const Pending& p) { return time < p.due; });
            pending.insert(at, Pending{due, callback});
        }
    }
    changed.notify_all();
}

void JavaBridge::Flush()
{
    std::unique_lock lock(mutex);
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

void JavaBridge::Run()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (pending.empty()) {
            changed.wait(lock);
            continue;
        }
        if (changed.wait_until(lock, pending.front().due) != std::cv_status::timeout &&
            std::chrono::steady_clock::now() < pending.front().due) {
            continue;
        }
        if (stopping || pending.empty()) continue;
        auto callback = std::move(pending.front().callback);
        pending.pop_front();
        running = true;
        lock.unlock();
        callback();
        callback = nullptr;
        lock.lock();
        running = false;
        changed.notify_all();
    }
}

} // namespace Platform::Vendors
