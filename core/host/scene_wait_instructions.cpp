/*
 * Starts scene loads and unloads on the current engine and hands the resulting operation to the
 * base class, which does the waiting and reporting. The operation is requested in the base
 * initialiser, so an engine must be running when a wait is constructed.
 */
#include "core/host/scene_wait_instructions.h"

#include "platform/engine/engine.h"

namespace Mirvalen::Vantle {

namespace {

Platform::SceneManager& Scenes() { return Platform::Engine::Current().Scenes(); }

// The loaded scene with that build index, or an invalid one.
Platform::Scene LoadedSceneAt(int buildIndex)
{
    // Only the first match is returned, so if one scene is loaded twice, a single wait unloads one
    // copy.
    for (int i = 0; i < Scenes().SceneCount(); ++i) {
        if (const auto scene = Scenes().GetSceneAt(i); scene.BuildIndex() == buildIndex) return scene;
    }
    return {};
}

} // namespace

WaitForSceneLoad::WaitForSceneLoad(std::string_view sceneName, Platform::LoadSceneMode loadMode)
    : AsyncOperationYieldInstruction(Scenes().LoadSceneAsync(sceneName, loadMode))
{
}

WaitForSceneLoad::WaitForSceneLoad(int buildIndex, Platform::LoadSceneMode loadMode)
    : AsyncOperationYieldInstruction(Scenes().LoadSceneAsync(buildIndex, loadMode))
{
}

WaitForSceneUnload::WaitForSceneUnload(std::string_view sceneName)
    : AsyncOperationYieldInstruction(Scenes().UnloadSceneAsync(sceneName))
{
}

// The index is resolved to a loaded scene at construction; when none matches, an invalid scene is
// passed on to the engine.
WaitForSceneUnload::WaitForSceneUnload(int buildIndex)
    : AsyncOperationYieldInstruction(Scenes().UnloadSceneAsync(LoadedSceneAt(buildIndex)))
{
}

WaitForSceneUnload::WaitForSceneUnload(Platform::Scene scene)
    : AsyncOperationYieldInstruction(Scenes().UnloadSceneAsync(scene))
{
}

} // namespace Mirvalen::Vantle
