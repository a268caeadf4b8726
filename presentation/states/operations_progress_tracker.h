// OperationsProgressTracker: decides where a newly started operation hangs in the one progress tree of the state
// machine. The first operation registered while no tree exists becomes the root, whose value and completion feed the
// two callbacks given at construction; an operation registered while the root exists becomes a child of the deepest
// open node, with the weight announced just before through SetNextSuboperationMagnitude.
//
//   // given: void Done();
//   OperationsProgressTracker tracker([](float p) { Show(p); }, [] { Done(); });
//   auto root = tracker.RegisterOperation();
//   tracker.SetNextSuboperationMagnitude(0.4f); auto part = tracker.RegisterOperation();  // 40 % of the root
//
// Main thread only. The callbacks run inside the progress setter that changed the root (ChangedTo, then Completed).
#pragma once

#include <functional>
#include <memory>

#include "core/semaphore.h"
#include "presentation/states/cumulative_progress.h"

namespace Mirvalen::States {

class OperationsProgressTracker {
public:
    OperationsProgressTracker(std::function<void(float)> rootChangedProgressTo, std::function<void()> rootCompleted);
    OperationsProgressTracker(const OperationsProgressTracker&) = delete;
    OperationsProgressTracker& operator=(const OperationsProgressTracker&) = delete;

    // Warns when the previous announcement was not consumed; the new value replaces it.
    void SetNextSuboperationMagnitude(float magnitude);
    // Reads and consumes the announced weight (0 afterwards); warns when none was announced.
    float NextSuboperationMagnitude();

    std::shared_ptr<CumulativeProgress> RegisterOperation();
    // The root ends the tree; any other node closes its share in its parent (only while it is the parent's open
    // child, so a late unregistration never closes a sibling's share).
    void UnregisterOperation(const std::shared_ptr<CumulativeProgress>& progress);
    // Unregisters the deepest open node; nothing without a root or without an open child.
    void UnregisterOperation();

    // The root's value, or 0 without a root.
    float Progress() const { return rootProgress ? rootProgress->Progress() : 0.0f; }
    const std::shared_ptr<CumulativeProgress>& RootProgress() const { return rootProgress; }

private:
    Semaphore operationsSemaphore;
    std::function<void(float)> rootChangedProgressTo;
    std::function<void()> rootCompleted;
    std::shared_ptr<CumulativeProgress> rootProgress;
    // The root's events feeding the two callbacks; they end when the root is unregistered or the tracker goes.
    Platform::ScopedSubscription changedSubscription;
    Platform::ScopedSubscription completedSubscription;
    float nextSuboperationMagnitude = 0.0f;
};

} // namespace Mirvalen::States
