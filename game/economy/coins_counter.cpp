/*
 * Start copies the current balance to the label once, then lets the wallet's event feed it.
 */
#include "game/economy/coins_counter.h"

#include <string>

#include "game/economy/store_fast.h"

namespace Rovanta {

void CoinsCounter::Start()
{
    auto wallet = StoreFast::instance;
    if (!wallet) return;
    SetCoinsCounterValue(wallet->GetCoins());
    run->coinsChanged = Platform::ScopedSubscription(
        wallet->CoinsAmountChanged, [self = Platform::Ref<CoinsCounter>(this)](int a, int b) {
            if (self) self->HandleCoinsAmountChanged(a, b);
        });
}

void CoinsCounter::SetCoinsCounterValue(int x)
{
    if (coinsCounter) coinsCounter->SetTextDirectly(std::to_string(x));
}

// Takes the new balance from the event, because the wallet's own GetCoins() still returns the old
// one here.
void CoinsCounter::HandleCoinsAmountChanged(int, int b) { SetCoinsCounterValue(b); }

} // namespace Rovanta
