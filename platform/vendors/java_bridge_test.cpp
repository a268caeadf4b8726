#include "platform/vendors/java_bridge.h"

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
        bridge.Deliver({.delayMilliseconds = 60000}, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace Platform::Vendors
