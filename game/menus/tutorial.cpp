/*
 * Drives the hint label, the trigger volumes and the boost and steering hints. Tutorial_Element
 * reaches the label through Tutorial::instance, while the boost and steering hints each read a
 * stored flag at start and set it once they are used up. Timed steps are routines that hold a Ref
 * and test it after each wait, since the component can be destroyed meanwhile. For steering, a
 * lost life leads from HandleVehicleCrashed to Blink once the configured count is reached.
 */
#include "game/menus/tutorial.h"

#include "core/utility/number_parse.h"
#include "game/input/change_input_command.h"
#include "game/input/remote_value.h"
#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/vehicle/car_ai_control.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<Tutorial> Tutorial::instance;

namespace {

// Each message starts its own wait; whichever ends first hides the label.
Platform::Routine WaitAndHideMessage(Platform::Ref<Tutorial> tutorial)
{
    co_await Platform::WaitForSecondsRealtime{Tutorial::ShowTime};
    if (tutorial) tutorial->TurnOffMessage();
}

Platform::Routine WaitAndLoadConfig(Platform::Ref<Tutorial_Steering> steering)
{
    co_await Platform::WaitForSecondsRealtime{Tutorial_Steering::ReadDelay};
    if (steering) steering->LoadConfig();
}

// Shown 1.5 s, then three flashes of 1 s with 0.3 s gaps, then hidden.
Platform::Routine Blink(Platform::Ref<Tutorial_Steering> steering)
{
    float shownFor = 1.5f;
    do {
        co_await Platform::WaitForSecondsRealtime{shownFor};
        if (!steering) co_return;
        steering->ShowHint(false);
        co_await Platform::WaitForSecondsRealtime{0.3f};
        if (!steering) co_return;
        ++steering->counts;
        // counts runs 1, 2, 3 with the hint shown again; at 4 this call keeps it hidden and the
        // loop ends.
        steering->ShowHint(steering->counts < 4);
        shownFor = 1.0f;
    } while (steering->counts < 4);
}

// A key not stored yet reads as 0, which means the hint has not been shown.
int StoredFlag(const char* key) { return Platform::StoredSettings::Current()->GetInt(key, 0); }

void StoreFlag(const char* key) { Platform::StoredSettings::Current()->SetInt(key, 1); }

} // namespace

void Tutorial::Awake()
{
    instance = this;
    // The message waits hidden for its first show (content has no way yet to mark a component disabled).
    TurnOffMessage();
}

void Tutorial::Start()
{
    if (auto car = CarAIControl::Instance())
        run->drivingSwitched = Platform::ScopedSubscription(car->DrivingSwitched(), [this](bool on) { HandleDrivingSwitched(on); });
}

void Tutorial::OnDestroy() { run->drivingSwitched.Reset(); }

void Tutorial::ShowTutorialMessage(const std::string& message)
{
    auto label = tutorialMessage;
    if (!label) return;
    label->SetText(message);
    run->hides.push_back(StartRoutine(WaitAndHideMessage(this)));
    label->SetEnabled(true);
}

void Tutorial::TurnOffMessage()
{
    if (auto label = tutorialMessage) label->SetEnabled(false);
}

void Tutorial::HandleDrivingSwitched(bool)
{
    auto label = tutorialMessage;
    if (!label || !label->IsEnabled()) return;
    // A wait left running would hide a message shown after this one.
    for (const auto& hide : run->hides) StopRoutine(hide);
    run->hides.clear();
    label->SetEnabled(false);
}

void Tutorial_Element::OnTriggerEnter(Platform::Collider& other)
{
    if (isTriggered || !RuleLayers::IsPlayerVehicle(other)) return;
    // Set before the lookup, so the element is spent even when no Tutorial exists.
    isTriggered = true;
    if (auto tutorial = Tutorial::instance) tutorial->ShowTutorialMessage(tutorialMessage);
}

void Tutorial_Boost::Start()
{
    wasTutorialShown = StoredFlag(ShownKey);
    if (auto boost = boostSwitch) run->clicks = Platform::ScopedSubscription(boost->ButtonClicked(), [this] { HandleInputChanged(); });
    // Sets the hint either way, so its state in the content does not matter.
    if (auto hint = tutorialPN) hint->SetActive(wasTutorialShown == 0);
}

void Tutorial_Boost::OnDestroy() { run->clicks.Reset(); }

void Tutorial_Boost::HandleInputChanged()
{
    if (wasTutorialShown != 0) return;
    if (auto hint = tutorialPN) hint->SetActive(false);
    wasTutorialShown = 1;
    StoreFlag(ShownKey);
}

void Tutorial_Steering::Start()
{
    counts = 0;
    if (auto rules = GameManager::instance) {
        run->lives = Platform::ScopedSubscription(rules->LivesAmountChanged, [this](int h) { HandleVehicleCrashed(h); });
        // Gives the first change something to compare with: from 3 lives, a change to 2 counts as
        // a loss, while against the default 0 it would not.
        lastPlayerHealth = rules->playerLives;
    }
    if (auto loader = LevelLoader::instance)
        run->levelLoaded = Platform::ScopedSubscription(loader->OnLevelLoaded, [this](const std::string& s) { HandleLevelLoaded(s); });
    // Until this wait ends, maxFailCount keeps the value it already has.
    StartRoutine(WaitAndLoadConfig(this));
    ShowHint(false);
    wasTutorialShown = StoredFlag(ShownKey);
}

void Tutorial_Steering::OnDestroy()
{
    run->inputChanged.Reset();
    run->lives.Reset();
    run->levelLoaded.Reset();
}

void Tutorial_Steering::LoadConfig()
{
    TryGetRemoteValue(MaxCrashKey, fdata);
    const auto parsed = Mirvalen::Utility::ParseNumber<int>(fdata);
    // Empty or unparsable text gives 3, and "2" gives 2.
    maxFailCount = fdata.empty() || !parsed ? DefaultMaxFailCount : *parsed;
}

void Tutorial_Steering::ShowHint(bool show) const
{
    if (auto hint = tutorialPN) hint->SetActive(show);
}

void Tutorial_Steering::HandleVehicleCrashed(int playerHealth)
{
    // A drop counts as one loss whatever its size, so going from 3 to 1 adds 1.
    if (playerHealth < lastPlayerHealth) {
        ++failCounter;
        if (failCounter >= maxFailCount && wasTutorialShown == 0) {
            run->inputChanged = Platform::ScopedSubscription(ChangeInputCommand::InputChanged(), [this] { HandleInputChanged(); });
            wasTutorialShown = 1;
            StoreFlag(ShownKey);
            // At 0 lives the hint stays hidden for now; Blink first shows it after its 1.5 s wait
            // and 0.3 s gap.
            ShowHint(playerHealth != 0);
            StartRoutine(Blink(this));
        }
    }
    // Follows rises too, so lives going 3, 2, 3, 2 count as two losses.
    lastPlayerHealth = playerHealth;
}

void Tutorial_Steering::HandleInputChanged()
{
    run->inputChanged.Reset();
    ShowHint(false);
    levelLoadState = false;
}

void Tutorial_Steering::HandleLevelLoaded(const std::string&)
{
    ShowHint(levelLoadState);
    levelLoadState = false;
}

} // namespace Rovanta
