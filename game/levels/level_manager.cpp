/*
 * Keeps the player's unlocked level index and decides what is loaded next: the first level shortly
 * after start, the next normal level, or an offer of the bonus level. Awake reads the stored
 * index, Start clamps it to the level list and starts two timed routines, one for the first level
 * and one for the remote bonus schedule. Loading itself is left to LevelLoader. After a win,
 * UnlockNextLevel has to run before LoadLevel(bool), which loads whatever index is unlocked at
 * that moment.
 */
#include "game/levels/level_manager.h"

#include <algorithm>

#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/number_parse.h"
#include "game/economy/save_payment.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "game/levels/vehicle_loader.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<LevelManager> LevelManager::instance;

namespace {

constexpr const char* BonusOfferPanel = "BONUS_LVL_OFFER";

Platform::Routine LoadFirstLevel(Platform::Ref<LevelManager> manager)
{
    // The manager or the loader may be gone when the wait ends, so both are checked again after
    // it.
    co_await Platform::WaitForSecondsRealtime{0.5f};
    if (!manager) co_return;
    auto loader = LevelLoader::instance;
    if (!loader) co_return;
    manager->ClampUnlockedIndex();
    // With three levels, index 2 is the last. The value is assigned here, while LoadNormalLevel
    // can only turn it on.
    manager->isLastLevel = manager->unlockedLevelIndex + 1 == loader->LevelCount();
    if (manager->loadPlaygroundOnStart) {
        if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName("LOADING_PANEL");
        if (loader->levelsConfig) loader->LoadLevel(loader->levelsConfig->playgroundLevel);
    } else {
        // Goes through the int overload, which refuses an index above the unlocked one unless
        // loadLevelBasedOnIndex is set.
        manager->LoadLevel(manager->loadLevelBasedOnIndex ? manager->levelIndexToLoad : manager->unlockedLevelIndex);
    }
}

Platform::Routine ReadScheduleLater(Platform::Ref<LevelManager> manager)
{
    // Counted from Start, alongside the wait for the first level. Until it ends, the bonus fields
    // keep their initial values.
    co_await Platform::WaitForSecondsRealtime{1.5f};
    if (manager) manager->ReadBonusSchedule();
}

// Absent keeps `value`; present but not an integer gives 3.
void ReadRemoteInt(const Mirvalen::Firebase::IFirebaseRemoteConfigService& remote, std::string_view key, int& value)
{
    std::string text;
    if (!remote.TryGetValue(key, text)) return;
    const auto parsed = Mirvalen::Utility::ParseNumber<int>(text);
    value = parsed ? *parsed : 3;
}

} // namespace

void LevelManager::Awake()
{
    instance = this;
    // With loadLevelBasedOnIndex the stored progress is not read and the index keeps the value it
    // already has. A missing key gives level 0.
    if (!loadLevelBasedOnIndex) unlockedLevelIndex = Platform::StoredSettings::Current()->GetInt(UnlockedLevelKey, 0);
}

void LevelManager::Start()
{
    // Every object of the scene is awake by now, the level loader with its list included.
    ClampUnlockedIndex();
    StartRoutine(LoadFirstLevel(this));
    StartRoutine(ReadScheduleLater(this));
}

void LevelManager::ClampUnlockedIndex()
{
    if (!loadLevelBasedOnIndex) unlockedLevelIndex = ClampToLevels(unlockedLevelIndex);
}

int LevelManager::ClampToLevels(int index) const
{
    const int count = LevelLoader::instance ? LevelLoader::instance->LevelCount() : 0;
    // Without a list there is no upper bound, and std::clamp must not be called with a high limit
    // of -1. A stored 7 therefore stays 7 until a list is there, and then becomes 2 if it has
    // three levels.
    if (count <= 0) return std::max(index, 0);
    return std::clamp(index, 0, count - 1);
}

void LevelManager::ReadBonusSchedule()
{
    // Blocked first, so a missing service, a missing key or anything other than exactly "TRUE"
    // leaves the bonus level off.
    blockBonusLevel = true;
    auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    if (!remote) return;
    std::string enabled;
    if (remote->TryGetValue("ENABLE_BONUS_LVL", enabled) && enabled == "TRUE") blockBonusLevel = false;
    ReadRemoteInt(*remote, "BONUS_LVL_INTERVAL", bonusLevelInterval);
    ReadRemoteInt(*remote, "BONUS_LVL_FIRST_SHOW", bonusLevelFirstLvlShow);
}

void LevelManager::LoadNormalLevel()
{
    auto loader = LevelLoader::instance;
    if (!loader) return;
    unlockedLevelIndex = ClampToLevels(unlockedLevelIndex);
    // Once set, the flag stays set here, and UnlockNextLevel then does nothing.
    isLastLevel = isLastLevel || unlockedLevelIndex + 1 == loader->LevelCount();
    loader->LoadLevel(unlockedLevelIndex);
}

void LevelManager::LoadLevel(bool b)
{
    auto loader = LevelLoader::instance;
    if (!loader) return;
    // On the playground and the bonus map no level is loaded: the vehicle goes back to its start
    // and the crash trigger is armed again.
    if (loader->actualLevel != SceneryName(Scenery::playground) && loader->actualLevel != SceneryName(Scenery::bonusMapOne)) {
        if (b) TryToLoadBonusLevel();
        else LoadNormalLevel();
        return;
    }
    if (auto spawner = VehicleLoader::instance) spawner->ResetVehiclePosition();
    if (auto* crash = FindSeam<ICrashTrigger>()) crash->ReArm();
}

void LevelManager::LoadLevel(int index)
{
    auto loader = LevelLoader::instance;
    if (!loader) return;
    if (loadLevelBasedOnIndex || index <= unlockedLevelIndex) loader->LoadLevel(index);
}

void LevelManager::LoadLevel(const std::string& sceneName)
{
    if (auto loader = LevelLoader::instance) loader->LoadLevel(sceneName);
}

bool LevelManager::OffersBonusLevel(int n, int first, int interval)
{
    if (n <= 0) return false;
    if (n == first) return true;
    // An interval of 0 (or less) offers the bonus level only at the first show.
    return interval > 0 && n >= first + interval && (n - first) % interval == 0;
}

void LevelManager::TryToLoadBonusLevel()
{
    if (blockBonusLevel || !OffersBonusLevel(unlockedLevelIndex, bonusLevelFirstLvlShow, bonusLevelInterval)) {
        LoadNormalLevel();
        return;
    }
    // Just shows the offer; no level is loaded on this path.
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(BonusOfferPanel);
}

void LevelManager::UnlockNextLevel()
{
    if (isLastLevel) return;
    const int count = LevelLoader::instance ? LevelLoader::instance->LevelCount() : 0;
    // The flag is refreshed when a level is loaded, so two unlocks in a row can both find it
    // false. With three levels the first goes from 1 to 2 and the second stops here.
    if (unlockedLevelIndex + 1 >= count) return;
    ++unlockedLevelIndex;
    // On disk before the summary shows the win: the next save may be a collect the player never gets to press.
    std::string what = "unlocked level ";
    what += std::to_string(unlockedLevelIndex);
    // The index is captured by value, so the stored number is the one that was just unlocked.
    SavePayment(what, [index = unlockedLevelIndex](Platform::StoredSettings& settings) {
        settings.SetInt(UnlockedLevelKey, index);
    });
}

} // namespace Rovanta
