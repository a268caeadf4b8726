// TurnOffOnClick: an object hidden once on request (a control's click) and shown again later (the level rules, when
// a level loads). Hiding twice and showing once leaves it shown.
//
//   {"type": "Rovanta.TurnOffOnClick", "objectToTurnOff": "Hud/HoldToBrake"}
//   // given: Rovanta::TurnOffOnClick& hint;
//   hint.TurnOffObj();
//   hint.TurnOnObj();
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Rovanta {

class TurnOffOnClick final : public Platform::Component {
public:
    Platform::Ref<Platform::GameObject> objectToTurnOff;
    bool objectIsTurnedOff = false;

    void TurnOffObj();
    void TurnOnObj();
};

} // namespace Rovanta
