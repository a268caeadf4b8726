/*
 * Holds the player's progress along the attraction lines, decides which line each of the two cards
 * offers and places the bought steps in the scene. Awake copies the lines, loads their progress
 * and builds the offer lists; Start fills the cards, which report purchases back through
 * BuyUpgrade. The lists hold positions in upgradesDefinitions, so that vector must keep its size
 * and order after Awake. When a list shrinks, a slot moves or the area grows, CheckIndices must
 * run before the cards are filled again.
 */
#include "game/playground/upgrades_manager.h"

#include <algorithm>

#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/vehicle_loader.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"
#include "game/playground/placeholders.h"
#include "game/playground/upgrades_button.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"
#include "platform/input/input.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<UpgradesManager> UpgradesManager::instance;

namespace {

bool InPlayground()
{
    auto loader = LevelLoader::instance;
    return loader && loader->actualLevel == SceneryName(Scenery::playground);
}

} // namespace

// The order matters: progress is loaded before the one-time kit step buys on top of it,
// latestSpawn is read after that step may have stored a new value, and the offer lists come last
// because they leave out lines that are fully bought by then.
void UpgradesManager::Awake()
{
    instance = this;
    auto settings = Platform::StoredSettings::Current();
    cheapBought = expensiveBought = canSkip = false;
    isStarterKitTaken = settings->GetInt(StarterKitTakenKey, 0) == 1;
    // With the kit taken before this Awake, the first skip already moves the offers instead of
    // only arming them.
    if (isStarterKitTaken) canSkip = true;

    // This copy is what carries the progress. Without a config there are no lines and both cards
    // read as sold out.
    upgradesDefinitions = upgradesConfig ? upgradesConfig->UpgradesDefinitions : std::vector<UpgradeDefinition>{};
    for (auto& line : upgradesDefinitions) line.LoadData();

    // Players who took the kit before the area existed get the blocker the kit buys now.
    if (settings->GetInt(UpgradeMadeKey, 0) == 0) {
        if (isStarterKitTaken) {
            for (auto& line : upgradesDefinitions) {
                if (line.upgradeName != UpgradeDefinition::AreaBlockerName) continue;
                line.BuyUpgrade();
                if (auto reminder = reminderToShow) reminder->SetActive(true);
                if (const Upgrade* first = line.FirstStep()) SetLatestSpawn(first->spawnPointIndex);
            }
        }
        // Set whether or not the kit was taken, so the step above runs at most once per stored
        // settings.
        settings->SetInt(UpgradeMadeKey, 1);
    }
    actualArea = settings->GetInt(ActualAreaKey, 1);
    latestSpawn = settings->GetInt(LatestSpawnKey, 0);
    cheapIndex = settings->GetInt(CheapIndexKey, 0);
    expensiveIndex = settings->GetInt(ExpensiveIndexKey, 0);

    // The kit picks from all lines, the offers only from those not yet fully bought.
    std::vector<int> all;
    availableDefinitionsToBuy.clear();
    for (int i = 0; i < static_cast<int>(upgradesDefinitions.size()); ++i) {
        all.push_back(i);
        if (!upgradesDefinitions[static_cast<std::size_t>(i)].upgradeFullyBought) availableDefinitionsToBuy.push_back(i);
    }
    cheapUpgrades = Ordered(availableDefinitionsToBuy, cheapUpgradesOrder);
    expensiveUpgrades = Ordered(availableDefinitionsToBuy, expensiveUpgradesOrder);
    starterKitUpgrades.clear();
    if (!isStarterKitTaken) starterKitUpgrades = Ordered(all, starterKitUpgradesOrder);
}

void UpgradesManager::Start() { ReloadOffers(); }

void UpgradesManager::Update()
{
    if (debugReshuffleKey && Platform::Input::GetKeyDown(Platform::KeyCode::F) && InPlayground())
        RandomizeAttractionAndRestart();
}

// Returns positions in the sequence of the names, not of the source. With "a" at 0 and "c" at 3,
// source {0, 3} and order {"c", "a"} give {3, 0}. Lines that the order does not name are left out,
// and a name listed twice yields its line twice.
std::vector<int> UpgradesManager::Ordered(const std::vector<int>& source, const std::vector<std::string>& order) const
{
    std::vector<int> ordered;
    for (const auto& name : order) {
        for (int index : source) {
            if (upgradesDefinitions[static_cast<std::size_t>(index)].upgradeName == name) ordered.push_back(index);
        }
    }
    return ordered;
}

// The pointer leads into the manager's own vector, so changes through it are changes to the real
// line. The first match wins; null means no line has the name.
UpgradeDefinition* UpgradesManager::Definition(const std::string& name)
{
    for (auto& line : upgradesDefinitions) {
        if (line.upgradeName == name) return &line;
    }
    return nullptr;
}

const UpgradeDefinition* UpgradesManager::Offer(const std::vector<int>& list, int index) const
{
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &upgradesDefinitions[static_cast<std::size_t>(list[static_cast<std::size_t>(index)])];
}

