// CoinsCounterOnBonusLvl: the collected-of-total counter of the coin-collecting bonus level ("3/12"), and "-/-" when
// the bonus level is announced. A scene component; the last one created is `instance`.
//
//   if (auto counter = Rovanta::CoinsCounterOnBonusLvl::instance) counter->SetCoinsCounter("3", "12");   // "3/12"
//
// The text it shows is kept here until the interface's text elements exist for it to write into. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class CoinsCounterOnBonusLvl final : public Platform::Component {
public:
    static constexpr const char* BonusLevelId = "Bonus_Level_1";
    static Platform::Ref<CoinsCounterOnBonusLvl> instance;

    // The text shown; the scene may give a first one.
    std::string coinsTxt;

    void SetCoinsCounter(const std::string& s, const std::string& ss) { coinsTxt = s + "/" + ss; }
    void HandleLevelLoaded(const std::string& s);

protected:
    void Awake() override { instance = this; }
    void Start() override;

private:
    struct Running {
        Platform::ScopedSubscription levelLoaded;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
