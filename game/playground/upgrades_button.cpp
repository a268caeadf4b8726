/*
 * Shows one line's next step on an offer card and carries out its purchase. SetUpgradeDefinition
 * reloads the line's progress and passes the next step to SetUpgrade, which works out the price
 * and paints the card; later wallet changes only run SetFont. BuyUpgrade then uses the offer up.
 * The line and step pointers in run are the shared state: they point into the manager's own lines,
 * so those must not be moved or resized while an offer stands.
 */
#include "game/playground/upgrades_button.h"

#include "game/economy/store_fast.h"
#include "game/levels/level_manager.h"
#include "game/playground/upgrades_manager.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"
#include "platform/ui/rect_transform.h"

namespace Rovanta {

namespace {

// A part that content left unset is skipped, so a card may lack any of them.
void Show(const Platform::Ref<Platform::GameObject>& object, bool on)
{
    if (object) object->SetActive(on);
}

void Colour(const Platform::Ref<Mirvalen::Localization::Label>& label, const Platform::Color& color)
{
    if (!label) return;
    if (auto* text = label->GetGameObject().GetComponent<Platform::UI::Text>()) text->color = color;
}

// Takes a pointer to member so that the source is read only after the sound manager is known to
// exist.
void Play(SoundManager::Source SoundManager::*sound)
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds.Get()->*sound);
}

// Without a wallet the balance counts as 0, so a price above zero shows as out of reach.
int Balance()
{
    auto wallet = StoreFast::instance;
    return wallet ? wallet->coins : 0;
}

} // namespace

void UpgradesButton::Start()
{
    if (auto wallet = StoreFast::instance) {
        // The event reports changes only, so the current balance is applied once by hand.
        SetFont(wallet->coins);
        run->coinsChanged = Platform::ScopedSubscription(wallet->CoinsAmountChanged, [this](int, int after) { SetFont(after); });
    }
}

// The handler captures this, so it must not outlive the card.
void UpgradesButton::OnDestroy() { run->coinsChanged.Reset(); }

void UpgradesButton::SetUpgradeDefinition(UpgradeDefinition& line)
{
    run->line = &line;
    // Cleared first so that a line with no next step leaves nothing to buy, rather than the
    // previous line's step.
    run->step = nullptr;
    if (auto area = areaImage) {
        const auto manager = UpgradesManager::instance;
        if (line.PriceType() == UpgradePriceType::cheap) area->SetActive(manager && manager->actualArea < line.Area);
    }
    line.LoadData();
    if (const Upgrade* next = line.NextStep()) SetUpgrade(*next);
}

void UpgradesButton::SetUpgrade(const Upgrade& step)
{
    run->step = &step;
    const auto manager = LevelManager::instance;
    // With base price 100 and unlocked level index 9, (9 + 1) / 5 is 2, the factor is 2.0 and the
    // price 200.
    price = UpgradePrice(step.price, manager ? manager->unlockedLevelIndex : 0);
    SetFont(Balance());
    if (auto text = upgradePrice) text->text = std::to_string(price);
    if (auto text = upgradeName) {
        text->text = step.upgradeNameToShowOnButton;
        text->GetGameObject().SetActive(true);
    }
    if (auto image = upgradeImage) {
        image->sprite = step.upgradeIcon.name;
        image->GetGameObject().SetActive(true);
        if (auto* rect = image->GetRectTransform())
            rect->sizeDelta = {2.0f * static_cast<float>(step.upgradeIcon.width), 2.0f * static_cast<float>(step.upgradeIcon.height)};
    }
    const bool started = run->line && run->line->upgradeIndex >= 0;
    Show(upgradeLabel, started);
    if (auto image = backgroundImg) image->color = started ? upgradeColor : normalColor;
    if (auto image = gradImg) image->color = started ? upgrade3col : normal3col;
    Colour(soldOutLabelToColor, normal2col);
    priceType = step.upgradeType;
    Show(buyButton, true);
    Show(soldOut, false);
    Show(buttonBlocked, false);
    // SetFont touches the blocker only while the buy button is active, and the blocker has just
    // been cleared, so the balance is applied again now that the button is on.
    SetFont(Balance());
}

void UpgradesButton::SetFont(int coins)
{
    // At price 150, 149 coins give a = 0 and a red price, while 150 coins give a = 1 and a white
    // one.
    const float a = coins >= price ? 1.0f : 0.0f;
    if (auto text = upgradePrice) text->color = {1.0f, a, a, 1.0f};
    if (buyButton && buyButton->ActiveSelf()) Show(buttonBlocked, coins < price);
}

void UpgradesButton::SetTotallySoldOut()
{
    run->line = nullptr;
    run->step = nullptr;
    Colour(soldOutLabelToColor, normal2col);
    if (auto image = upgradeImage) image->GetGameObject().SetActive(false);
    if (auto text = upgradeName) text->GetGameObject().SetActive(false);
    Show(totallySoldOut, true);
    Show(upgradeLabel, false);
    Show(buyButton, false);
    Show(soldOut, false);
}

void UpgradesButton::BuyUpgrade()
{
    Play(&SoundManager::buttonClick);
    Play(&SoundManager::stamp);
    auto wallet = StoreFast::instance;
    if (!Offers() || !wallet || wallet->coins < price) return;
    UpgradeDefinition& line = *run->line;
    const Upgrade step = *run->step;
    run->step = nullptr; // this offer is spent: a second tap buys nothing
    // What the purchase changes (the step, and the area, offers and spawn point it moves on) is set in the stored
    // settings right before the coins go, so that the wallet's save writes it with the payment in one transaction:
    // a kill never leaves the coins spent and the purchase half kept. The wallet's change handlers that run in
    // between only colour prices.
    line.BuyUpgrade();
    if (auto manager = UpgradesManager::instance) {
        // Runs after the line has moved on, because the manager drops lines by their updated fully
        // bought flag.
        manager->BuyUpgrade(line);
        if (step.upgradeType == UpgradePriceType::expensive) manager->SetLatestSpawn(step.spawnPointIndex);
    }
    wallet->DecreaseCoins(price);
    Show(buyButton, false);
    // The payment's change event may have just shown the blocker, so it is hidden after the coins
    // go.
    Show(buttonBlocked, false);
    Show(soldOut, true);
    std::string story = "Playground: bought step ";
    // The index has already advanced, so the first step, index 0, is logged as step 1.
    story += std::to_string(line.upgradeIndex + 1);
    story += " of '";
    story += line.upgradeName;
    story += "' for ";
    story += std::to_string(price);
    story += " coins";
    Platform::EngineLog::Info(story);
    if (auto summary = SummaryScreen::instance) {
        Show(summary->loseItToPlayIt, true);
        Show(summary->getStarterKitButton, false);
    }
}

} // namespace Rovanta
