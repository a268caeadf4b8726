/*
 * Turns the needle animation's marks into one active zone object, and a tap into a multiplier for
 * the summary plus a delayed payout. The zone objects are the shared state: ZonePassed switches
 * them, and GetMultipicator reads them back into `multiplicator`. Start subscribes to the marks,
 * so before it runs no mark can move the zones.
 */
#include "game/screens/set_multiplier_from_speedomete.h"

#include <array>
#include <utility>

#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"

namespace Rovanta {
namespace {

Platform::Routine WatchAfterTap(Platform::Ref<SetMultiplierFromSpeedomete> owner)
{
    co_await Platform::WaitForSecondsRealtime{SetMultiplierFromSpeedomete::PayoutDelay};
    if (!owner) co_return;
    if (auto payout = owner->addCoinsForVideo) payout->TryToWatchVideoForCoins();
}

void Click()
{
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
}

} // namespace

void SetMultiplierFromSpeedomete::Start()
{
    if (auto needle = anim) run->marks = Platform::ScopedSubscription(needle->AnimationEvent(), [this](const std::string& mark) { ZonePassed(mark); });
}

void SetMultiplierFromSpeedomete::ZonePassed(const std::string& zone) const
{
    const std::array<std::pair<const char*, const Platform::Ref<Platform::GameObject>*>, 4> zones{
        {{"x2", &x2}, {"x3", &x3}, {"x4", &x4}, {"x5", &x5}}};
    bool known = false;
    // A mark with another name must leave the zones alone; without this check the loop below would
    // switch all four off.
    for (const auto& [name, object] : zones) known = known || zone == name;
    if (!known) return;
    for (const auto& [name, object] : zones) {
        if (*object) (*object)->SetActive(zone == name);
    }
}

int SetMultiplierFromSpeedomete::GetMultipicator()
{
    // The factors differ from the field names for x4 (5) and x5 (10). With several zones active
    // the last one listed wins.
    const std::array<std::pair<const Platform::Ref<Platform::GameObject>*, int>, 4> zones{
        {{&x2, 2}, {&x3, 3}, {&x4, 5}, {&x5, 10}}};
    for (const auto& [object, value] : zones) {
        if (*object && (*object)->ActiveInHierarchy()) multiplicator = value;
    }
    return multiplicator;
}

void SetMultiplierFromSpeedomete::SetNeedleRunning(bool running) const
{
    if (auto needle = anim) needle->SetEnabled(running);
}

void SetMultiplierFromSpeedomete::CheckWhichIsActiveAndSetMultiplier()
{
    if (!objToCheck || objToCheck->ActiveInHierarchy() || run->payout.IsRunning()) {
        Click();
        return;
    }
    // Stopping the needle first keeps the zone read below the one the player sees.
    SetNeedleRunning(false);
    GetMultipicator();
    if (auto summary = SummaryScreen::instance) {
        summary->SetMultipliedValue(multiplicator);
        run->payout = StartRoutine(WatchAfterTap(this));
    }
}

} // namespace Rovanta
