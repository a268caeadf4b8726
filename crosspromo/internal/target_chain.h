// RunTargetChain: the one walk behind the click and impression chains — each step (one target, with its own copy of
// the record) after the other, each waiting for its target's answer on the main thread; the first true ends it.
#pragma once

#include <functional>
#include <vector>

#include "crosspromo/target_reply.h"

namespace Mirvalen::CrossPromo::Internal {

// The chain's log lines: "{0}" is the error's text.
struct ChainMessages {
    const char* targetFailed;   // warning, then the next target
    const char* noTarget;       // warning, when no target answered true
    const char* unexpected;     // error of the walk itself
};

using ChainStep = std::function<void(TargetReply reply)>;

// `done` runs once, on the main thread, with whether a target answered true; it never gets an error.
void RunTargetChain(std::vector<ChainStep> steps, const ChainMessages& messages, std::function<void(bool)> done);

} // namespace Mirvalen::CrossPromo::Internal
