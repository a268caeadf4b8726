// The summary's panels: what a level end fills in, the starter-kit panel and bar, the speedometer's reward label and
// the remote values.
#include "game/screens/summary_screen.h"

#include <algorithm>

#include "game/economy/ad_facade.h"
#include "game/input/remote_value.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/saturating.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"
#include "game/screens/fill_bar.h"
#include "game/screens/vehicle_offer_delay.h"
#include "game/settings/sound_manager.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<SummaryScreen> SummaryScreen::instance;

namespace {

void Show(const Platform::Ref<Platform::GameObject>& object, bool show)
{
    if (object) object->SetActive(show);
}

// For a component such as an image or label, this switches the whole game object that carries it,
// not just the component.
template <typename T>
void Show(const Platform::Ref<T>& graphic, bool show)
{
    if (auto* target = graphic.Get()) target->GetGameObject().SetActive(show);
}

void SetDirectly(const SummaryScreen::Label& label, std::string text)
{
    if (label) label->SetTextDirectly(std::move(text));
}

// Zero-based, and 0 as well when no level manager exists, so the summary then shows the first
// level.
int WonLevelIndex()
{
    const auto manager = LevelManager::instance;
    return manager ? manager->unlockedLevelIndex : 0;
}

// The summary can be destroyed during the wait, so the reference is tested again before it is
// used.
Platform::Routine ReadRemoteAfterDelay(Platform::Ref<SummaryScreen> owner)
{
    co_await Platform::WaitForSecondsRealtime{SummaryScreen::RemoteReadDelay};
    if (owner) owner->ReadRemoteValues();
}

// Fills the bar from `startValue` to `target`, then unlocks the kit only for a target of exactly
// 1. A partial fill such as 2/3 ends after the animation. The owner is tested again after each
// wait because the scene may have gone meanwhile.
Platform::Routine StarterKitBar(Platform::Ref<SummaryScreen> owner, float time, float target,
                                Platform::Ref<Platform::UI::Image> bar)
{
    if (auto sounds = SoundManager::instance) sounds->RaisingBar();
    co_await FillBar(bar, time, owner->startValue, target);
    if (!owner || target != 1.0f) co_return;
    co_await Platform::WaitForSecondsRealtime{SummaryScreen::UnlockDelay};
    if (!owner) co_return;
    auto kitButton = owner->getStarterKitButton;
    if (auto sounds = SoundManager::instance) {
        // The trumpet marks the moment the kit button first appears; if the button is already
        // showing, only the award sound plays.
        if (!(kitButton && kitButton->ActiveSelf())) sounds->PlayOnce(sounds->trumpet);
        sounds->PlayOnce(sounds->gameAward);
    }
    Show(kitButton, true);
    Show(owner->starterKitUnlockedParticle, true);
    Show(owner->progressBarOnstarterKitParent, false);
    owner->SetGradients(true);
}

} // namespace

void SummaryScreen::Awake()
{
    instance = this;
    VehicleScreens::SetSummaryScreen(this);
    Show(VehiclesSoldOut, false);
    Show(greyButtonToMultiplier, false);
    Show(hideWhenVehiclesWasSoldOut, true);
}

// The tutorial objects stay visible until the playground has been entered and the starter kit
// taken; one of the two is not enough.
void SummaryScreen::Start()
{
    const bool entered = Platform::StoredSettings::Current()->GetInt(PlaygroundEnteredKey, 0) == 1;
    TurnOnPlaygroundTutorialObjects(!(entered && StarterKitTaken()));
    StartRoutine(ReadRemoteAfterDelay(this));
    if (auto menus = MenuManager::instance)
        run->menus.emplace_back(menus->menuOpened(), [this](const std::string& name) { MenuOpened(name); });
}

void SummaryScreen::OnDestroy()
{
    run->menus.clear();
    run->restartedVehicle.Reset();
}

// The reward label and the rules' coin multiplier follow the needle each frame, but only while the
// speedometer is showing.
void SummaryScreen::Update()
{
    if (auto speedometer = multiplierFromSpeed; showSpeedometer && speedometer)
        SetMultipliedValue(speedometer->GetMultipicator());
}

void SummaryScreen::ReadRemoteValues()
{
    ReadRemoteValue("STARTER_KIT_LEVEL", lvlIndexToUnlockStarterKit, 3);
    ReadRemoteValue("INTERSTITIAL_ON_RESTART", showInterstitialOnReset, false);
}

