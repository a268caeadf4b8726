/*
 * Turns openings of the vehicle-offer panel into a bar that fills in stages and, on the opening
 * that completes a round, into the offer itself. The menu event leads to the counting step, which
 * stores its counters at once and starts the bar routine; the end of that routine, not the count,
 * reveals the button and the animations. Start has to subscribe before an opening can count. The
 * remote lists arrive after a delay, so earlier openings use whatever the lists hold by then, or
 * the defaults.
 */
#include "game/screens/vehicle_offer_delay.h"

#include <algorithm>

#include "core/utility/number_parse.h"
#include "game/input/remote_value.h"
#include "game/menus/menu_manager.h"
#include "game/screens/fill_bar.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<VehicleOfferDelay> VehicleOfferDelay::instance;

namespace {

// Read as pairs by index: five offers at one opening each, then four at two, then 500 at three, so
// the third step begins after 5 + 8 = 13 openings.
const std::vector<int> DefaultDelays{1, 2, 3};
const std::vector<int> DefaultSteps{5, 4, 500};

void Show(const Platform::Ref<Platform::GameObject>& object, bool show)
{
    if (object) object->SetActive(show);
}

Platform::Routine ReadRemoteAfterDelay(Platform::Ref<VehicleOfferDelay> owner)
{
    co_await Platform::WaitForSecondsRealtime{VehicleOfferDelay::RemoteReadDelay};
    if (owner) owner->ReadRemoteValues();
}

void SetCanSkipVehicle(bool canSkip)
{
    if (auto summary = SummaryScreen::instance) summary->canSkipVehicle = canSkip;
}

} // namespace

Platform::Routine VehicleOfferDelay::AnimateBar(Platform::Ref<VehicleOfferDelay> owner, float time, float target, float start)
{
    if (auto sounds = SoundManager::instance) sounds->RaisingBar();
    co_await FillBar(owner->bar, time, start, target);
    // The component may be gone after the wait, hence the check. The exact comparison holds
    // because a full round passes the literal 1.0f.
    if (owner && target == 1.0f) owner->OfferReached();
}

void VehicleOfferDelay::Awake()
{
    instance = this;
    SetOfferAnimations(false);
    const auto settings = Platform::StoredSettings::Current();
    offerTMPdelay = settings->GetInt(OfferTmpKey, 0);
    stepCounter = settings->GetInt(StepCounterKey, 0);
    activeStep = settings->GetInt(ActiveStepKey, 0);
}

void VehicleOfferDelay::Start()
{
    StartRoutine(ReadRemoteAfterDelay(this));
    if (auto menus = MenuManager::instance) {
        run->menus.emplace_back(menus->menuOpened(), [this](const std::string& name) {
            if (name == SummaryScreen::OfferPanel) IncreaseOfferTMP();
        });
    }
}

void VehicleOfferDelay::OnDestroy() { run->menus.clear(); }

void VehicleOfferDelay::ReadRemoteValues()
{
    std::string text;
    // An absent value leaves the list as it is; a present one without a valid number empties it,
    // which makes the next opening fall back to both defaults.
    if (TryGetRemoteValue("STEP_LVLS", text)) GetIntsFromString(text, delayCounting);
    if (TryGetRemoteValue("STEP_REPEATING", text)) GetIntsFromString(text, stepsCounting);
}

std::vector<int>& VehicleOfferDelay::GetIntsFromString(const std::string& str, std::vector<int>& list)
{
    list.clear();
    std::size_t start = 0;
    // With no further space `end` becomes the size and `start` then passes it, which ends the
    // loop. An empty text yields one empty piece, which is skipped.
    while (start <= str.size()) {
        const std::size_t end = std::min(str.find(' ', start), str.size());
        const std::string_view piece(str.data() + start, end - start);
        if (!piece.empty()) {
            if (const auto value = Mirvalen::Utility::ParseNumber<int>(piece)) {
                list.push_back(*value);
            } else {
                std::string message = "Value in string was not an int. '";
                message += piece;
                message += "' is not a 32-bit integer.";
                Platform::EngineLog::Error(message);
            }
        }
        start = end + 1;
    }
    return list;
}

void VehicleOfferDelay::RefreshData()
{
    SetOfferAnimations(false);
    Show(getVehicleForVideoButton, false);
}

void VehicleOfferDelay::IncreaseOfferTMP()
{
    if (delayCounting.empty() || stepsCounting.empty()) {
        delayCounting = DefaultDelays;
        stepsCounting = DefaultSteps;
    }
    // Remote lists may have shrunk since the step was stored, or differ in length: stay within both.
    const int lastStep = static_cast<int>(std::min(delayCounting.size(), stepsCounting.size())) - 1;
    activeStep = std::clamp(activeStep, 0, lastStep);
    ++offerTMPdelay;
    const int delay = std::max(1, delayCounting[static_cast<std::size_t>(activeStep)]);
    // The bar starts where the previous opening left it: with a delay of 3, the second opening
    // runs from 1/3 to 2/3.
    startingValue = offerTMPdelay <= 0 ? 0.0f : static_cast<float>(offerTMPdelay - 1) / static_cast<float>(delay);
    if (auto image = bar) image->fillAmount = startingValue;
    Show(progressBarParent, true);
    Show(getVehicleForVideoButton, false);
    if (offerTMPdelay < delay) {
        SetCanSkipVehicle(false);
        AnimateVehicleBar(BarTime, static_cast<float>(offerTMPdelay) / static_cast<float>(delay), startingValue);
    } else {
        SetCanSkipVehicle(true);
        AnimateVehicleBar(BarTime, 1.0f, startingValue);
        offerTMPdelay = 0;
        ++stepCounter;
        if (stepCounter >= stepsCounting[static_cast<std::size_t>(activeStep)]) {
            // On the last step the index stays and just the counter returns to 0, so that step
            // repeats.
            if (activeStep < lastStep) ++activeStep;
            stepCounter = 0;
        }
    }
    const auto settings = Platform::StoredSettings::Current();
    settings->SetInt(OfferTmpKey, offerTMPdelay);
    settings->SetInt(StepCounterKey, stepCounter);
    settings->SetInt(ActiveStepKey, activeStep);
}

void VehicleOfferDelay::AnimateVehicleBar(float x, float y, float z)
{
    // Two running bars would write the same fill, and an earlier full one could still reveal the
    // offer.
    StopRoutine(run->bar);
    run->bar = StartRoutine(AnimateBar(this, x, y, z));
}

void VehicleOfferDelay::OfferReached() const
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->gameAward);
    Show(progressBarParent, false);
    SetOfferAnimations(true);
    Show(getVehicleForVideoButton, true);
}

void VehicleOfferDelay::SetOfferAnimations(bool on) const
{
    for (const auto& animation : {flashBehindVehicle, vehicleAnim}) {
        if (animation) animation->SetEnabled(on);
    }
}

} // namespace Rovanta
