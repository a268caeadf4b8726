/*
 * Forwards each read to the current InputSystem, looked up anew on every call so that no pointer
 * outlives it.
 */
#include "platform/input/input.h"

namespace Platform::Input {

bool GetKey(KeyCode key)
{
    const InputSystem* input = InputSystem::TryCurrent();
    return input && input->GetKey(key);
}

bool GetKeyDown(KeyCode key)
{
    const InputSystem* input = InputSystem::TryCurrent();
    return input && input->GetKeyDown(key);
}

bool GetKeyUp(KeyCode key)
{
    const InputSystem* input = InputSystem::TryCurrent();
    return input && input->GetKeyUp(key);
}

float GetAxis(std::string_view axisName)
{
    const InputSystem* input = InputSystem::TryCurrent();
    return input ? input->GetAxis(axisName) : 0.0f;
}

const std::vector<Touch>& Touches()
{
    // The function returns a reference, so the empty fallback must outlive the call; a local
    // vector would dangle.
    static const std::vector<Touch> none;
    const InputSystem* input = InputSystem::TryCurrent();
    return input ? input->Touches() : none;
}

} // namespace Platform::Input
