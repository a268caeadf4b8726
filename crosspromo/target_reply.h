// TargetReply: how a click or impression target answers the chain that asked it — once, with whether it handled the
// ad, or with the error that stopped it; from any thread, inside the call or later. The chain goes on on the main
// thread (an answer from another thread is handed over through ThreadUtility::ExecuteOnMainThread).
//
//   // given: void Send(std::function<void(bool)> delivered);
//   TargetReply reply([](bool handled, std::exception_ptr error) { Use(handled, error); });   // made by the chain
//   Send([reply](bool delivered) { reply(delivered); });   // the target answers when its request ends
//
// Copies share one answer: the first one counts, later ones are ignored. A reply dropped unanswered (every copy gone)
// answers with an error, so a target that loses it cannot stall the chain.
#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace Mirvalen::CrossPromo {

class TargetReply {
public:
    using Continuation = std::function<void(bool handled, std::exception_ptr error)>;

    explicit TargetReply(Continuation continuation);

    void operator()(bool handled) const { Settle(handled, nullptr); }
    void Fail(std::exception_ptr error) const { Settle(false, std::move(error)); }

private:
    struct State;
    void Settle(bool handled, std::exception_ptr error) const;

    std::shared_ptr<State> state;
};

} // namespace Mirvalen::CrossPromo
