#include "game/economy/store_fast.h"

#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/save_payment.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<StoreFast> StoreFast::instance;

namespace {

// Sums in 64 bits and pins the result to the int range: a large payout must not turn into a debt.
int SaturatingAdd(int balance, std::int64_t delta)
{
    const std::int64_t sum = static_cast<std::int64_t>(balance) + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

void StoreFast::Awake()
{
    instance = this;
    coins = Platform::StoredSettings::Current()->GetInt(CoinsKey, 0);
}

void StoreFast::IncreaseCoins(int x)
{
    if (x < 0) {
        Platform::EngineLog::Error("StoreFast: refused to add a negative amount of coins (" + std::to_string(x) + ")");
        return;
    }
    CoinsAmountChanged(coins, SaturatingAdd(coins, x));
    // Read the balance again: a handler may have changed it while the event ran.
    coins = SaturatingAdd(coins, x);
    Store();
}

void StoreFast::DecreaseCoins(int x)
{
    if (x < 0) {
        Platform::EngineLog::Error("StoreFast: refused to take a negative amount of coins (" + std::to_string(x) + ")");
        return;
    }
    if (coins < x) return;
    CoinsAmountChanged(coins, coins - x);
    coins = SaturatingAdd(coins, -static_cast<std::int64_t>(x));
    Store();
}

void StoreFast::Store()
{
    // Coins are what a player minds losing most; a kill in the background must not undo a payout or a purchase.
    std::string what = "coins ";
    what += std::to_string(coins);
    SavePayment(what, [balance = coins](Platform::StoredSettings& settings) { settings.SetInt(CoinsKey, balance); });
}

} // namespace Rovanta
