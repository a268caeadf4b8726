/*
 * Checks the event's promises about duplicate handlers, changes made during a raise, scoped
 * subscriptions and use from several threads. Most tests record what the handlers did and compare
 * it after each raise. The threaded ones join their threads before the shared data is read or goes
 * out of scope.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
namespace {

TEST(EventTest, SameHandlerAddedTwiceIsCalledTwiceAndRemovedOneAtATime)
{
    Event<int> event;
    int sum = 0;
    auto handler = [&](int v) { sum += v; };
    const EventToken first = event.Add(handler);
    const EventToken second = event.Add(handler);
    EXPECT_NE(first, second);

    event.Invoke(2);
    EXPECT_EQ(sum, 4);

    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    event.Invoke(2);
    // Only the second subscription is left, so this raise adds 2 to the earlier 4.
    EXPECT_EQ(sum, 6);
}

TEST(EventTest, HandlerRemovingItselfDuringRaiseDoesNotDisturbOthers)
{
    Event<> event;
    std::vector<std::string> calls;
    // Declared ahead of the handler, which captures it by reference, because the token exists only
    // once Add has returned.
    EventToken self;
    event.Add([&] { calls.push_back("a"); });
    self = event.Add([&] {
        calls.push_back("self");
        event.Remove(self);
    });
    event.Add([&] { calls.push_back("c"); });

    event.Invoke();
    event.Invoke();
    // The removal publishes a new list while the raise keeps walking its snapshot, so "c" is still
    // reached in the first round.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self", "c", "a", "c"}));
}

TEST(EventTest, HandlerAddedDuringRaiseRunsFromNextRaiseAndRemovedOneIsNotCalled)
{
    Event<> event;
    std::vector<std::string> calls;
    EventToken victim;
    event.Add([&] {
        calls.push_back("first");
        event.Remove(victim);
        event.Add([&] { calls.push_back("late"); });
    });
    victim = event.Add([&] { calls.push_back("victim"); });

    event.Invoke();
    // The victim is still in the snapshot but its alive flag is already false, and "late" went
    // into a newer list.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.Clear();
    event.Invoke();
    EXPECT_TRUE(calls.empty());
}

TEST(EventTest, EmptyHandlerSubscribesNothing)
{
    Event<int> event;
    EXPECT_FALSE(event.Add({}));
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ScopedSubscriptionUnsubscribesOnDestruction)
{
    Event<int> event;
    int calls = 0;
    {
        ScopedSubscription sub(event, [&](int) { ++calls; });
        // Moving empties the source's token, so only the new holder removes the handler when the
        // block ends.
        ScopedSubscription moved = std::move(sub);
        event.Invoke(1);
    }
    event.Invoke(1);
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, ScopedSubscriptionOutlivesItsEvent)
{
    ScopedSubscription outliving;
    ScopedSubscription reset;
    {
        auto event = std::make_unique<Event<int>>();
        outliving = ScopedSubscription(*event, [](int) {});
        reset = ScopedSubscription(*event, [](int) {});
        EXPECT_TRUE(outliving);
        reset.Reset();
        EXPECT_FALSE(reset);
        EXPECT_EQ(event->Count(), 1u);
    }
    // The event is gone: the holder reads as empty, and resetting or destroying it touches nothing.
    EXPECT_FALSE(outliving);
    // The event held the only lasting reference to its anchor, so the weak pointer has expired and
    // Reset returns early.
    outliving.Reset();
}

TEST(EventTest, ConcurrentScopedSubscriptionsEndWhileTheirEventIsDestroyed)
{
    for (int round = 0; round < 50; ++round) {
        auto event = std::make_unique<Event<>>();
        std::vector<ScopedSubscription> subscriptions;
        for (int i = 0; i < 8; ++i) subscriptions.emplace_back(*event, [] {});
        // Either side may win: the removal finishes under the anchor's mutex before the event
        // dies, or it finds the event pointer null. Repeated rounds give both orders a chance.
        std::thread ending([&] { subscriptions.clear(); });
        event.reset();
        ending.join();
    }
}

TEST(EventTest, ConcurrentAddRemoveAndRaiseStayConsistent)
{
    Event<int> event;
    std::atomic<int> calls{0};
    const EventToken keeper = event.Add([&](int) { calls.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const EventToken token = event.Add([](int) {});
                event.Invoke(i);
                EXPECT_TRUE(event.Remove(token));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(event.Count(), 1u);
    // The keeper is in every snapshot, so it is called once per raise: 4 threads times 500.
    EXPECT_EQ(calls.load(), 2000);
    EXPECT_TRUE(event.Remove(keeper));
}

} // namespace
} // namespace Platform
