/*
 * Turns level, life and drive events into showing and hiding interface objects, through small
 * helpers that skip a reference left unset. Awake sets the starting state and Start subscribes to
 * the events, whose handlers then set the controls up again for each level. The fields gear and
 * driveClicked carry state between those handlers, Drive and SwitchDriving. Level rules, garage,
 * upgrades and vehicle are looked up at the moment of use and passed over when absent. The slides
 * of the playground button are coroutines sharing one handle, so that a new one can stop the last.
 */
#include "game/menus/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/economy/banners.h"
#include "game/levels/balls_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/rules_seams.h"
#include "game/settings/sound_manager.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<HUD> HUD::instance;

namespace {

template <typename T>
void Show(const Platform::Ref<T>& ref, bool show)
{
    if (auto* target = ref.Get()) target->GetGameObject().SetActive(show);
}

void Show(const HUD::Object& object, bool show)
{
    if (auto* target = object.Get()) target->SetActive(show);
}

template <typename T>
bool Shown(const Platform::Ref<T>& ref)
{
    auto* target = ref.Get();
    return target && target->GetGameObject().ActiveSelf();
}

bool Shown(const HUD::Object& object) { return object && object->ActiveSelf(); }

void SetX(Platform::RectTransform& rect, float x) { rect.anchoredPosition.x = x; }

// Takes a pointer to member so that one null-checked lookup serves both special levels. The result
// points into the loader's configuration and is used at once, not kept.
const LevelDefinition* SpecialLevel(LevelDefinition LevelsConfig::*which)
{
    auto loader = LevelLoader::instance;
    return loader && loader->levelsConfig ? &(loader->levelsConfig.get()->*which) : nullptr;
}

} // namespace

// The button slides in at 1.6 of its span per second, starting from where it stands.
Platform::Routine HUD::ShowButtonRoutine(Platform::Ref<Platform::RectTransform> button)
{
    constexpr float span = HUD::ButtonShownX - HUD::ButtonHiddenX;
    // Progress is derived from the current position, so a slide cut short resumes without a jump.
    // At x = -185 the button is 215 of 430 along, t starts at 0.5 and the rest takes 0.5 / 1.6,
    // about 0.31 s.
    float t = std::abs(HUD::ButtonHiddenX - button->anchoredPosition.x) / span;
    while (t < 1.0f) {
        co_await Platform::NextFrame{};
        // The button can be destroyed while the coroutine is suspended, so the reference is tested
        // again after each wait.
        if (!button) co_return;
        t += Platform::Time::DeltaTime() * 1.6f;
        SetX(*button, HUD::ButtonHiddenX + span * std::clamp(t, 0.0f, 1.0f));
    }
    if (button) SetX(*button, HUD::ButtonShownX);
}

// After a second of frame time, out at 0.8 of its span per second.
Platform::Routine HUD::HideButtonRoutine(Platform::Ref<Platform::RectTransform> button)
{
    constexpr float span = HUD::ButtonShownX - HUD::ButtonHiddenX;
    co_await Platform::WaitForSeconds{1.0f};
    if (!button) co_return;
    // Measured from the shown end and after the wait, so it reflects where the button stands when
    // the movement begins.
    float t = std::abs(HUD::ButtonShownX - button->anchoredPosition.x) / span;
    while (t < 1.0f) {
        co_await Platform::NextFrame{};
        if (!button) co_return;
        t += Platform::Time::DeltaTime() * 0.8f;
        SetX(*button, HUD::ButtonShownX - span * std::clamp(t, 0.0f, 1.0f));
    }
    if (button) SetX(*button, HUD::ButtonHiddenX);
}

