// StoreFast: the coin wallet. Holds the player's one currency, keeps it under "coinsAmount" in the stored settings
// and announces every change. A scene component; the wallet created last is `instance` (missing once destroyed).
//
//   // given: int price; void ShowBalance(int coins); Platform::Ref<StoreFast> wallet;
//   if (auto wallet = Rovanta::StoreFast::instance; wallet && wallet->CanBeBoughtByCoins(price))
//       wallet->DecreaseCoins(price);
//   auto token = wallet->CoinsAmountChanged.Add([](int before, int after) { ShowBalance(after); });
//
// CoinsAmountChanged(before, after) is raised on the main thread inside IncreaseCoins / DecreaseCoins, before the
// balance changes: a handler reading `coins` still sees the old balance and takes the new one from `after`. A handler
// may change the balance itself; the change it makes composes with the one being announced.
//
// Every change is written to the stored settings and flushed to disk at once, so a process killed right after a
// payout or a purchase keeps it; the log says "Rovanta: saving coins <balance>" before and "Rovanta: saved coins
// <balance>" after (SavePayment). Amounts are never negative, and the balance saturates at the largest int instead
// of wrapping. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/event.h"

namespace Rovanta {

class StoreFast final : public Platform::Component {
public:
    static constexpr const char* CoinsKey = "coinsAmount";
    static Platform::Ref<StoreFast> instance;

    int coins = 0;
    Platform::Event<int, int> CoinsAmountChanged;

    int GetCoins() const { return coins; }
    // Equality buys.
    bool CanBeBoughtByCoins(int x) const { return coins >= x; }
    // Adds `x` (saturating); a negative amount is refused with an error and changes nothing.
    void IncreaseCoins(int x);
    // Subtracts `x` when the balance covers it; otherwise, or for a negative amount, nothing happens.
    void DecreaseCoins(int x);

protected:
    void Awake() override;

private:
    void Store();
};

} // namespace Rovanta
