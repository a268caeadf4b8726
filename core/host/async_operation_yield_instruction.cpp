/*
 * Polls an engine operation once per KeepWaiting call, passes changed progress to the event and
 * then tells whether to go on waiting.
 */
#include "core/host/async_operation_yield_instruction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/logging/log.h"

namespace Mirvalen::Vantle {

namespace {

// Approximate equality of two progress values: a relative tolerance, floored at a few of the smallest floats.
bool Approximately(float a, float b)
{
    // The floor keeps the tolerance above zero: for 0 against 0 the relative part is 0, and the
    // strict comparison below would otherwise call them different and report a change.
    const float tolerance =
        std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

} // namespace

AsyncOperationYieldInstruction::AsyncOperationYieldInstruction(std::shared_ptr<Platform::AsyncOperation> operation)
    : asyncOperation(std::move(operation))
{
    if (!asyncOperation) Log::Error("AsyncOperation that is assigned in the constructor is null. This is not supported.");
}

bool AsyncOperationYieldInstruction::KeepWaiting()
{
    if (!asyncOperation) {
        Log::Error("AsyncOperation has to be set in the constructor of the AsyncOperationYieldInstruction.");
        return false;
    }
    // Progress is reported before the done check, so handlers see the final value before the
    // routine resumes.
    UpdateProgress();
    return !asyncOperation->IsDone();
}

void AsyncOperationYieldInstruction::UpdateProgress()
{
    const float progress = asyncOperation->Progress();
    if (Approximately(progress, lastCheckedProgress)) return;
    // Stored before the handlers run, so a handler that throws does not cause the same value to be
    // reported again.
    lastCheckedProgress = progress;
    ProgressChangedTo.Invoke(progress);
}

} // namespace Mirvalen::Vantle
