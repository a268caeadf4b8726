/*
 * Checks that a Weak handle gives its object while the owner lives and nullptr after the owner's
 * destruction or an Invalidate, also when another thread copies the handle. A last test, built
 * only without NDEBUG, expects a main-thread check made on another thread to end the process.
 */
#include "platform/weak_anchor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/main_thread.h"

namespace Platform {
namespace {

struct Receiver {
    int calls = 0;
    WeakAnchor<Receiver> anchor{this};
};

TEST(WeakAnchorTest, HandleReadsEmptyOnceItsOwnerIsGone)
{
    Weak<Receiver> empty;
    EXPECT_FALSE(empty);
    std::function<void()> reply;
    {
        Receiver receiver;
        reply = [self = receiver.anchor.Handle()] {
            if (auto* r = self.Get()) ++r->calls;
        };
        reply();
        EXPECT_EQ(receiver.calls, 1);
    }
    reply(); // the receiver is gone: nothing happens
}

TEST(WeakAnchorTest, InvalidateEndsHandlesBeforeTheOwnerGoes)
{
    Receiver receiver;
    const Weak<Receiver> handle = receiver.anchor.Handle();
    receiver.anchor.Invalidate();
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST(WeakAnchorTest, ConcurrentHandlesAreCopiedAndDroppedOnOtherThreads)
{
    auto receiver = std::make_unique<Receiver>();
    const Weak<Receiver> handle = receiver->anchor.Handle();
    std::thread copier([handle] {
        for (int i = 0; i < 1000; ++i) {
            Weak<Receiver> copy = handle;
            (void)copy;
        }
    });
    // Runs while the copier may still be copying: the copies share only the block with the atomic
    // pointer, which outlives the receiver.
    receiver.reset();
    copier.join();
    EXPECT_FALSE(handle);
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, ACallOffTheMainThreadStopsTheProgram)
{
    // This style runs the test binary again for the death test, as its statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetMainThread();
            std::thread([] { CheckMainThread("Thing::Do"); }).join();
        },
        "Thing::Do was called off the main thread");
}
#endif

} // namespace
} // namespace Platform