void UpgradesManager::ReloadOffers()
{
    // Must come first: it brings both slots into range and sets expensiveInReach, which the next
    // call reads.
    CheckIndices();
    FillCard(rightExpensiveButton, expensiveUpgrades, expensiveIndex, run->expensiveInReach);
    FillCard(leftCheapButton, cheapUpgrades, cheapIndex, !cheapUpgrades.empty());
}

void UpgradesManager::FillCard(const Platform::Ref<UpgradesButton>& card, const std::vector<int>& list, int index,
                               bool offered)
{
    if (!card) return;
    // A line out of the area's reach is not offered: the card reads as sold out until the area grows.
    if (list.empty() || !offered) {
        card->SetTotallySoldOut();
        return;
    }
    // SetTotallySoldOut turns this panel on and SetUpgrade leaves it alone, so it has to be turned
    // off here.
    if (auto soldOut = card->totallySoldOut) soldOut->SetActive(false);
    if (index >= 0 && index < static_cast<int>(list.size()))
        card->SetUpgradeDefinition(upgradesDefinitions[static_cast<std::size_t>(list[static_cast<std::size_t>(index)])]);
    card->GetGameObject().SetActive(true);
}

// Puts a slot that ran past its list back to 0, then moves the expensive one on to a line the area
// allows. With areas 2, 2, 1, actualArea 1 and slot 0, it stops at slot 2. Cheap lines are not
// tested against the area; their card shows areaImage instead.
void UpgradesManager::CheckIndices()
{
    const int expensiveCount = static_cast<int>(expensiveUpgrades.size());
    if (expensiveIndex < 0 || expensiveIndex >= expensiveCount) expensiveIndex = 0;
    // One pass at most: with no line within reach the index comes back where it started.
    run->expensiveInReach = false;
    for (int tried = 0; tried < expensiveCount; ++tried) {
        const auto& line = upgradesDefinitions[static_cast<std::size_t>(expensiveUpgrades[static_cast<std::size_t>(expensiveIndex)])];
        if (line.Area <= actualArea) {
            run->expensiveInReach = true;
            break;
        }
        expensiveIndex = (expensiveIndex + 1) % expensiveCount;
    }
    if (cheapIndex < 0 || cheapIndex >= static_cast<int>(cheapUpgrades.size())) cheapIndex = 0;
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(CheapIndexKey, cheapIndex);
    settings->SetInt(ExpensiveIndexKey, expensiveIndex);
}

void UpgradesManager::SkipOffers()
{
    if (!isStarterKitTaken) return;
    // The first skip after a fresh start only arms skipping (entering the playground arms it too).
    if (!canSkip) {
        canSkip = true;
        return;
    }
    // A slot whose line was just finished stays put, because removing that line already moved the
    // next one into its place. With lines A, B, C and slot 0, finishing A leaves B, C, and slot 0
    // is B; adding one would pass over B. A line with steps left does not set the flag, so its
    // slot moves on.
    if (!cheapBought) ++cheapIndex;
    if (!expensiveBought) ++expensiveIndex;
    CheckIndices();
    cheapBought = expensiveBought = false;
    ReloadOffers();
}

void UpgradesManager::TurnOnOffOffersButtons(bool on)
{
    for (const auto* card : {&leftCheapButton, &rightExpensiveButton}) {
        if (*card) (*card)->GetGameObject().SetActive(on);
    }
}

void UpgradesManager::DropFullyBought(std::vector<int>& list, int index, bool& boughtFlag)
{
    const UpgradeDefinition* atSlot = Offer(list, index);
    // Read before the erase, since afterwards the slot holds another line. A slot of -1 finds no
    // line and gives false.
    boughtFlag = atSlot && atSlot->upgradeFullyBought;
    std::erase_if(list, [this](int line) { return upgradesDefinitions[static_cast<std::size_t>(line)].upgradeFullyBought; });
}

// Does the manager's part of a purchase only; the card has already advanced the line and takes the
// coins afterwards. The area grows before CheckIndices, so expensive lines it opens up are found
// at once. The cards are not filled again here, so the bought one keeps its sold out look until
// ReloadOffers.
void UpgradesManager::BuyUpgrade(const UpgradeDefinition& line)
{
    if (line.upgradeName == UpgradeDefinition::AreaBlockerName) IncreaseActualArea();
    if (auto reminder = reminderToShow) reminder->SetActive(true);
    if (line.PriceType() == UpgradePriceType::expensive) DropFullyBought(expensiveUpgrades, expensiveIndex, expensiveBought);
    else DropFullyBought(cheapUpgrades, cheapIndex, cheapBought);
    CheckIndices();
}

