// IActivityService: the counted busy mode (Core::Activity()). While at least one caller is inside, the predefined
// activity window blocks input and back requests and, when the state machine runs, the activity substate sits on the
// state stack. Nested callers share one activity; it ends with the last Exit.
//
//   // given: void Save(std::function<void()> done);
//   auto activity = Core::Activity();
//   activity->Enter([](bool shown) { /* the window is up (or could not be) */ });
//   Save([activity] { activity->Exit(); });              // the last Exit hides the window and leaves the state
//
// Main thread only. Callbacks are called once: an entry's when the first entry has finished (at once for a nested
// entry after that), an exit's when the last exit has finished; false when the step was cancelled. Left-out
// arguments are withTransition = true and no callback.
#pragma once

#include <concepts>
#include <functional>

#include "core/services/core_service.h"

namespace Mirvalen {

class IActivityService : public virtual IAsyncCoreService {
public:
    using Callback = std::function<void(bool success)>;

    // Whether somebody is inside the activity.
    virtual bool IsEntered() const = 0;
    virtual void Enter(bool withTransition, Callback callback) = 0;
    virtual void Exit(bool withTransition, Callback callback) = 0;

    // The shorter forms. The flag forms take exactly a bool, so a lambda never reads as one.
    template <std::same_as<bool> Flag>
    void Enter(Flag withTransition) { Enter(withTransition, Callback{}); }
    void Enter(Callback callback) { Enter(true, std::move(callback)); }
    void Enter() { Enter(true, Callback{}); }
    void Exit(Callback callback) { Exit(true, std::move(callback)); }
    template <std::same_as<bool> Flag>
    void Exit(Flag withTransition) { Exit(withTransition, Callback{}); }
    void Exit() { Exit(true, Callback{}); }
};

// The older name of the interface, kept so that old declarations still find the activity service.
class IActivityModule : public virtual IActivityService {};

} // namespace Mirvalen
