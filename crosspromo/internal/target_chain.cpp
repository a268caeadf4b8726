/*
 * Asks a list of targets one after another until one reports success, then calls a completion
 * callback. Continue runs the next step with a reply that leads to OnAnswer, which finishes the
 * run or calls Continue again. Each reply captures the shared Run, which keeps it alive while an
 * answer is pending.
 */
#include "crosspromo/internal/target_chain.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "core/logging/log.h"
#include "crosspromo/internal/error_text.h"

namespace Mirvalen::CrossPromo::Internal {

namespace {

struct Run {
    std::vector<ChainStep> steps;
    std::size_t next = 0;
    ChainMessages messages;
    std::function<void(bool)> done;
};

void Finish(Run& run, bool handled)
{
    // Emptied before the call, so done runs once: if it throws, the caller's catch block calls
    // Finish again without effect.
    if (auto done = std::exchange(run.done, {})) done(handled);
}

void Continue(const std::shared_ptr<Run>& run);

void OnAnswer(const std::shared_ptr<Run>& run, bool handled, const std::exception_ptr& error)
{
    try {
        if (error) {
            Log::WarningFormat(run->messages.targetFailed, ErrorText(error));
        } else if (handled) {
            Finish(*run, true);
            return;
        }
    } catch (...) {
        Log::ErrorFormat(run->messages.unexpected, ErrorText(std::current_exception()));
        Finish(*run, false);
        return;
    }
    Continue(run);
}

void Continue(const std::shared_ptr<Run>& run)
{
    try {
        if (run->next == run->steps.size()) {
            Log::Warning(run->messages.noTarget);
            Finish(*run, false);
            return;
        }
        // next moves on before the step runs, so an answer given from inside the step already
        // finds the following index.
        ChainStep& step = run->steps[run->next++];
        TargetReply reply([run](bool handled, std::exception_ptr error) { OnAnswer(run, handled, error); });
        try {
            step(reply);
        } catch (...) {
            // A step that throws counts as a target that failed, and the chain goes on to the
            // next.
            reply.Fail(std::current_exception());
        }
    } catch (...) {
        Log::ErrorFormat(run->messages.unexpected, ErrorText(std::current_exception()));
        Finish(*run, false);
    }
}

} // namespace

void RunTargetChain(std::vector<ChainStep> steps, const ChainMessages& messages, std::function<void(bool)> done)
{
    auto run = std::make_shared<Run>();
    run->steps = std::move(steps);
    run->messages = messages;
    run->done = std::move(done);
    Continue(run);
}

} // namespace Mirvalen::CrossPromo::Internal
