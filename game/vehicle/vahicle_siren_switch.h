// VahicleSirenSwitch: the HUD button that switches the emergency vehicle's siren and keeps the choice in the stored
// setting "EMERGENCY_LIGHTS_SWITCH" (1 on, the default; 0 off). It shows only while an emergency vehicle with a siren
// clip is in play; every level end silences the siren without changing the stored choice.
//
//   // given: Platform::GameObject& hud;
//   auto& button = hud.AddComponent<Rovanta::VahicleSirenSwitch>();
//   button.SetState(false);                     // siren off, stored 0, the off picture
//   {"type": "Rovanta.VahicleSirenSwitch", "buttonImage": "Hud/Siren", "onState": {"name": "siren_on"}}
//
// A pointer release on the button toggles it. Main thread only.
#pragma once

#include "game/levels/icon_image.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/input/pointer_handlers.h"

namespace Rovanta {

class VahicleSirenSwitch final : public Platform::Component, public Platform::IPointerUpHandler {
public:
    static constexpr const char* StoredKey = "EMERGENCY_LIGHTS_SWITCH";

    Platform::Ref<IconImage> buttonImage;
    Sprite onState;
    Sprite offState;

    bool SirenState() const { return sirenState; }
    void SetState(bool on);
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    void ShowPicture();
    void UpdateVisibility();

    bool sirenState = true;
    struct Running {
        Platform::ScopedSubscription levelEnd;
        Platform::ScopedSubscription initialized;
        Platform::ScopedSubscription removed;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
