// UpgradesManager: the playground's attractions — the lines of the UpgradesConfig asset with the player's progress,
// the two offer cards of the summary's offer panel (one cheap line, one expensive line, rotating after every level
// unless bought from), the starter kit, the playground's area that the line "Area2_Blocker" raises, and the bought
// steps placed in the playground while it is loaded. A scene component of the game scene; the last one created is
// `instance`.
//
//   // given: Platform::Ref<Rovanta::UpgradesManager> upgrades;
//   upgrades->SkipOffers();                  // after a level: the slots not bought from move to their next line
//   upgrades->GetStarterKit();               // bound to the summary's starter-kit control
//   upgrades->SetRandomSeed(7);              // the same placing on every run (tests)
//   {"type": "Rovanta.UpgradesManager", "upgradesConfig": "Data/upgrades.json", "cheapUpgradesOrder": ["Bench"]}
//
// At creation it reads the progress from the stored settings (see upgrades_config.h for the lines' keys; further
// "StarterKitTaken", "UpgradeMade", "ActualArea", "latest_playground_spawn", "cheapUpgrades_index" and
// "expensiveUpgrades_index"), and at start it fills the cards. Each placing of the attractions draws, per line, one
// number in 0..999 from its own seeded source: at 500 or less, with `canUseDifferentPositions`, a bought step stands at
// one of its alternative positions. When no expensive line is within the area's reach, the expensive card shows as
// totally sold out. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/levels/level_seams.h"
#include "game/playground/upgrades_config.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/random.h"

namespace Rovanta {

class UpgradesButton;

// The placing's source: seeded from the device, or by the test that wants the same draws.
struct PlacingRandom {
    PlacingRandom() : random(std::random_device{}()) {}
    Platform::Random random;
};

class UpgradesManager final : public Platform::Component, public IUpgrades {
public:
    static Platform::Ref<UpgradesManager> instance;
    static constexpr const char* StarterKitTakenKey = "StarterKitTaken";
    static constexpr const char* UpgradeMadeKey = "UpgradeMade";
    static constexpr const char* ActualAreaKey = "ActualArea";
    static constexpr const char* LatestSpawnKey = "latest_playground_spawn";
    static constexpr const char* CheapIndexKey = "cheapUpgrades_index";
    static constexpr const char* ExpensiveIndexKey = "expensiveUpgrades_index";
    static constexpr float ReshuffleCoverSeconds = 0.5f; // s of real time

    // Content.
    std::shared_ptr<UpgradesConfig> upgradesConfig;
    std::vector<std::string> cheapUpgradesOrder, expensiveUpgradesOrder, starterKitUpgradesOrder;
    Platform::Ref<UpgradesButton> leftCheapButton, rightExpensiveButton;
    Platform::Ref<Platform::GameObject> reminderToShow;
    bool canUseDifferentPositions = false;
    // The keyboard's F reshuffles in the playground without a video: a debugging aid, off in the shipped game.
    bool debugReshuffleKey = false;

    // Read from the stored settings at creation. The lists hold positions in `upgradesDefinitions`, which is filled
    // once, at creation, and never resized after.
    std::vector<UpgradeDefinition> upgradesDefinitions;
    std::vector<int> availableDefinitionsToBuy, cheapUpgrades, expensiveUpgrades, starterKitUpgrades;
    int latestSpawn = 0;
    int cheapIndex = 0, expensiveIndex = 0;
    bool cheapBought = false, expensiveBought = false;
    bool isStarterKitTaken = false;
    int actualArea = 1;
    bool canSkip = false;

    void ReloadOffers();
    void SkipOffers() override;
    bool CanShowSomeOffer() const override { return !cheapUpgrades.empty() || !expensiveUpgrades.empty(); }
    void TurnOnOffOffersButtons(bool on) override;
    bool IsStarterKitTaken() const override { return isStarterKitTaken; }
    void GetStarterKit();
    // When a card buys one step of `line` (one of `upgradesDefinitions`), just before it takes the coins: what the
    // step moves on is set in the stored settings, and the wallet's save of the payment writes it.
    void BuyUpgrade(const UpgradeDefinition& line);
    void SetLatestSpawn(int x);
    int LatestSpawn() const override { return latestSpawn; }
    void IncreaseActualArea();
    void SpawnUpgrades() override;
    void DestroySpawnedUpgrades() override;
    void AddToLoadedUpgrade(Platform::GameObject& spawned) override;
    void RandomizeAttractionAndRestart();
    void SetRandomSeed(std::uint32_t seed) { run->placing.random.InitState(seed); }

    // The attractions placed now.
    const std::vector<Platform::Ref<Platform::GameObject>>& LoadedUpgrades() const { return run->loadedUpgrades; }
    // The line named `name`; null when the asset has none.
    UpgradeDefinition* Definition(const std::string& name);
    // The lines the cards offer now; null for an empty list.
    const UpgradeDefinition* CheapOffer() const { return Offer(cheapUpgrades, cheapIndex); }
    const UpgradeDefinition* ExpensiveOffer() const { return Offer(expensiveUpgrades, expensiveIndex); }
    // Whether the expensive card's line is within the area's reach (false on an empty list).
    bool ExpensiveInReach() const { return run->expensiveInReach; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    const UpgradeDefinition* Offer(const std::vector<int>& list, int index) const;
    std::vector<int> Ordered(const std::vector<int>& source, const std::vector<std::string>& order) const;
    void CheckIndices();
    void FillCard(const Platform::Ref<UpgradesButton>& card, const std::vector<int>& list, int index, bool offered);
    // The fully bought lines leave `list`; the slot keeps its index for the next line and counts as bought from when
    // its own line left.
    void DropFullyBought(std::vector<int>& list, int index, bool& boughtFlag);
    static Platform::Routine EndReshuffle(Platform::Ref<UpgradesManager> self);

    struct Running {
        std::vector<Platform::Ref<Platform::GameObject>> loadedUpgrades;
        PlacingRandom placing;
        Platform::RoutineHandle reshuffle;
        bool expensiveInReach;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