void HUD::Awake()
{
    instance = this;
    VehicleScreens::SetHud(this);
    Show(qarnObj, false);
    Show(ballsCounter, false);
    Show(textAboveCounter, false);
    Show(gearReverse, false);
    Show(timeTxt, false);
    Show(exitplayground, false);
    Show(gearForward, true);
    gear = true;
    driveClicked = false;
    // Read once here. SwitchDriving writes the stored value and leaves this field as it is.
    firstHit = Platform::StoredSettings::Current()->GetInt(FirstHitKey, 0) == 1;
    // The rect is cached because both Drive and the level handler slide the button through it.
    if (auto button = playgroundButton) run->playgroundRectTrans = button->GetComponent<Platform::RectTransform>();
}

void HUD::Start()
{
    if (auto loader = LevelLoader::instance) {
        // The handlers capture this, so the subscriptions must not outlive the HUD. They are kept
        // in follows, and OnDestroy clears it.
        run->follows.emplace_back(loader->OnLevelLoaded, [this](const std::string& s) { HandleLevelLoaded(s); });
        run->follows.emplace_back(loader->OnLevelRestarting, [this] { HandleLevelRestart(); });
    }
    if (auto rules = GameManager::instance)
        run->follows.emplace_back(rules->LivesAmountChanged, [this](int lives) { SetLivedDependOnValue(lives); });
}

void HUD::OnDestroy() { run->follows.clear(); }

std::string HUD::LevelTitleNumber(int n)
{
    // The index counts from zero and the title from one, so the padding stops at index 9: 8 gives
    // "09" and 9 gives "10".
    std::string number = n < 9 ? "0" : "";
    number += std::to_string(n + 1);
    return number;
}

void HUD::ShowCoinDisplay(bool bonus) const
{
    Show(coinsCounterNormal, !bonus);
    Show(coinsCounterBonusLvl, bonus);
}

// Sets the flag and the two gear objects alone. Unlike SwitchDriving it plays no sound, makes no
// call to the vehicle and stores nothing.
void HUD::GearForward()
{
    gear = true;
    Show(gearForward, true);
    Show(gearReverse, false);
}

void HUD::TimedLevel(float timeToEnd)
{
    if (auto rules = GameManager::instance) {
        rules->levelEnd = false;
        // The time must be set before UpdateTimeTxt, which would otherwise work from the previous
        // level's value.
        rules->tmpTime = timeToEnd;
        rules->UpdateTimeTxt();
        Show(timeTxt, true);
        rules->lvlsOnTime = true;
    } else {
        Show(timeTxt, true);
    }
    ShowControlls(true);
}

void HUD::HandleLevelLoaded(const std::string& s)
{
    Show(ballsCounter, false);
    Show(textAboveCounter, false);
    Show(qarnObj, false);
    auto hideHints = [this] {
        Show(tutorialHoldToDrive, false);
        Show(tutorialReleaseToBrake, false);
        Show(tutorialReverse, false);
        Show(playgroundButton, false);
    };
    // The playground returns before the level index is read, so the garage button keeps its state
    // from before.
    if (s == PlaygroundLevelId) {
        ShowCoinDisplay(false);
        Show(exitplayground, true);
        Show(heartParent, false);
        driveClicked = false;
        hideHints();
        GearForward();
        if (auto label = levelText) label->SetText("PLAYGROUND");
        const LevelDefinition* playground = SpecialLevel(&LevelsConfig::playgroundLevel);
        TimedLevel(playground ? playground->timeToEnd : 0.0f);
        return;
    }
    Show(heartParent, true);
    int n = 0;
    // Either an explicitly chosen level or the furthest unlocked one. With no manager the index
    // stays 0 and the level is set up like the first.
    if (auto manager = LevelManager::instance) n = manager->loadLevelBasedOnIndex ? manager->levelIndexToLoad : manager->unlockedLevelIndex;
    driveClicked = false;
    if (n <= 0) Show(playgroundButton, false);
    // The garage opens from every level but the first, and the playground too once the starter kit gave it
    // attractions.
    if (auto* garage = FindSeam<IGarage>(); garage && n >= 0) garage->TurnOnOffGarageOpenButton(n >= 1);
    if (auto* upgrades = FindSeam<IUpgrades>(); upgrades && n >= 1 && upgrades->IsStarterKitTaken()) {
        Show(playgroundButton, true);
        // The object is activated first and then slid in. If it already stands at ButtonShownX, t
        // starts at 1 and the slide ends without moving it.
        if (auto rect = run->playgroundRectTrans) ShowButton(*rect);
    }
    // Indexes 0 to 2, the first three levels, get the hint. This also runs for the bonus level,
    // which is why that branch calls hideHints after it.
    if (n <= 2) Show(tutorialHoldToDrive, true);
    if (s == BonusLevelId) {
        ShowCoinDisplay(true);
        GearForward();
        Show(exitplayground, true);
        Show(heartParent, false);
        if (auto label = levelText) label->SetText("BONUS LEVEL");
        hideHints();
        const LevelDefinition* bonus = SpecialLevel(&LevelsConfig::bonusLevel);
        // Without a loader or configuration the countdown gets 0 seconds.
        TimedLevel(bonus ? bonus->timeToEnd : 0.0f);
        return;
    }
    ShowCoinDisplay(false);
    if (auto rules = GameManager::instance) {
        rules->levelEnd = false;
        rules->lvlsOnTime = false; // a normal level has no time limit
    }
    Show(exitplayground, false);
    GearForward();
    if (auto label = levelText) label->SetText("LEVEL_TITLE", LevelTitleNumber(n));
    Show(timeTxt, false);
}

