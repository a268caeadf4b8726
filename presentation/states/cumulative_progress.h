// CumulativeProgress: one node of a weighted progress tree. A node has its own completed share and at most one open
// child standing for a given share (magnitude) of it; its value is its own share plus the child's value times that
// magnitude, recursively. Closing a child counts the child's whole share as done, whatever the child reached.
//
//   auto root = CumulativeProgress::Create();
//   auto loading = root->StartSubprogress(0.4f);   // loading->SetProgress(0.5f) makes root->Progress() 0.2
//   root->FinishSubprogress();                      // root->Progress() is 0.4 now
//
// Misuse is reported as a warning and clamped or ignored, never thrown. Main thread only; Changed and ChangedTo are
// raised (in that order) whenever the node's value changes, Completed once its own share reaches 1. Handlers may
// add and remove handlers while they run.
#pragma once

#include <memory>

#include "platform/event.h"

namespace Mirvalen::States {

class CumulativeProgress : public std::enable_shared_from_this<CumulativeProgress> {
public:
    static std::shared_ptr<CumulativeProgress> Create();

    CumulativeProgress(const CumulativeProgress&) = delete;
    CumulativeProgress& operator=(const CumulativeProgress&) = delete;

    // Own share plus the open child's value times its magnitude, recursively.
    float Progress() const;
    // Ignored (warning) while a child is open; values outside [0, 1] are clamped (warning).
    void SetProgress(float value);
    // Adds `amount` to the node's own share through SetProgress.
    void AddProgress(float amount) { SetProgress(progress + amount); }

    // Closes any open child first; a magnitude outside [0, 1] is clamped (warning).
    std::shared_ptr<CumulativeProgress> StartSubprogress(float magnitude);
    // Adds the open child's whole magnitude to the own share; nothing without an open child.
    void FinishSubprogress();

    const std::shared_ptr<CumulativeProgress>& Subprogress() const { return subprogress; }
    std::shared_ptr<CumulativeProgress> ParentProgress() const { return parentProgress.lock(); }
    // The open child's open child and so on, down to the last; null when no child is open.
    std::shared_ptr<CumulativeProgress> DeepestSubprogress() const;

    Platform::Event<>& Changed() { return changed; }
    Platform::Event<float>& ChangedTo() { return changedTo; }
    Platform::Event<>& Completed() { return completed; }

private:
    CumulativeProgress() = default;
    void Recompute();

    float progress = 0.0f;
    float cumulativeProgress = 0.0f;
    std::weak_ptr<CumulativeProgress> parentProgress;
    std::shared_ptr<CumulativeProgress> subprogress;
    float subprogressMagnitude = 0.0f;
    // Ends with the child's release or with this node, whichever comes first: a child held elsewhere may outlive it.
    Platform::ScopedSubscription subprogressChanged;
    Platform::Event<> changed;
    Platform::Event<float> changedTo;
    Platform::Event<> completed;
};

} // namespace Mirvalen::States
