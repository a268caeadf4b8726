// WaitForSceneLoad and WaitForSceneUnload: routine waits that start an engine scene load (single or additive) or
// unload and end when it is done, reporting progress through AsyncOperationYieldInstruction's ProgressChangedTo.
//
//   // given: void ShowProgress(float value);
//   auto load = std::make_shared<Mirvalen::Vantle::WaitForSceneLoad>("Game", Platform::LoadSceneMode::Additive);
//   load->ProgressChangedTo.Add([](float progress) { ShowProgress(progress); });
//   co_await load;                                             // inside a routine
//   co_await std::make_shared<Mirvalen::Vantle::WaitForSceneUnload>("Game");
//
// The operation starts in the constructor (scene operations run at the end of frames, scene_manager.h); the routine
// resumes in the first routine pass after the scene has loaded (or unloaded). A scene the engine refuses (an unknown
// name or index, a scene not loaded) gives no operation: errors are logged and the wait ends at once. Main thread
// only; needs a running engine.
#pragma once

#include <string_view>

#include "core/host/async_operation_yield_instruction.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"

namespace Mirvalen::Vantle {

class WaitForSceneLoad : public AsyncOperationYieldInstruction {
public:
    WaitForSceneLoad(std::string_view sceneName, Platform::LoadSceneMode loadMode);
    WaitForSceneLoad(int buildIndex, Platform::LoadSceneMode loadMode);
};

class WaitForSceneUnload : public AsyncOperationYieldInstruction {
public:
    explicit WaitForSceneUnload(std::string_view sceneName);
    explicit WaitForSceneUnload(int buildIndex);
    explicit WaitForSceneUnload(Platform::Scene scene);
};

} // namespace Mirvalen::Vantle
