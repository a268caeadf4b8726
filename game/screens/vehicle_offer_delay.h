// VehicleOfferDelay: paces the vehicle offer of "NEW_VEHICLE_AVAILABLE". Every opening of the panel fills a bar toward
// the next offer; only a full bar shows the take-vehicle control (and lets leaving the panel skip the offered
// vehicle). How many openings one offer takes grows in steps: step i lasts stepsCounting[i] offers of
// delayCounting[i] openings each, the last step repeating. A scene component on the offer panel; the last one
// created is `instance`.
//
//   // given: std::vector<int> list;
//   Rovanta::VehicleOfferDelay::GetIntsFromString("2 x 4", list);   // [2, 4], and an error logged for "x"
//   {"type": "Rovanta.VehicleOfferDelay", "bar": "Offer/Bar/Fill", "getVehicleForVideoButton": "Offer/Take"}
//
// The three counters are stored ("offerTMP", "stepCounter", "activeStep") after every counted opening and read when
// the component is created; the lists come from remote values ("STEP_LVLS", "STEP_REPEATING"), read 1.5 s of real
// time after start, else 1 2 3 and 5 4 500 (both replaced when either is empty). A stored step beyond the lists (after
// the remote lists shrank) counts as the last step, and a step of fewer than one opening as one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/graphics/animator.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

class VehicleOfferDelay final : public Platform::Component {
public:
    static Platform::Ref<VehicleOfferDelay> instance;
    static constexpr float RemoteReadDelay = 1.5f; // s of real time
    static constexpr float BarTime = 1.0f;         // s of scaled time
    static constexpr const char* OfferTmpKey = "offerTMP";
    static constexpr const char* StepCounterKey = "stepCounter";
    static constexpr const char* ActiveStepKey = "activeStep";

    int offerTMPdelay = 0;
    int stepCounter = 0;
    int activeStep = 0;
    std::vector<int> delayCounting;
    std::vector<int> stepsCounting;
    float startingValue = 0.0f;
    Platform::Ref<Platform::UI::Image> bar;
    Platform::Ref<Platform::GameObject> progressBarParent;
    Platform::Ref<Platform::GameObject> getVehicleForVideoButton;
    Platform::Ref<Platform::Animator> flashBehindVehicle;
    Platform::Ref<Platform::Animator> vehicleAnim;

    // A level was won: the offer's animations off and the take-vehicle control hidden.
    void RefreshData();
    // Counts one opening of the offer panel.
    void IncreaseOfferTMP();
    // The bar from `z` to `y` over `x` seconds.
    void AnimateVehicleBar(float x, float y, float z);
    // Clears `list` and appends every space-separated piece that is a 32-bit integer; the others are logged.
    static std::vector<int>& GetIntsFromString(const std::string& str, std::vector<int>& list);
    void ReadRemoteValues();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Platform::Routine AnimateBar(Platform::Ref<VehicleOfferDelay> owner, float time, float target, float start);
    void SetOfferAnimations(bool on) const;
    void OfferReached() const;

    struct Running {
        std::vector<Platform::ScopedSubscription> menus;
        Platform::RoutineHandle bar;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