void HUD::HandleLevelRestart()
{
    Show(qarnObj, false);
    if (auto balls = BallsManager::instance) {
        if (auto text = textAboveCounter) text->text = balls->textToDisplayAboveCounter;
        if (auto text = ballsCounter) {
            // A restart counts from nothing, so with 12 balls to finish the text reads "0/12"
            // until SetBallsCounter replaces it.
            text->text = "0/";
            text->text += std::to_string(balls->BallsToFinish());
        }
        Show(ballsCounter, true);
        Show(textAboveCounter, true);
    } else {
        Show(ballsCounter, false);
        Show(textAboveCounter, false);
    }
    // Going through SwitchDriving rather than GearForward also takes the vehicle out of reverse.
    if (!gear) SwitchDriving();
    ShowControlls(true);
}

void HUD::Drive()
{
    // Stands outside the first-press test, so a hint that is showing goes away on any press.
    HideHoldToDrive();
    if (!driveClicked) {
        driveClicked = true;
        // The first press starts the level, and closes the garage if it is open: once driving, the garage stays
        // closed, except in the playground.
        if (auto rules = GameManager::instance) rules->isLevelStarted = true;
        if (auto* garage = FindSeam<IGarage>()) {
            auto loader = LevelLoader::instance;
            // Passes true just for the playground. A missing loader counts as a normal level, so
            // the button is turned off.
            garage->TurnOnOffGarageOpenButton(loader && loader->actualLevel == SceneryName(Scenery::playground));
            if (auto rect = run->playgroundRectTrans) HideButton(*rect);
            // The garage menu is closed only if it is the active panel, and the controls are
            // brought back with it.
            if (auto* menus = FindSeam<IMenuPanels>(); menus && menus->ActivePanelName() == GaragePanelName) {
                garage->HideGarageMenu();
                ShowControlls(true);
            }
        }
    }
    if (auto drive = RearWheelDrive::Instance()) drive->StartDriving();
}

void HUD::Brake()
{
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->PerformVibration(HapticImpact::LightImpact);
    HideReleaseToBreak();
    if (auto drive = RearWheelDrive::Instance()) drive->StopDriving();
}

void HUD::SwitchDriving()
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->gearShift);
    gear = !gear;
    Show(gearForward, gear);
    Show(gearReverse, !gear);
    // Entering reverse is what the hint asks for, so it is dismissed then and not on the way back
    // to forward.
    if (!gear) HideReverse();
    if (auto drive = RearWheelDrive::Instance()) drive->ReverseGear(!gear);
    Platform::StoredSettings::Current()->SetInt(FirstHitKey, 1);
}

