// AsyncOperationYieldInstruction: a routine wait on an engine scene operation that also reports the operation's
// progress. WaitForSceneLoad and WaitForSceneUnload (scene_wait_instructions.h) start the operation and wait for it.
//
//   // given: std::shared_ptr<Platform::AsyncOperation> operation; void ShowProgress(float value);
//   auto wait = std::make_shared<Mirvalen::Vantle::AsyncOperationYieldInstruction>(operation);
//   wait->ProgressChangedTo.Add([](float progress) { ShowProgress(progress); });
//   co_await wait;                           // inside a routine
//
// The routine machinery asks KeepWaiting once per routine pass (routine.h); each time the operation's progress has
// moved since the last report, ProgressChangedTo fires first with the new value, so the first report comes with the
// first progress above 0, a progress that stays put is not reported again, and the last report is 1 in the pass
// that ends the wait (the first pass after the operation is done). Without an operation (an unknown scene) the
// constructor logs an error and the wait ends at its first question, with another error. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/async_operation.h"
#include "platform/engine/routine.h"
#include "platform/event.h"

namespace Mirvalen::Vantle {

class AsyncOperationYieldInstruction : public Platform::YieldInstruction {
public:
    explicit AsyncOperationYieldInstruction(std::shared_ptr<Platform::AsyncOperation> asyncOperation);

    Platform::Event<float> ProgressChangedTo;
    // The operation's progress now (0 without one).
    float Progress() const { return asyncOperation ? asyncOperation->Progress() : 0.0f; }
    const std::shared_ptr<Platform::AsyncOperation>& Operation() const { return asyncOperation; }

    bool KeepWaiting() override;

private:
    void UpdateProgress();

    std::shared_ptr<Platform::AsyncOperation> asyncOperation;
    float lastCheckedProgress = 0.0f;
};

} // namespace Mirvalen::Vantle
