// PlaySoundAndStop: the speedometer's ticking sound on the success panel — on while the summary's speedometer swings
// when "END_WITH_SUCCESS" has opened, off otherwise and as soon as a payout starts. A scene component; the last one
// created is `instance`.
//
//   if (auto sound = Rovanta::PlaySoundAndStop::instance) sound->StopSpeedometerSound();
//
// It follows the menu manager that exists at its start. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class PlaySoundAndStop final : public Platform::Component {
public:
    static Platform::Ref<PlaySoundAndStop> instance;

    void StopSpeedometerSound() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        std::vector<Platform::ScopedSubscription> menus;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
