/*
 * Turns the first answer given through any copy of a reply into one main-thread call of the
 * continuation. Settle and the destructor of the shared state compete for the same flag, and
 * whichever sets it first delivers.
 */
#include "crosspromo/target_reply.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "core/utility/thread_utility.h"

namespace Mirvalen::CrossPromo {

namespace {

void Deliver(TargetReply::Continuation continuation, bool handled, std::exception_ptr error)
{
    Utility::ThreadUtility::ExecuteOnMainThread(
        [continuation = std::move(continuation), handled, error] { continuation(handled, error); });
}

} // namespace

struct TargetReply::State {
    explicit State(Continuation continuation) : continuation(std::move(continuation)) {}
    ~State()
    {
        // Once Settle has answered, the continuation has been moved out and must not be delivered
        // again.
        if (settled.exchange(true)) return;
        // The chain catches its own errors; nothing may leave a destructor.
        try {
            Deliver(std::move(continuation), false,
                    std::make_exception_ptr(std::runtime_error("The target dropped its answer.")));
        } catch (...) {
        }
    }

    std::atomic<bool> settled{false};
    Continuation continuation;
};

TargetReply::TargetReply(Continuation continuation) : state(std::make_shared<State>(std::move(continuation))) {}

void TargetReply::Settle(bool handled, std::exception_ptr error) const
{
    // The exchange returns the old value, so of two racing threads just one reads false and may
    // move the continuation.
    if (state->settled.exchange(true)) return;
    Deliver(std::move(state->continuation), handled, std::move(error));
}

} // namespace Mirvalen::CrossPromo
