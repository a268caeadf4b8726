// The summary's steps after a level: the vehicle offer and its video, the next level, the restart, the skip video,
// the consent screen and the two test controls.
#include "game/screens/summary_screen.h"

#include "core/services/consent_service_interface.h"
#include "core/services/core.h"
#include "game/economy/banners.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/settings/sound_manager.h"
#include "game/vehicle/rear_wheel_drive.h"

namespace Rovanta {
namespace {

void Click()
{
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
}

void Show(const Platform::Ref<Platform::GameObject>& object, bool show)
{
    if (object) object->SetActive(show);
}

// Does nothing when no menu panels exist in the scenes.
void ShowPanel(std::string_view name)
{
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(name);
}

bool InPlayground()
{
    const auto loader = LevelLoader::instance;
    return loader && loader->actualLevel == "playground";
}

} // namespace

// Asks for the vehicle video unless the blocker covers the button. The click sounds either way. A
// second tap during a running request is turned away by the request itself.
void SummaryScreen::GetNextCarAndStayOnOfferPanel()
{
    Click();
    if (GetVehicleBlocker && GetVehicleBlocker->ActiveInHierarchy()) return;
    Platform::Ref<SummaryScreen> self(this);
    run->vehicleVideo.Request("VIDEO_FOR_VEHICLE", [self](bool rewarded) {
        if (self) self->VehicleVideoEnded(rewarded);
    });
}

// On a cancelled or failed video the panel stays as it was, so the player can try again. After a
// success the get button gives way to the sold-out note, and the player remains on the offer
// panel.
void SummaryScreen::VehicleVideoEnded(bool rewarded)
{
    if (!rewarded) return;
    if (auto loader = LevelLoader::instance) loader->UnlockNextVehicle();
    Show(soldOutInfo, true);
    Show(getVehicleButton, false);
    Show(loseItToPlayIt, true);
}

// With `canSkipVehicle` off the vehicle is not marked as skipped, but the game still moves on to
// the next level.
void SummaryScreen::SkipActualVehicleOffer()
{
    if (auto loader = LevelLoader::instance; loader && canSkipVehicle) loader->SkipNextVehicle();
    GoToNextOrRestartLevel();
}

// Picks the step after the success panel: a vehicle to offer comes first, then any other offer of
// the upgrades manager, and only without both does the next level load. Without a level loader
// nothing happens.
void SummaryScreen::LoadNextLevel()
{
    const auto loader = LevelLoader::instance;
    if (!loader) return;
    if (loader->isNextVehicleAvailable()) {
        Show(VehiclesSoldOut, false);
        Show(hideWhenVehiclesWasSoldOut, true);
        ShowPanel(OfferPanel);
        return;
    }
    Show(VehiclesSoldOut, true);
    Show(hideWhenVehiclesWasSoldOut, false);
    // The offer panel serves both cases; the objects switched just above make it show the sold-out
    // layout here.
    if (auto* upgrades = FindSeam<IUpgrades>(); upgrades && upgrades->CanShowSomeOffer()) {
        ShowPanel(OfferPanel);
    } else if (auto manager = LevelManager::instance) {
        ShowPanel(MenuManager::LoadingPanelName);
        manager->LoadLevel(true);
    }
}

void SummaryScreen::GoToNextOrRestartLevel() { GoToNextOrRestartLevel(true); }

// `b` goes straight to LoadLevel: RestartLvl passes false, the other callers go through the
// overload that passes true. Pending offers are skipped first, except in the playground. The
// loading panel is requested before the load begins.
void SummaryScreen::GoToNextOrRestartLevel(bool b)
{
    Click();
    if (auto* upgrades = FindSeam<IUpgrades>(); upgrades && !InPlayground()) upgrades->SkipOffers();
    if (auto manager = LevelManager::instance) {
        ShowPanel(MenuManager::LoadingPanelName);
        manager->LoadLevel(b);
    }
}

// The subscription has to exist before the restart begins, or the new vehicle's event could pass
// unheard. A second restart replaces the old subscription, so one vehicle leads to one call.
void SummaryScreen::RestartLvl()
{
    Click();
    // The subscription is this component's own runtime state and goes with it, so `this` is alive when it fires.
    run->restartedVehicle = Platform::ScopedSubscription(RearWheelDrive::Instanceinitialized(), [this] { RestartedVehicleReady(); });
    if (auto loader = LevelLoader::instance) loader->LevelRestarting();
    GoToNextOrRestartLevel(false);
}

void SummaryScreen::RestartedVehicleReady()
{
    // Dropping the subscription first makes this a one-time step: vehicles created later without a
    // restart bring no interstitial.
    run->restartedVehicle.Reset();
    if (auto ads = Banners::instance; ads && showInterstitialOnReset)
        ads->ShowInterstitial(Interstitial_Placement::LEVEL_RESTART);
}

void SummaryScreen::SkipToNextLevel()
{
    Click();
    Platform::Ref<SummaryScreen> self(this);
    run->skipVideo.Request("VIDEO_FOR_SKIP_LEVEL", [self](bool rewarded) {
        if (self) self->SkipVideoEnded(rewarded);
    });
}

// The next level is unlocked before loading starts, so that the load can already see it. Without
// the reward neither step runs and the player stays where they are.
void SummaryScreen::SkipVideoEnded(bool rewarded)
{
    if (!rewarded) return;
    if (auto manager = LevelManager::instance) manager->UnlockNextLevel();
    GoToNextOrRestartLevel();
}

void SummaryScreen::ShowConsent()
{
    // The view's answer is not needed: nothing here waits for it, so the summary may be gone when it comes.
    if (auto consent = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>())
        consent->OpenConsentManagementAsync().Then([](const auto&) {});
}

void SummaryScreen::SUCCESS_SKIP_FOR_TEST()
{
    if (auto manager = LevelManager::instance) manager->UnlockNextLevel();
    GoToNextOrRestartLevel();
}

// Ends the running level as a win through the normal rules: the end flag, braking and sounds are
// set before FinishGameWithSuccess is called. Without a GameManager it does nothing.
void SummaryScreen::FINISH_LVL_WITH_WIN()
{
    auto rules = GameManager::instance;
    if (!rules) return;
    rules->levelEnd = true;
    rules->SetCarBraking();
    if (auto sounds = SoundManager::instance) {
        sounds->PlayOnce(sounds->source);
        sounds->TurnOnSpecificSounds(false);
    }
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
}

} // namespace Rovanta
