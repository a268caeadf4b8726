/*
 * Keeps four things in step: the siren choice, its stored setting, the static siren switch in
 * EmergencyLights and the button's picture. Start reads the stored choice before it subscribes,
 * and a toggle goes through SetState, which updates all four. Vehicles may come and go later, so
 * the subscriptions re-apply the choice and show or hide the button's object.
 */
#include "game/vehicle/vahicle_siren_switch.h"

#include "game/levels/game_manager.h"
#include "game/vehicle/emergency_lights.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

void VahicleSirenSwitch::Start()
{
    sirenState = Platform::StoredSettings::Current()->GetInt(StoredKey, 1) == 1;
    if (auto rules = GameManager::instance) {
        run->levelEnd = Platform::ScopedSubscription(rules->LevelEnd, [this](bool) {
            // Silenced for the summary; the stored choice stays for the next vehicle.
            EmergencyLights::SetSirenSwitch(false);
        });
    }
    // Also writes the value just read back to the store, so a first run without the key leaves 1
    // there.
    SetState(sirenState);
    run->initialized = Platform::ScopedSubscription(EmergencyLights::InstanceInitialized(), [this] {
        EmergencyLights::SetSirenSwitch(sirenState);
        UpdateVisibility();
    });
    run->removed = Platform::ScopedSubscription(EmergencyLights::InstanceRemoved(), [this] { GetGameObject().SetActive(false); });
    UpdateVisibility();
}

void VahicleSirenSwitch::UpdateVisibility()
{
    const auto lights = EmergencyLights::Instance();
    GetGameObject().SetActive(lights && lights->HasSirenClip());
}

void VahicleSirenSwitch::SetState(bool on)
{
    sirenState = on;
    EmergencyLights::SetSirenSwitch(on);
    Platform::StoredSettings::Current()->SetInt(StoredKey, on ? 1 : 0);
    ShowPicture();
}

void VahicleSirenSwitch::ShowPicture()
{
    if (buttonImage) buttonImage->sprite = sirenState ? onState : offState;
}

void VahicleSirenSwitch::OnPointerUp(const Platform::PointerEventData&) { SetState(!sirenState); }

} // namespace Rovanta
