/*
 * Runs a real wallet on the stored settings and compares three views of each change: the event,
 * the balance in memory and what a second store reads from the same file. The fixture's Wallet()
 * seeds the balance, creates the wallet and records its events in vectors shared by the whole
 * test, so a test that makes several wallets has to clear them in between. The last test swaps in
 * a store that cannot write and puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/economy/store_fast.h"
#include "platform/settings/stored_settings.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace {

using Rovanta::StoreFast;

class StoreFastTest : public Testing::EngineTest {
protected:
    StoreFast& Wallet(int stored)
    {
        // Must come before AddComponent, since the wallet reads its balance only once, in Awake.
        Platform::StoredSettings::Current()->SetInt(StoreFast::CoinsKey, stored);
        auto& wallet = Make("Wallet").AddComponent<StoreFast>();
        wallet.CoinsAmountChanged.Add([this, &wallet](int before, int after) {
            events.emplace_back(before, after);
            // Records the balance as a handler sees it, which shows whether the event comes before
            // or after the change.
            seenDuringEvent.push_back(wallet.coins);
        });
        return wallet;
    }
    int StoredOnDisk() const
    {
        // A second store over the same file sees what was flushed, not values held in memory. The
        // -1 tells a missing key from a balance of 0.
        auto reopened = Platform::StoredSettings::Open(Platform::StoredSettings::Current()->File());
        return reopened->GetInt(StoreFast::CoinsKey, -1);
    }

    Testing::TemporaryDirectory directory;
    std::vector<std::pair<int, int>> events;
    std::vector<int> seenDuringEvent;
};

TEST_F(StoreFastTest, ChangesAreAnnouncedBeforeTheBalanceMovesAndStoredAtOnce)
{
    constexpr int Max = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int start;
        bool increase;
        int amount;
        int after;
        bool raised;
    };
    // The edges: 100 coins cover a price of 100 because only `coins < x` refuses, so 101 is turned
    // down. Max - 5 plus 10 would pass the int range by 5 and is pinned to Max.
    const Case cases[] = {
        {"add", 100, true, 250, 350, true},
        {"spend all", 100, false, 100, 0, true},
        {"spend more than held", 100, false, 101, 100, false},
        {"add saturates", Max - 5, true, 10, Max, true},
        {"negative add refused", 100, true, -50, 100, false},
        {"negative spend refused", 100, false, -50, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::LogCapture log;
        events.clear();
        seenDuringEvent.clear();
        StoreFast& wallet = Wallet(c.start);
        if (c.increase) wallet.IncreaseCoins(c.amount);
        else wallet.DecreaseCoins(c.amount);
        EXPECT_EQ(wallet.GetCoins(), c.after);
        EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(StoreFast::CoinsKey), c.after);
        if (c.raised) {
            EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{c.start, c.after}}));
            EXPECT_EQ(seenDuringEvent, std::vector<int>{c.start}) << "the balance moves after the event";
            EXPECT_EQ(StoredOnDisk(), c.after) << "flushed, not only set in memory";
        } else {
            EXPECT_TRUE(events.empty());
        }
        // Only negative amounts log an error; a spend the balance cannot cover is refused
        // silently.
        EXPECT_EQ(log.Count(Platform::LogType::Error) > 0, c.amount < 0);
        Platform::Destroy(wallet.GetGameObject());
        Frame();
    }
}

TEST_F(StoreFastTest, FreshWalletHoldsNothingAndTheNextWalletReadsTheStoredBalance)
{
    // With the key gone, Awake falls back to 0.
    Platform::StoredSettings::Current()->DeleteKey(StoreFast::CoinsKey);
    auto& first = Make("Wallet").AddComponent<StoreFast>();
    EXPECT_EQ(first.GetCoins(), 0);
    EXPECT_TRUE(first.CanBeBoughtByCoins(0));
    EXPECT_FALSE(first.CanBeBoughtByCoins(1));
    first.IncreaseCoins(250);
    EXPECT_TRUE(first.CanBeBoughtByCoins(250)) << "equality buys";

    // Created while the first wallet still lives: it takes over `instance` and reads the 250 that
    // the first one stored.
    auto& second = Make("Later wallet").AddComponent<StoreFast>();
    EXPECT_EQ(second.GetCoins(), 250);
    EXPECT_EQ(StoreFast::instance.Get(), &second);
    Platform::Destroy(second.GetGameObject());
    Frame();
    // `instance` does not fall back to the first wallet, although that one still exists.
    EXPECT_FALSE(StoreFast::instance) << "a destroyed wallet reads as missing";
}

// The payout announces 100 to 150, and the handler then spends 30, leaving 70. IncreaseCoins adds
// its 50 to the balance as it stands after the event, giving 120; storing the announced 150 would
// lose the spend.
TEST_F(StoreFastTest, HandlerThatSpendsDuringAPayoutComposesWithIt)
{
    StoreFast& wallet = Wallet(100);
    bool spent = false;
    wallet.CoinsAmountChanged.Add([&](int, int) {
        // DecreaseCoins raises the same event again, so the flag is set before the call to keep
        // the handler from spending a second time.
        if (!std::exchange(spent, true)) wallet.DecreaseCoins(30);
    });
    wallet.IncreaseCoins(50);
    EXPECT_EQ(wallet.GetCoins(), 120);
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(StoreFast::CoinsKey), 120);
}

// The lines a watcher of the log (the kill-and-restart test) relies on: "saving" before each save of the balance,
// "saved" only once the save is on disk. A store that cannot write (its folder cannot be made) reports no "saved".
TEST_F(StoreFastTest, EachBalanceIsReportedSavingThenSavedOnlyOnceItIsOnDisk)
{
    const auto Lines = [](const Testing::LogCapture& log) {
        std::vector<std::string> lines;
        for (const auto& message : log.Messages()) {
            // The shortened prefix matches both the "saving" and the "saved" lines.
            if (message.text.rfind("Rovanta: sav", 0) == 0) lines.push_back(message.text);
        }
        return lines;
    };
    {
        Testing::LogCapture log;
        StoreFast& wallet = Wallet(100);
        wallet.IncreaseCoins(250);
        wallet.DecreaseCoins(50);
        EXPECT_EQ(Lines(log), (std::vector<std::string>{"Rovanta: saving coins 350", "Rovanta: saved coins 350",
                                                        "Rovanta: saving coins 300", "Rovanta: saved coins 300"}));
        EXPECT_EQ(StoredOnDisk(), 300);
    }
    // A plain file takes the name the folder would need, so the folder cannot be made and Save()
    // fails.
    std::ofstream(directory.Root() / "not a folder") << "a file where the store's folder would be";
    auto unwritable = Platform::StoredSettings::Open(directory.Root() / "not a folder" / "store.sqlite");
    // Installed before the wallet is made, because the wallet loads and saves through the current
    // store.
    auto previous = Platform::StoredSettings::Install(unwritable);
    {
        Testing::LogCapture log;
        StoreFast& wallet = Wallet(100);
        wallet.IncreaseCoins(5);
        EXPECT_EQ(wallet.GetCoins(), 105) << "the session goes on in memory";
        // SavePayment returns as soon as the save fails, so the "saved" line is never reached.
        EXPECT_EQ(Lines(log), std::vector<std::string>{"Rovanta: saving coins 105"});
        EXPECT_GT(log.Count(Platform::LogType::Error), 0u);
    }
    Platform::StoredSettings::Install(previous);
}

} // namespace
