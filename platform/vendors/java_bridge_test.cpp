/*
 * Checks callback order, threads and call records on real time, then exact due times on manual
 * time. Callbacks append names to a shared list under a local mutex, because they run on bridge
 * threads while the test reads from its own. Flush or Advance must come before a check of
 * delivered answers, since both return only after the due callbacks have run.
 */
#include "platform/vendors/java_bridge.h"

#include "platform/vendors/device_time.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Vendors {
namespace {

TEST(JavaBridgeTest, DeliversOnItsOwnThreadInDueOrderAsOftenAsScripted)
{
    JavaBridge bridge("com.example.Vendor");
    std::mutex mutex;
    std::vector<std::string> answers;
    bool offCallerThread = true;
    const auto caller = std::this_thread::get_id();
    auto answer = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            answers.push_back(name);
            offCallerThread = offCallerThread && std::this_thread::get_id() != caller;
        };
    };
    // Queued first but due last, so the expected order proves sorting by due time, not by arrival.
    bridge.Deliver({.delayMilliseconds = 40}, answer("late"));
    bridge.Deliver({.delayMilliseconds = 0, .count = 2}, answer("twice"));
    bridge.Deliver({.count = 0}, answer("never"));
    bridge.Flush();
    EXPECT_EQ(answers, (std::vector<std::string>{"twice", "twice", "late"}));
    EXPECT_TRUE(offCallerThread);
}

TEST(JavaBridgeTest, RecordsCallsInOrderAndDropsWhatIsStillWaitingWhenDestroyed)
{
    bool ran = false;
    {
        JavaBridge bridge("com.example.Vendor");
        bridge.Record("getInstance");
        bridge.Record("show", {"listener", "true"});
        const auto calls = bridge.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].className, "com.example.Vendor");
        EXPECT_EQ(calls[1].arguments, (std::vector<std::string>{"listener", "true"}));
        EXPECT_EQ(bridge.Methods(), (std::vector<std::string>{"getInstance", "show"}));
        // A minute's delay lets the bridge be destroyed long before this falls due.
        bridge.Deliver({.delayMilliseconds = 60000}, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

// Restores real time on scope exit; a second switch back, after the test's own, does nothing.
struct ManualDeviceTime {
    ManualDeviceTime() { DeviceTime::FollowManualTime(); }
    ~ManualDeviceTime() { DeviceTime::FollowRealTime(); }
};

TEST(DeviceTimeTest, OnManualTimeAnswersRunOnTheBridgeThreadsExactlyWhenDueChainedOnesIncluded)
{
    JavaBridge first("com.example.First");
    JavaBridge second("com.example.Second");
    std::mutex mutex;
    std::vector<std::string> answers;
    auto note = [&](std::string name) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(name));
    };
    auto ran = [&] {
        std::lock_guard lock(mutex);
        return answers;
    };
    // Declared after the bridges, so it is destroyed first and they shut down on real time.
    ManualDeviceTime manual;
    first.Deliver({.delayMilliseconds = 500}, [&] { note("late"); });
    first.Deliver({.delayMilliseconds = 100}, [&] {
        note("early");
        // An answer that makes another one, due at once and on another bridge, within the same step.
        second.Deliver({}, [&] { note("chained"); });
        // The delay counts from the clock Advance has already moved to 0.25 s, so this falls due
        // at 1.25 s.
        second.Deliver({.delayMilliseconds = 1000}, [&] { note("chained later"); });
    });
    DeviceTime::Advance(0.05);
    EXPECT_TRUE(ran().empty()) << "nothing is due yet, however long the machine took";
    DeviceTime::Advance(0.2);
    EXPECT_EQ(ran(), (std::vector<std::string>{"early", "chained"}));
    DeviceTime::Advance(0.25);
    EXPECT_EQ(ran(), (std::vector<std::string>{"early", "chained", "late"}));

    // Back on real time the device's clock goes on from where it stood: what waits keeps its remaining delay
    // (0.85 s here), rather than the distance the manual clock ran ahead of the wall.
    DeviceTime::FollowRealTime();
    // The manual clock stopped at 0.5 s, so this blocks for about 0.75 s of real time.
    second.Flush();
    EXPECT_EQ(ran().back(), "chained later");
}

} // namespace
} // namespace Platform::Vendors
