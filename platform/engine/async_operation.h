// AsyncOperation: the progress of a scene load or unload started with LoadSceneAsync / UnloadSceneAsync. Await it in
// a routine, poll it, or subscribe to Completed.
//
//   // given: Platform::GameObject& loadingPanel; void Hide(Platform::GameObject& panel);
//   auto op = engine.Scenes().LoadSceneAsync("Level", Platform::LoadSceneMode::Additive);
//   op->Completed().Add([](Platform::AsyncOperation&) { Hide(loadingPanel); });
//   co_await op;                                    // inside a routine
//
// Operations run one after another, at the end of frames. A load's Progress rises over frames up to 0.9; then, when
// scene activation is allowed, the scene is built and awakened in the same step, Progress becomes 1, IsDone turns
// true, the SceneManager's SceneLoaded is raised and then Completed. While activation is not allowed the load holds
// at 0.9 and the operations queued after it wait. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/hook_event.h"
#include "platform/engine/routine.h"

namespace Platform {

class AsyncOperation final : public YieldInstruction {
public:
    AsyncOperation() = default;

    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
    // Raised once, on the main thread, when the operation is done; subscribe before that (any time in the frame in
    // which it was started is early enough).
    HookEvent<AsyncOperation&>& Completed() { return completed; }

    bool KeepWaiting() override { return !done; }

private:
    friend class SceneManager;
    float progress = 0.0f;
    bool done = false;
    bool allowActivation = true;
    HookEvent<AsyncOperation&> completed{"AsyncOperation.Completed"};
};

} // namespace Platform