void UpgradesManager::GetStarterKit()
{
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
    if (isStarterKitTaken) return; // taken once
    isStarterKitTaken = true;
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(StarterKitTakenKey, 1);
    for (int index : starterKitUpgrades) {
        auto& line = upgradesDefinitions[static_cast<std::size_t>(index)];
        line.BuyUpgrade();
        // Each line overwrites the spawn point, so the last kit line with a bought step decides
        // it.
        if (line.upgradeIndex >= 0) SetLatestSpawn(line.upgradesArray[static_cast<std::size_t>(line.upgradeIndex)].spawnPointIndex);
    }
    // A kit line bought to its end is no offer any more.
    bool ignored = false;
    // The kit is not a purchase from a slot, so -1 and a throwaway flag keep cheapBought and
    // expensiveBought unchanged.
    DropFullyBought(cheapUpgrades, -1, ignored);
    DropFullyBought(expensiveUpgrades, -1, ignored);
    // No wallet payment follows here to write the settings, so they are saved directly.
    settings->Save();
    std::string line = "Playground: the starter kit is taken (";
    line += std::to_string(starterKitUpgrades.size());
    line += " lines)";
    Platform::EngineLog::Info(line);
    if (auto summary = SummaryScreen::instance) summary->SetStarterKitBought();
}

void UpgradesManager::SetLatestSpawn(int x)
{
    latestSpawn = x;
    Platform::StoredSettings::Current()->SetInt(LatestSpawnKey, x);
}

void UpgradesManager::IncreaseActualArea()
{
    ++actualArea;
    Platform::StoredSettings::Current()->SetInt(ActualAreaKey, actualArea);
}

void UpgradesManager::SpawnUpgrades()
{
    run->loadedUpgrades.clear(); // forgotten, not destroyed: the previous scene took them along
    auto placeholders = PlaceholdersManager::instance;
    for (const auto& line : upgradesDefinitions) {
        if (line.upgradeIndex < 0) continue;
        // Drawn once per line, so its steps share the choice between usual and custom positions,
        // at about even odds. Only the custom template is picked per step.
        const int r = run->placing.random.Range(0, 1000);
        // Steps add up rather than replace one another: upgradeIndex 2 places steps 0, 1 and 2.
        for (int step = 0; step < line.BoughtSteps(); ++step) {
            if (placeholders) placeholders->HidePlaceholder(line.upgradeName);
            const Upgrade& bought = line.upgradesArray[static_cast<std::size_t>(step)];
            std::shared_ptr<Platform::Template> source = bought.upgradeObject;
            if (canUseDifferentPositions && r <= 500 && !bought.upgradesCustomPositions.empty()) {
                const int pick = run->placing.random.Range(0, static_cast<int>(bought.upgradesCustomPositions.size()));
                source = bought.upgradesCustomPositions[static_cast<std::size_t>(pick)];
            }
            // A step without a template places nothing, though its line's placeholder has been
            // hidden by now.
            if (!source) continue;
            AddToLoadedUpgrade(Platform::Instantiate(source->Root()));
        }
    }
    std::string line = "Playground: ";
    line += std::to_string(run->loadedUpgrades.size());
    line += " attractions placed";
    Platform::EngineLog::Info(line);
}

void UpgradesManager::DestroySpawnedUpgrades()
{
    for (const auto& placed : run->loadedUpgrades) {
        // An attraction may already be gone, so each reference is checked first.
        if (placed) Platform::Destroy(*placed);
    }
    run->loadedUpgrades.clear();
}

void UpgradesManager::AddToLoadedUpgrade(Platform::GameObject& spawned) { run->loadedUpgrades.emplace_back(&spawned); }

void UpgradesManager::RandomizeAttractionAndRestart()
{
    auto* menu = FindSeam<IMenuPanels>();
    if (menu) menu->ShowPanelBasedOnName(MenuManager::LoadingPanelName);
    // Has to precede SpawnUpgrades, which clears the list without destroying what is on it and
    // would leave the old attractions standing.
    DestroySpawnedUpgrades();
    const bool differentPositions = canUseDifferentPositions;
    // Custom positions are switched on for this one placing, then the content's setting is put
    // back.
    canUseDifferentPositions = true;
    if (auto vehicles = VehicleLoader::instance) vehicles->ResetVehPos();
    if (auto hud = HUD::instance) hud->SwitchGearToForward();
    SpawnUpgrades();
    canUseDifferentPositions = differentPositions;
    // After two quick reshuffles only the newer wait remains, so the older one cannot hide the
    // loading panel early.
    StopRoutine(run->reshuffle);
    run->reshuffle = StartRoutine(EndReshuffle(this));
}

Platform::Routine UpgradesManager::EndReshuffle(Platform::Ref<UpgradesManager> self)
{
    co_await Platform::WaitForSecondsRealtime{ReshuffleCoverSeconds};
    // The manager may be destroyed during the wait, so the routine holds a reference it can test
    // instead of using this.
    if (!self) co_return;
    if (auto* menu = FindSeam<IMenuPanels>()) menu->HideActivePanel();
    if (auto rules = GameManager::instance) rules->lvlsOnTime = true;
}

} // namespace Rovanta
