/*
 * Computes a node's value on demand from its own share and its open child, and passes changes
 * upwards through events. A child's Changed event runs its parent's Recompute, which raises the
 * parent's own Changed, and so on to the root. Own shares change only in SetProgress, which
 * closing a child also uses.
 */
#include "presentation/states/cumulative_progress.h"

#include <algorithm>

#include "core/logging/log.h"
#include "platform/math/mathf.h"

namespace Mirvalen::States {

std::shared_ptr<CumulativeProgress> CumulativeProgress::Create()
{
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership from the
    // start is what makes weak_from_this usable in StartSubprogress.
    return std::shared_ptr<CumulativeProgress>(new CumulativeProgress());
}

float CumulativeProgress::Progress() const
{
    if (!subprogress) return progress;
    return progress + subprogress->Progress() * subprogressMagnitude;
}

void CumulativeProgress::SetProgress(float value)
{
    if (subprogress) {
        Log::Warning("Cannot increase progress while subprogress is active.");
        return;
    }
    if (value < 0.0f || value > 1.0f) {
        Log::WarningFormat("Progress cannot be less than 0.0 or more than 1.0. Passed progress: {0}", value);
        value = std::clamp(value, 0.0f, 1.0f);
    }
    // Setting 1 twice in a row therefore raises Completed once.
    if (Platform::Mathf::Approximately(value, progress)) return;
    progress = value;
    Recompute();
    if (progress >= 1.0f) completed.Invoke();
}

void CumulativeProgress::Recompute()
{
    const float value = Progress();
    const bool differs = !Platform::Mathf::Approximately(value, cumulativeProgress);
    cumulativeProgress = value;
    if (!differs) return;
    // Parents listen to this event, so they are up to date before this node's ChangedTo handlers
    // run.
    changed.Invoke();
    changedTo.Invoke(value);
}

std::shared_ptr<CumulativeProgress> CumulativeProgress::StartSubprogress(float magnitude)
{
    FinishSubprogress();
    if (magnitude < 0.0f || magnitude > 1.0f) {
        Log::WarningFormat(
            "Subprogress magnitude inside cumulative progress requires value between 0.0 and 1.0. Passed value: {0}",
            magnitude);
        magnitude = std::clamp(magnitude, 0.0f, 1.0f);
    }
    subprogressMagnitude = magnitude;
    subprogress = Create();
    // A weak link, since the parent already owns the child and a strong one would form a cycle.
    subprogress->parentProgress = weak_from_this();
    // The subscription is a member of this node, so the handler never runs after `this` is gone.
    subprogressChanged = Platform::ScopedSubscription(subprogress->changed, [this] { Recompute(); });
    return subprogress;
}

void CumulativeProgress::FinishSubprogress()
{
    if (!subprogress) return;
    subprogressChanged.Reset();
    // The child must be gone before SetProgress, which refuses to work while one is open. With
    // magnitude 0.4 and the child at 0.5, the value goes from 0.2 to 0.4.
    subprogress.reset();
    SetProgress(progress + subprogressMagnitude);
}

std::shared_ptr<CumulativeProgress> CumulativeProgress::DeepestSubprogress() const
{
    std::shared_ptr<CumulativeProgress> deepest = subprogress;
    while (deepest && deepest->subprogress) deepest = deepest->subprogress;
    return deepest;
}

} // namespace Mirvalen::States