// The upgrades manager decides when there is one; the stored flag is only the fallback, and a
// missing key counts as not taken.
bool SummaryScreen::StarterKitTaken()
{
    if (auto* upgrades = FindSeam<IUpgrades>()) return upgrades->IsStarterKitTaken();
    return Platform::StoredSettings::Current()->GetInt(StarterKitTakenKey, 0) == 1;
}

// The bar starts when the offer panel opens, not in RefreshData, which only prepares `startValue`
// and `valueToFill`. RefreshData therefore has to run before the panel is shown.
void SummaryScreen::MenuOpened(const std::string& name)
{
    if (name == OfferPanel) AnimateBar(StarterKitBarTime, valueToFill, starterKitProgressBar);
}

void SummaryScreen::RefreshData(float lvlTime, int rewardVal, int multiplierReward, std::string_view, float)
{
    // A new count makes the level reward claimable again, see ClaimLevelReward.
    ++run->refreshes;
    const int level = WonLevelIndex();
    Show(soldOutInfo, false);
    Show(getVehicleButton, true);
    if (auto extra = additionalCoinsButton) extra->SetCoinsToGet();

    // One readiness answer drives the grey cover, the needle, the speedometer flag and the button
    // sprite, so they cannot disagree within one level end.
    const bool videoReady = AdFacade::Current().IsRewardedReady(AddCoinsForVideo::CoinsPlacement);
    Show(greyButtonToMultiplier, !videoReady);
    showSpeedometer = videoReady;
    if (auto speedometer = multiplierFromSpeed) {
        speedometer->SetNeedleRunning(videoReady);
        if (videoReady) SetMultipliedValue(speedometer->GetMultipicator());
    }
    // The size test guards the index: sprite 1 needs at least two entries, sprite 0 at least one.
    // With fewer, the old sprite stays.
    if (auto holder = rewardButtonSpriteHolder; holder && rewardButtonSprites.size() > (videoReady ? 1u : 0u))
        holder->sprite = rewardButtonSprites[videoReady ? 1 : 0];

    if (auto offers = VehicleOfferDelay::instance) offers->RefreshData();
    if (auto* upgrades = FindSeam<IUpgrades>()) {
        const bool kitTaken = upgrades->IsStarterKitTaken();
        SetUpStarterKitPanel(kitTaken, level);
        upgrades->TurnOnOffOffersButtons(kitTaken);
    }
    Show(loseItToPlayIt, false);

    SetDirectly(rewardNormal, WithSign('+', rewardVal));
    normalReward = rewardVal;
    SetDirectly(rewardMultiplicator, WithSign('x', multiplierReward));
    // The multiplied label starts with the plain reward; while the speedometer shows, Update
    // replaces it with the product. That product uses `normalReward`, which is why it is stored
    // here as a number and not only as text.
    SetDirectly(rewardMultiplied, WithSign('+', rewardVal));
    SetDirectly(timeText, FormatToHHMMSS(lvlTime));
    SetDirectly(reward, std::to_string(rewardVal));

    const auto manager = LevelManager::instance;
    // After the last level there is nothing to go on to, so next, multiplier and skip give way to
    // the restart button.
    const bool last = manager && manager->isLastLevel;
    Show(nextButtonObject, !last);
    Show(multiplierButtonObject, !last);
    Show(skipButton, !last);
    Show(restartLevelButton, last);

    if (levelName) {
        const std::string name = LevelName(level);
        for (const auto& label : {levelName, levelNameOnCrashPanel, levelNameOnVehAvailable}) SetDirectly(label, name);
    }
    if (auto progress = progressBar) progress->Refresh(level);
}

// Changes texts only: it leaves the refresh count alone, so it does not make a claimed reward
// claimable again.
void SummaryScreen::RefreshData(int rewardVal, const std::string& lvlName)
{
    SetDirectly(reward, std::to_string(rewardVal));
    SetDirectly(levelName, lvlName);
}

void SummaryScreen::RefreshData(const std::string& lvlName) { SetDirectly(levelName, lvlName); }

