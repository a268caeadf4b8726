/*
 * Runs the summary after a bonus or playground level and pays out its coins. RefreshData clears
 * the view and picks a panel by how the level ended; for the bonus endings it starts CoinSequence,
 * which shows the result and, after a full collection, doubles it and starts CountUp.
 * ReceiveCoinsAndLoadNormalLevels pays through GivePlayerCoins and then loads the normal levels
 * after a short delay. coinsAmount and run->paid link these steps, and loading a bonus or
 * playground level resets both.
 */
#include "game/playground/bonus_playground_summary.h"

#include <algorithm>
#include <vector>

#include "game/economy/store_fast.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"

namespace Rovanta {

Platform::Ref<BonusPlaygroundSummary> BonusPlaygroundSummary::instance;

namespace {

void Show(const Platform::Ref<Platform::GameObject>& object, bool on)
{
    if (object) object->SetActive(on);
}

// Takes a pointer to member, so callers name a sound without touching a manager that may not
// exist.
void Play(SoundManager::Source SoundManager::*sound)
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds.Get()->*sound);
}

} // namespace

void BonusPlaygroundSummary::Awake()
{
    instance = this;
    coinsAmount = 0;
    Show(doubled, false);
    Show(goToNormalLevelsOnCollectedAllPanel, false);
}

void BonusPlaygroundSummary::Start()
{
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(loader->OnLevelLoaded, [this](const std::string& id) {
            // Loading other levels leaves the amount and the paid mark alone.
            if (id != HUD::PlaygroundLevelId && id != HUD::BonusLevelId) return;
            coinsAmount = 0;
            run->paid = false;
        });
    }
    if (auto condition = BonusLevelWinningCondition::instance) winningCond = condition;
}

void BonusPlaygroundSummary::RefreshData(FinishBonusLevelType type)
{
    // Looks the condition up again, since the one found at start may be missing or replaced; if
    // there is none now, the earlier reference stays.
    if (auto condition = BonusLevelWinningCondition::instance) winningCond = condition;
    for (const auto* object : {&doubled, &timesUpInBonus, &timesUpInPlayground, &collectedAllInBonus}) Show(*object, false);
    for (const auto* text : {&howManyOfAllCoinsPlayerGot, &howmany2}) {
        if (*text) (*text)->GetGameObject().SetActive(false);
    }
    canAddCoinsAgain = false;
    run->paid = false;
    // A sequence or count left from an earlier summary would write its numbers over this one.
    StopRoutine(run->sequence);
    StopRoutine(run->countUp);
    switch (type) {
    case FinishBonusLevelType::timesUpInBonusLvl:
        Show(timesUpInBonus, true);
        run->sequence = StartRoutine(CoinSequence(this));
        break;
    case FinishBonusLevelType::getAllCoins:
        Show(collectedAllInBonus, true);
        canAddCoinsAgain = true;
        run->sequence = StartRoutine(CoinSequence(this));
        break;
    case FinishBonusLevelType::timesUpInPlayground:
        Show(timesUpInPlayground, true);
        break;
    }
}

void BonusPlaygroundSummary::ShowCounters(const std::string& text) const
{
    for (const auto* counter : {&howManyOfAllCoinsPlayerGot, &howmany2}) {
        if (!*counter) continue;
        (*counter)->text = text;
        (*counter)->GetGameObject().SetActive(true);
    }
}

Platform::Routine BonusPlaygroundSummary::CoinSequence(Platform::Ref<BonusPlaygroundSummary> self)
{
    std::string text = std::to_string(self->coinsAmount);
    // The total is added when coins are missing: 7 of 20 reads "7/20", and all 20 reads "20".
    if (auto condition = self->winningCond; condition && self->coinsAmount < condition->howManyCoinsPlayerCanGet) {
        text += "/";
        text += std::to_string(condition->howManyCoinsPlayerCanGet);
    }
    self->ShowCounters(text);
    co_await Platform::WaitForSecondsRealtime{ResultSeconds};
    if (!self) co_return;
    if (self->canAddCoinsAgain) {
        Show(self->doubled, true);
        // The amount itself doubles here, so a payout from now on pays the doubled sum; CountUp
        // just displays it.
        self->coinsAmount *= 2;
        Play(&SoundManager::gameAward);
        // Runs as its own routine, so the wait below starts now and not after the counting.
        self->run->countUp = self->StartRoutine(CountUp(self));
    }
    co_await Platform::WaitForSecondsRealtime{GoOnSeconds};
    if (self) Show(self->goToNormalLevelsOnCollectedAllPanel, true);
}

// Gives the numbers shown while counting from half the amount to all of it. For 20 the start is 10
// and the step 2, giving 12, 14, 16, 18, 20; for 0 the list is empty.
std::vector<int> BonusPlaygroundSummary::CountUpValues(int amount)
{
    std::vector<int> values;
    const int start = amount / 2;
    // Small amounts would give a step of 0 and an endless loop: for 6, 3 / 5 is 0, so the step
    // becomes 1 and the list is 4, 5, 6.
    const int step = std::max(1, (amount - start) / 5);
    for (int shown = start; shown < amount;) {
        // The cap makes the last number exact: 26 steps by 2 from 13 to 25 and then ends at 26,
        // not 27.
        shown = std::min(amount, shown + step);
        values.push_back(shown);
    }
    return values;
}

Platform::Routine BonusPlaygroundSummary::CountUp(Platform::Ref<BonusPlaygroundSummary> self)
{
    co_await Platform::WaitForSecondsRealtime{CountUpDelay};
    if (!self) co_return;
    for (int value : CountUpValues(self->coinsAmount)) {
        // One number per frame, each with its own sound.
        co_await Platform::NextFrame{};
        if (!self) co_return;
        self->ShowCounters(std::to_string(value));
        Play(&SoundManager::coinsChest);
    }
}

void BonusPlaygroundSummary::GivePlayerCoins()
{
    Play(&SoundManager::coins);
    // One payout per summary: a second tap before the loading panel covers the control pays nothing.
    if (run->paid) return;
    run->paid = true;
    if (auto wallet = StoreFast::instance) wallet->IncreaseCoins(coinsAmount);
    std::string line = "Playground and bonus summary: ";
    line += std::to_string(coinsAmount);
    line += " coins paid";
    Platform::EngineLog::Info(line);
}

void BonusPlaygroundSummary::ReceiveCoinsAndLoadNormalLevels()
{
    // Pays before the delay, so the coins do not depend on this component outliving the wait. A
    // repeated tap is stopped by run->paid for the money and by run->load for the loading.
    GivePlayerCoins();
    if (run->load.IsRunning()) return; // already on its way
    run->load = StartRoutine(LoadNormalLevels(this));
}

Platform::Routine BonusPlaygroundSummary::LoadNormalLevels(Platform::Ref<BonusPlaygroundSummary> self)
{
    co_await Platform::WaitForSecondsRealtime{LoadDelay};
    if (!self) co_return;
    Play(&SoundManager::buttonClick);
    // The loading panel is requested before the level load begins.
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(MenuManager::LoadingPanelName);
    if (auto manager = LevelManager::instance) manager->LoadNormalLevel();
}

} // namespace Rovanta
