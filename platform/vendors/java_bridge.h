// JavaBridge: the stand-in of the Android side's Java bridge for one simulated vendor class. It records every call
// that reaches the class (Java class name, method, arguments as text) and delivers the class's listener callbacks on
// a thread of its own, as Java listeners are called on Java threads — so the code above really hands them over.
//
//   Platform::Vendors::JavaBridge bridge("com.example.Vendor");
//   bridge.Record("fetch", {"listener"});
//   bridge.Deliver({.delayMilliseconds = 5, .count = 2}, [] { /* runs twice, on the bridge's thread */ });
//   bridge.Flush();                                   // tests: every delivery made so far has run
//
// Delivery: `count` 0 never answers, 1 answers once, 2 answers twice (a double answer); after `delayMilliseconds`
// of the device's time (real time, or the game's clock on a manual-clock run: DeviceTime), in the order the
// deliveries fall due. Deliveries still waiting when the bridge is destroyed are
// dropped. Record, Calls and Deliver are safe from any thread; callbacks never run on the caller's thread.
#pragma once

#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Vendors {

// A number as a recorded call argument: the shortest text that reads back as the same value.
template <typename T>
std::string ArgumentText(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct JavaCall {
    std::string className{};
    std::string method{};
    std::vector<std::string> arguments{};
};

// How a simulated vendor answers one request.
struct Delivery {
    int delayMilliseconds = 0;
    int count = 1;
};

class JavaBridge {
public:
    explicit JavaBridge(std::string className);
    ~JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    const std::string& ClassName() const { return className; }

    void Record(std::string method, std::vector<std::string> arguments = {});
    std::vector<JavaCall> Calls() const;
    // The recorded method names, in call order.
    std::vector<std::string> Methods() const;
    void ClearCalls();

    void Deliver(const Delivery& delivery, std::function<void()> callback);
    // Blocks until every delivery that will ever run (count > 0) has run. Tests only; on manual device time it waits
    // for the device's clock to reach what is pending, so switch back to real time before (DeviceTime).
    void Flush();
    // Drops the deliveries that have not started; one running goes on.
    void DropWaiting();
    // DeviceTime's: waits until everything due by `now` has run; whether anything had been due or running. Wake: the
    // bridge's thread looks at the device's clock again (after a switch of clocks).
    bool RunDueBy(double now);
    void Wake();

private:
    struct Pending {
        double due; // device time (DeviceTime::Now)
        std::function<void()> callback;
    };
    void Run();

    const std::string className;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<JavaCall> calls;
    std::deque<Pending> pending;
    bool running = false;
    bool stopping = false;
    std::thread thread; // last: started once the rest exists
};

// One-off answers a test scripts for the next requests, before the vendor's configured answer applies again.
template <typename Answer>
class ScriptedAnswers {
public:
    void Push(Answer answer)
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(answer));
    }
    std::optional<Answer> Take()
    {
        std::lock_guard lock(mutex);
        if (queue.empty()) return std::nullopt;
        Answer answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
    void Clear()
    {
        std::lock_guard lock(mutex);
        queue.clear();
    }

private:
    std::mutex mutex;
    std::deque<Answer> queue;
};

} // namespace Platform::Vendors