// Compares the refresh count with the count of the last claim. After the third RefreshData the
// first call stores 3 and returns true; further calls return false until a fourth refresh.
bool SummaryScreen::ClaimLevelReward()
{
    if (LevelRewardClaimed()) return false;
    run->rewardClaimedFor = run->refreshes;
    return true;
}

// Sets the bar's range and the kit's buttons for the won level. With k = 3, index 0 fills from 0
// to 1/3 and index 2 from 2/3 to 1, which unlocks the kit when the bar ends. From index 3 on, the
// bar is hidden and the kit button shows at once.
void SummaryScreen::SetUpStarterKitPanel(bool kitTaken, int levelIndex)
{
    if (kitTaken) {
        if (auto label = loseItLabel) label->SetText("LOSE IT");
        Show(playgroundBackground, false);
        Show(starterKitPanel, false);
        return;
    }
    // A level number below 1 (from remote values) would divide by zero: the kit is then there from the first level.
    const int k = std::max(1, lvlIndexToUnlockStarterKit);
    const int next = SaturatingAdd(levelIndex, 1);
    Show(additionalCoinsButton, false);
    startValue = static_cast<float>(levelIndex) / static_cast<float>(k);
    if (auto bar = starterKitProgressBar) bar->fillAmount = startValue;
    if (next > k) {
        Show(progressBarOnstarterKitParent, false);
        Show(getStarterKitButton, true);
    } else {
        Show(starterKitBought, false);
        Show(progressBarOnstarterKitParent, true);
    }
    // Below the unlock level the kit is still out of reach, so the label reads "NEXT" and the
    // extra coins button stays hidden. Otherwise the target is the literal 1 that StarterKitBar
    // tests for.
    if (next < k) {
        if (auto label = loseItLabel) label->SetText("NEXT");
        SetGradients(false);
        Show(getStarterKitButton, false);
        valueToFill = static_cast<float>(next) / static_cast<float>(k);
    } else {
        Show(additionalCoinsButton, true);
        if (auto label = loseItLabel) label->SetText("LOSE IT");
        valueToFill = 1.0f;
    }
    Show(starterKitPanel, true);
    Show(playgroundBackground, true);
}

// The earlier fill is stopped first, or two routines would write the same bar when the panel is
// opened twice in quick succession.
void SummaryScreen::AnimateBar(float time, float targetValue, Platform::Ref<Platform::UI::Image> bar)
{
    StopRoutine(run->bar);
    run->bar = StartRoutine(StarterKitBar(this, time, targetValue, std::move(bar)));
}

void SummaryScreen::SetGradients(bool unlocked) const
{
    if (auto image = gradientImg) image->color = unlocked ? colorUpgraded1 : color1;
    if (auto image = mainBkgImg) image->color = unlocked ? colorUpgraded2 : color2;
}

// Passes the factor to the rules and shows the product: a factor of 3 with a reward of 150 gives
// "+450". The saturating multiply keeps a huge reward from overflowing. Without a GameManager only
// the label changes.
void SummaryScreen::SetMultipliedValue(int multiplierReward)
{
    if (auto rules = GameManager::instance) rules->coinsMultiplier = multiplierReward;
    SetDirectly(rewardMultiplied, WithSign('+', SaturatingMultiply(multiplierReward, normalReward)));
}

void SummaryScreen::TurnOnOffRestartButton(bool b) { Show(restartButton, b); }

// Only switches the display and plays the sound; it neither stores the purchase nor informs the
// upgrades manager.
void SummaryScreen::SetStarterKitBought()
{
    if (auto sounds = SoundManager::instance) sounds->StarterKitTaken();
    Show(playgroundBackground, false);
    Show(additionalCoinsButton, true);
    Show(starterKitBought, true);
    Show(getStarterKitButton, false);
    Show(loseItToPlayIt, true);
}

void SummaryScreen::TurnOnPlaygroundTutorialObjects(bool b)
{
    for (const auto& object : playgroundTutorialObjects) Show(object, b);
}

std::string SummaryScreen::FormatToHHMMSS(float val) { return HUD::FormatToHHMMSS(val); }

std::string SummaryScreen::WithSign(char sign, int value)
{
    std::string text(1, sign);
    text += std::to_string(value);
    return text;
}

std::string SummaryScreen::LevelName(int levelIndex)
{
    std::string name = "level ";
    name += HUD::LevelTitleNumber(levelIndex);
    return name;
}

} // namespace Rovanta