void HUD::SwitchGearToForward()
{
    if (!gear) SwitchDriving();
    ShowControlls(true);
}

void HUD::ShowControlls(bool state)
{
    Show(controlSwitchButton, state);
    Show(inputSurface, state);
    // Hiding the controls leaves gear alone, so showing them again brings back the object of the
    // gear still engaged.
    Show(gearForward, state && gear);
    Show(gearReverse, state && !gear);
}

void HUD::SetLivedDependOnValue(int i)
{
    if (i < 0 || i > 3) return;
    // Each heart has its own threshold: 2 lives turn the first two on and the third off, whatever
    // was showing before.
    Show(oneHeart, i >= 1);
    Show(twoHeart, i >= 2);
    Show(threeHeart, i >= 3);
}

void HUD::SetBallsCounter(int x, int y, const std::string&)
{
    if (auto balls = BallsManager::instance; balls && textAboveCounter) textAboveCounter->text = balls->textToDisplayAboveCounter;
    if (auto text = ballsCounter) {
        text->text = std::to_string(x);
        text->text += '/';
        text->text += std::to_string(y);
    }
    Show(ballsCounter, true);
    Show(textAboveCounter, true);
}

void HUD::ShowReleaseToBreak() { Show(tutorialReleaseToBrake, true); }

void HUD::HideReleaseToBreak()
{
    if (Shown(tutorialReleaseToBrake)) Show(tutorialReleaseToBrake, false);
}

void HUD::ShowReverse() { Show(tutorialReverse, true); }

void HUD::HideReverse()
{
    if (Shown(tutorialReverse)) Show(tutorialReverse, false);
}

void HUD::HideHoldToDrive()
{
    if (Shown(qarnObj)) Show(qarnObj, false);
    if (Shown(tutorialHoldToDrive)) Show(tutorialHoldToDrive, false);
}

void HUD::SetSteeringWheelAlpha(bool state)
{
    if (auto wheel = steeringWheel) wheel->color = state ? Platform::Color::White() : Platform::Color::Black();
}

void HUD::ShowQarn()
{
    auto ads = Banners::instance;
    if (!ads || ads->REVIEW_MODE) return;
    Show(qarnObj, true);
}

std::string HUD::FormatToHHMMSS(float val)
{
    // Whole milliseconds, as a time span of the seconds holds them; nothing below zero.
    const double seconds = std::isfinite(val) && val > 0.0f ? static_cast<double>(val) : 0.0;
    // Rounding comes before the split because a float may lie just under its decimal value: 0.29f
    // is slightly less than 0.29, and cutting it off would show 28 hundredths instead of 29.
    const long long ms = std::llround(seconds * 1000.0);
    char text[16];
    // For 65.25 s, 65250 ms gives 1 minute, 5 seconds and 250 / 10 = 25 hundredths, so "01:05:25".
    // The remainders keep each field to two digits, and the eight characters and terminator fit
    // the buffer.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", ms / 60000 % 60, ms / 1000 % 60, ms % 1000 / 10);
    return text;
}

void HUD::ShowTime(float secondsLeft)
{
    if (auto text = timeTxt) text->text = FormatToHHMMSS(secondsLeft);
}

void HUD::StartSlide(Platform::Routine routine)
{
    // Two running slides would both write the button's x each frame, so the old one is stopped
    // before its handle is overwritten.
    StopRoutine(run->showPlaygroundSteplet);
    run->showPlaygroundSteplet = StartRoutine(std::move(routine));
}

void HUD::ShowButton(Platform::RectTransform& button) { StartSlide(ShowButtonRoutine(&button)); }

void HUD::HideButton(Platform::RectTransform& button) { StartSlide(HideButtonRoutine(&button)); }

} // namespace Rovanta
