// BoostSwitch: the playground's boost button. Its state is kept in the stored setting "VEHICLE_BOOST_SWITCH" (1 on;
// 0 off, the default) and applied to every vehicle that finishes its start in the playground; in every other level the
// button stays hidden and the vehicle is not boosted. The last one made is `instance`.
//
//   // given: Platform::GameObject& hud;
//   auto& boost = hud.AddComponent<Rovanta::BoostSwitch>();
//   boost.SetState(true, 3.0f);                 // the vehicle boosts ×3 (pads call this)
//   Platform::ScopedSubscription clicked(boost.ButtonClicked(), [] { ... });
//   {"type": "Rovanta.BoostSwitch", "boostLevel": 5, "boostTime": 0, "buttonImage": "Hud/Boost"}
//
// A pointer release flips the state, stores it, clicks and raises ButtonClicked (main thread, after the state is
// applied). The boost ramps up over 1.5 s and lasts `boostTime` s (until switched off when not positive). Main thread
// only.
#pragma once

#include "game/levels/icon_image.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/input/pointer_handlers.h"

namespace Rovanta {

class BoostSwitch final : public Platform::Component, public Platform::IPointerUpHandler {
public:
    static constexpr const char* StoredKey = "VEHICLE_BOOST_SWITCH";
    static constexpr float BoostRamp = 1.5f; // s
    static Platform::Ref<BoostSwitch> instance;

    Platform::Ref<IconImage> buttonImage;
    Sprite onState;
    Sprite offState;
    float boostLevel = 5.0f;
    float boostTime = 0.0f; // s; not positive: until switched off
    bool boostState = false;
    // Raised after a pointer release has applied and stored the new state (the tutorial listens).
    Platform::Event<>& ButtonClicked() { return run->buttonClicked; }

    void SetState(bool on) { SetState(on, boostLevel); }
    // Without a vehicle only the picture changes.
    void SetState(bool on, float boostLvl);
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnVehicleReady();

    struct Running {
        Platform::ScopedSubscription vehicleReady;
        Platform::Event<> buttonClicked;
    };
    Platform::RuntimeState<Running> run;
};

// SwitchBasedOnDriving: two objects that follow the waypoint car's driving switch: `notBraking` shown while it
// drives, `braking` while it stands.
class SwitchBasedOnDriving final : public Platform::Component {
public:
    Platform::Ref<Platform::GameObject> braking;
    Platform::Ref<Platform::GameObject> notBraking;

protected:
    void Start() override;

private:
    struct Running {
        Platform::ScopedSubscription driving;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
