// LevelManager: what to play next — the stored "Unlocked_Level_Index", the bonus-level offer on its remote schedule
// and the playground — asked of the LevelLoader. A scene component of the game scene; the last one created is
// `instance`.
//
//   // given: Platform::Ref<LevelManager> manager;
//   if (auto manager = Rovanta::LevelManager::instance) manager->LoadNext(/*bonus=*/true);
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
    // The request for the next level: a normal one, or with `bonus` the bonus offer when it is due. In the
    // playground and the bonus map the vehicle goes back to its spawn point instead.
    void LoadNext(bool bonus);
    void LoadIndex(int index);
    void LoadSceneByName(const std::string& sceneName);
    void TryToLoadBonusLevel();
    void UnlockNextLevel();
    int GetActualLevelIndex() const { return unlockedLevelIndex; }
    bool GetIfItsLastLevel() const { return isLastLevel; }

    // Whether the bonus offer replaces level n, with first show F and interval I.
    static bool OffersBonusLevel(int n, int first, int interval);
    // Reads the schedule from remote values: "ENABLE_BONUS_LVL" exactly "TRUE" unblocks; the two integers keep the
    // scene value when absent and become 3 when they do not parse.
    void ReadBonusSchedule();

protected:
    void Awake() override;
    void Start() override;

private:
    // The index kept inside the level list, so that stored progress from another build cannot point past it.
    int ClampToLevels(int index) const;
};

} // namespace Rovanta
