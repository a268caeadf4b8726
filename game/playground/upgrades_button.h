// UpgradesButton: one offer card of the summary's offer panel — the next step of one attraction line, its price by
// the level factor coloured for the balance, its name and icon, and the buy control. The upgrades manager fills it
// (SetUpgradeDefinition) or marks it totally sold out when its list is empty.
//
//   // given: Platform::Ref<Rovanta::UpgradesButton> card; Rovanta::UpgradeDefinition& line;
//   card->SetUpgradeDefinition(line);       // offers the line's next step
//   card->BuyUpgrade();                     // bound to the card's buy control: pays, buys one step, tells the manager
//   {"type": "Rovanta.ControlBinding", "target": "Menus/NewVehicle/Upgrades/Cheap/Buy", "component": "Rovanta.UpgradesButton", "onClick": "BuyUpgrade"}
//
// At start it follows the wallet's CoinsAmountChanged (if a wallet exists then) and leaves it when destroyed. A card
// buys at most once per offer: the offer is spent until the manager fills the card again. Main thread only.
#pragma once

#include <string>

#include "game/playground/upgrades_config.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class UpgradesButton final : public Platform::Component {
public:
    using Object = Platform::Ref<Platform::GameObject>;
    using Text = Platform::Ref<Platform::UI::Text>;
    using Image = Platform::Ref<Platform::UI::Image>;
    using Label = Platform::Ref<Mirvalen::Localization::Label>;

    Text upgradePrice, upgradeName;
    Image upgradeImage;
    Object upgradeLabel, buyButton, buttonBlocked, soldOut, totallySoldOut, areaImage;
    Image backgroundImg, gradImg;
    Platform::Color normalColor, upgradeColor, normal2col, normal3col, upgrade2col, upgrade3col;
    Label upgradePriceType, upgradeLabelToColor, soldOutLabelToColor;

    // What the card offers now; not content.
    UpgradePriceType priceType = UpgradePriceType::cheap;
    int price = 0;

    void SetUpgradeDefinition(UpgradeDefinition& line);
    void SetUpgrade(const Upgrade& step);
    void SetFont(int coins);
    void SetTotallySoldOut();
    void BuyUpgrade();
    // Whether the card has a step to buy now.
    bool Offers() const { return run->line != nullptr && run->step != nullptr; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        Platform::ScopedSubscription coinsChanged;
        UpgradeDefinition* line; // one of the upgrades manager's lines, which outlive the card's offer
        const Upgrade* step;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
