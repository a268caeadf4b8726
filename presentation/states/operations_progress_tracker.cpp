/*
 * Keeps one progress tree, from the registration of its root until that root is unregistered.
 * While a root exists, a registration consumes the pending weight and opens a child under the
 * deepest open node; otherwise it creates the root and connects the root's events to the two
 * callbacks. Unregistering the root drops the tree without moving its value, so completion is
 * reported only if the shares had already filled it.
 */
#include "presentation/states/operations_progress_tracker.h"

#include <utility>

#include "core/logging/log.h"

namespace Mirvalen::States {

OperationsProgressTracker::OperationsProgressTracker(std::function<void(float)> rootChangedProgressTo,
                                                     std::function<void()> rootCompleted)
    : rootChangedProgressTo(std::move(rootChangedProgressTo)), rootCompleted(std::move(rootCompleted))
{
}

void OperationsProgressTracker::SetNextSuboperationMagnitude(float magnitude)
{
    if (nextSuboperationMagnitude > 0.0f) Log::Warning("Previous value of \"NextSuboperationMagnitude\" was not consumed!");
    nextSuboperationMagnitude = magnitude;
}

float OperationsProgressTracker::NextSuboperationMagnitude()
{
    if (nextSuboperationMagnitude <= 0.0f) {
        Log::Warning("Next suboperation magnitude was not set! Progress won't be viewed properly!");
    }
    // Reading resets the weight to 0, so it serves one registration: after 0.4 is taken, the next
    // registration without a new announcement gets 0 and adds nothing to its parent.
    return std::exchange(nextSuboperationMagnitude, 0.0f);
}

std::shared_ptr<CumulativeProgress> OperationsProgressTracker::RegisterOperation()
{
    if (operationsSemaphore.IsLocked() && rootProgress) {
        const float magnitude = NextSuboperationMagnitude();
        std::shared_ptr<CumulativeProgress> parent = rootProgress->DeepestSubprogress();
        // A root without an open child has no deepest subprogress, so the root itself takes the
        // new child.
        if (!parent) parent = rootProgress;
        return parent->StartSubprogress(magnitude);
    }
    operationsSemaphore.Raise();
    rootProgress = CumulativeProgress::Create();
    changedSubscription = Platform::ScopedSubscription(rootProgress->ChangedTo(), [this](float value) {
        if (rootChangedProgressTo) rootChangedProgressTo(value);
    });
    completedSubscription = Platform::ScopedSubscription(rootProgress->Completed(), [this] {
        if (rootCompleted) rootCompleted();
    });
    return rootProgress;
}

void OperationsProgressTracker::UnregisterOperation(const std::shared_ptr<CumulativeProgress>& progress)
{
    if (!progress) return;
    if (progress == rootProgress) {
        // The subscriptions end before the root is released, so a caller still holding the old
        // root can no longer reach the callbacks through it.
        changedSubscription.Reset();
        completedSubscription.Reset();
        rootProgress.reset();
        if (operationsSemaphore.IsLocked()) operationsSemaphore.Release();
        return;
    }
    // The parent may already be gone, in which case there is no share left to close.
    const auto parent = progress->ParentProgress();
    if (parent && parent->Subprogress() == progress) parent->FinishSubprogress();
}

void OperationsProgressTracker::UnregisterOperation()
{
    if (!rootProgress) return;
    if (auto deepest = rootProgress->DeepestSubprogress()) UnregisterOperation(deepest);
}

} // namespace Mirvalen::States
