// CoinsCounter: the label that always shows the wallet's balance, in plain digits (never translated). A scene
// component beside the wallet; its label is set in the scene.
//
//   // given: Platform::Ref<Mirvalen::Localization::Label> label; Rovanta::CoinsCounter& counter;
//   counter.coinsCounter = label;
//   counter.SetCoinsCounterValue(250);          // the label shows "250"
//
// At its start, when a wallet exists, it shows the balance and follows every change (CoinsAmountChanged) until it is
// destroyed; without a wallet then it keeps the scene's text. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class CoinsCounter final : public Platform::Component {
public:
    Platform::Ref<Mirvalen::Localization::Label> coinsCounter;

    void SetCoinsCounterValue(int x);
    void HandleCoinsAmountChanged(int a, int b);

protected:
    void Start() override;

private:
    struct Running {
        Platform::ScopedSubscription coinsChanged;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
