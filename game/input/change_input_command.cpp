#include "game/input/change_input_command.h"

#include "game/input/input_manager.h"
#include "game/input/remote_value.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Routine InitializeAfterDelay(Platform::Ref<ChangeInputCommand> command)
{
    co_await Platform::WaitForSecondsRealtime{ChangeInputCommand::SetupDelay};
    if (command) command->Initialize();
}

Platform::Event<>& ChangeInputCommand::InputChanged()
{
    static Platform::Event<> event;
    return event;
}

void ChangeInputCommand::Start()
{
    isInitialized = false;
    StartRoutine(InitializeAfterDelay(this));
}

void ChangeInputCommand::Initialize()
{
    steeringIndex = 0;
    std::string type = Platform::StoredSettings::Current()->GetString(SteeringTypeKey);
    if (type.empty() && !settings.defaultSteeringRemoteKey.empty()) {
        TryGetRemoteValue(settings.defaultSteeringRemoteKey, type);
    }
    for (std::size_t i = 0; i < settings.steeringData.size(); ++i) {
        if (settings.steeringData[i].name == type) {
            steeringIndex = static_cast<int>(i);
            break;
        }
    }
    SetSteering(steeringIndex);
    isInitialized = true;
}

void ChangeInputCommand::OnPointerDown(const Platform::PointerEventData&)
{
    // Without entries there is nothing to cycle through (and no count to take the index modulo).
    if (!isInitialized || settings.steeringData.empty()) return;
    steeringIndex = (steeringIndex + 1) % static_cast<int>(settings.steeringData.size());
    SetSteering(steeringIndex);
    InputChanged().Invoke();
}

void ChangeInputCommand::SetSteering(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= settings.steeringData.size()) return;
    // Hide the others first, so that the shown type's surface registers last and is the current one.
    for (std::size_t i = 0; i < settings.steeringData.size(); ++i) {
        if (static_cast<int>(i) == index) continue;
        for (const auto& node : settings.steeringData[i].propnodes) {
            if (node) node->SetActive(false);
        }
    }
    const SteeringData& chosen = settings.steeringData[static_cast<std::size_t>(index)];
    for (const auto& node : chosen.propnodes) {
        if (node) node->SetActive(true);
    }
    // Objects that were shown already get no OnEnable, and hiding the others may have taken the current surface
    // away: make the chosen type's surface current either way, so the player never ends up without steering.
    auto manager = InputManager::Instance();
    for (const auto& node : chosen.propnodes) {
        InputSurface* surface = node ? node->GetComponentInChildren<InputSurface>() : nullptr;
        if (manager && surface && surface->IsActiveAndEnabled()) {
            manager->RegisterInputSurface(*surface);
            break;
        }
    }
    Platform::StoredSettings::Current()->SetString(SteeringTypeKey, chosen.name);
}

} // namespace Rovanta
