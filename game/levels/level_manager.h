// LevelManager: what to play next — the stored "Unlocked_Level_Index", the bonus-level offer on its remote schedule
// and the playground — asked of the LevelLoader. A scene component of the game scene; the last one created is
// `instance`.
//
//   // given: Platform::Ref<LevelManager> manager;
//   if (auto manager = Rovanta::LevelManager::instance) manager->LoadLevel(/*b=*/true);   // the next level, or the bonus offer
//   manager->UnlockNextLevel();             // after a won level
//   bool offer = Rovanta::LevelManager::OffersBonusLevel(6, 3, 3);   // true
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Rovanta {

class LevelManager : public Platform::Component {
public:
    static constexpr const char* UnlockedLevelKey = "Unlocked_Level_Index";
    static Platform::Ref<LevelManager> instance;

    int unlockedLevelIndex = 0;
    bool loadLevelBasedOnIndex = false;
    int levelIndexToLoad = 0;
    bool loadPlaygroundOnStart = false;
    std::string vehicleIDToLoad;
    bool isLastLevel = false;
    bool blockBonusLevel = true;
    int bonusLevelInterval = 3;
    int bonusLevelFirstLvlShow = 3;

    void LoadNormalLevel();
    // The request for the next level: a normal one, or with `b` the bonus offer when it is due. In the playground
    // and the bonus map the vehicle goes back to its spawn point and the crash volume is re-armed instead.
    void LoadLevel(bool b);
    // Level `index` of the list, once it is unlocked (any index with the test switch loadLevelBasedOnIndex).
    void LoadLevel(int index);
    // A scene by name, in place of the scenery (no template, no event).
    void LoadLevel(const std::string& sceneName);
    // A literal name would otherwise convert to bool and ask for the next level.
    void LoadLevel(const char* sceneName) { LoadLevel(std::string(sceneName)); }
    void TryToLoadBonusLevel();
    void UnlockNextLevel();
    int GetActualLevelIndex() const { return unlockedLevelIndex; }
    bool GetIfItsLastLevel() const { return isLastLevel; }

    // Whether the bonus offer replaces level n, with first show F and interval I.
    static bool OffersBonusLevel(int n, int first, int interval);
    // Reads the schedule from remote values: "ENABLE_BONUS_LVL" exactly "TRUE" unblocks; the two integers keep the
    // scene value when absent and become 3 when they do not parse.
    void ReadBonusSchedule();
    // Keeps unlockedLevelIndex inside the level list (unless the test switch loadLevelBasedOnIndex is on).
    void ClampUnlockedIndex();

protected:
    void Awake() override;
    void Start() override;

private:
    // The index kept inside the level list, so that stored progress from another build cannot point past it. It
    // needs the level loader's list, so it is applied at Start and at every load, never at Awake: the scene's
    // objects wake in file order, and the loader may wake after the manager.
    int ClampToLevels(int index) const;
};

} // namespace Rovanta
