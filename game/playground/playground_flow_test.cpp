// The playground's screens on the real frame loop: the summary shared with the bonus level (its count-up frame by
// frame and its one payout), the end screen's more-time video, the reshuffle for a video that restarts the countdown,
// and the entry button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/store_fast.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/game_manager.h"
#include "game/playground/bonus_playground_summary.h"
#include "game/playground/playground_controls.h"
#include "game/playground/upgrades_manager.h"
#include "platform/settings/stored_settings.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Quorvex::Tidewell::TWSDK;
using Texts = std::vector<std::string>;

// The ads glue as far as the screens ask it, and the menus: what was asked for, in order.
class VideosProbe final : public Platform::Component, public IRewardedVideos, public IMenuPanels {
public:
    std::vector<std::string> videos, panels;
    int hides = 0;
    void ShowRewardedVideo(std::string_view placement) override { videos.emplace_back(placement); }
    std::string ActivePanelName() const override { return panels.empty() ? std::string() : panels.back(); }
    void ShowPanelBasedOnName(std::string_view name) override { panels.emplace_back(name); }
    void HideActivePanel() override { ++hides; }
};

enum class Outcome { rewarded, cancelled, failed };

// Ends the video in flight as the ads SDK would: the first call fetches the event, the second pair
// of brackets raises it for its subscribers.
void Raise(Outcome outcome)
{
    switch (outcome) {
    case Outcome::rewarded: TWSDK::VideoSuccessEvent()(); break;
    case Outcome::cancelled: TWSDK::VideoCancelEvent()(); break;
    case Outcome::failed: TWSDK::VideoFailEvent()(); break;
    }
}

// Sums the subscribers of the three outcome events. A request in flight holds one on each, so 3
// means one request, 6 would mean two, and 0 means the handlers were removed.
std::size_t VideoHandlers()
{
    return TWSDK::VideoSuccessEvent().Count() + TWSDK::VideoCancelEvent().Count() + TWSDK::VideoFailEvent().Count();
}

class PlaygroundFlowTest : public ::Testing::FrameworkTest {
protected:
    PlaygroundFlowTest()
    {
        // The SDK's events are reached through static functions and could carry handlers from one
        // test into the next, so they are reset before and after each.
        TWSDK::Reset();
        probe = &Make("Ads").AddComponent<VideosProbe>();
        wallet = &Make("Wallet").AddComponent<StoreFast>();
        rules = &Make("Rules").AddComponent<GameManager>();
        Frame();
        probe->panels.clear(); // the rules' start covers the scene with the loading panel
    }
    ~PlaygroundFlowTest() override { TWSDK::Reset(); }

    // Children start inactive unless asked otherwise, so a later ActiveSelf check proves that the
    // screen switched them on.
    Platform::Ref<Platform::GameObject> Child(const std::string& name, Platform::GameObject& parent, bool active = false)
    {
        auto& made = Platform::GameObject::Create(name, &parent.GetTransform());
        made.SetActive(active);
        return &made;
    }

    // The root stays inactive until the fields are set, so Awake and Start run with the objects in
    // place. Doubled and GoOn begin active, which means RefreshData has to switch them off before
    // the tests' checks can pass.
    Platform::Ref<BonusPlaygroundSummary> MakeSummary()
    {
        auto& root = Make("Summary");
        root.SetActive(false);
        auto& made = root.AddComponent<BonusPlaygroundSummary>();
        made.timesUpInBonus = Child("TimesUpInBonus", root);
        made.timesUpInPlayground = Child("TimesUpInPlayground", root);
        made.collectedAllInBonus = Child("CollectedAll", root);
        made.doubled = Child("Doubled", root, true);
        made.goToNormalLevelsOnCollectedAllPanel = Child("GoOn", root, true);
        made.howManyOfAllCoinsPlayerGot = Child("Count", root)->AddComponent<Platform::UI::Text>();
        made.howmany2 = Child("Count2", root)->AddComponent<Platform::UI::Text>();
        root.SetActive(true);
        Frame();
        return &made;
    }

    Platform::Ref<VideosProbe> probe;
    Platform::Ref<StoreFast> wallet;
    Platform::Ref<GameManager> rules;
};

// The count starts from half the doubled amount, the coins really collected, and rises by a fifth
// of the other half. For 80 that is 40 plus steps of 40 / 5 = 8, so 48 comes first. For 6 it is 3,
// and since 3 / 5 is 0 in whole numbers the step becomes 1, giving 4, 5, 6. The starting value is
// not in the list, and 0 gives an empty one.
TEST(BonusCountUpTest, HalfTheDoubledAmountUpInFifthsOfTheRestAtLeastOneAtATime)
{
    struct Case {
        int doubledAmount;
        std::vector<int> shown;
    };
    for (const Case& c : {Case{16, {9, 10, 11, 12, 13, 14, 15, 16}}, Case{80, {48, 56, 64, 72, 80}}, Case{6, {4, 5, 6}},
                          Case{0, {}}, Case{2, {2}}})
        EXPECT_EQ(BonusPlaygroundSummary::CountUpValues(c.doubledAmount), c.shown) << c.doubledAmount;
}

// Every coin collected: the count shows, after 3 s it doubles, and 0.2 s later it counts up one value a frame; the
// go-on panel comes 1 s after the doubling.
TEST_F(PlaygroundFlowTest, ACollectedAllBonusDoublesAndCountsUpOneValueAFrame)
{
    struct Case {
        int collected;
        Texts frames; // what the counters show, frame by frame, from the doubling's count-up on
    };
    // The last text is expected twice to show that the counter stays at the final value after the
    // count-up: 16 is followed by another 16.
    for (const Case& c : {Case{8, {"9", "10", "11", "12", "13", "14", "15", "16", "16"}},
                          Case{40, {"48", "56", "64", "72", "80", "80"}}, Case{3, {"4", "5", "6", "6"}}}) {
        auto summary = MakeSummary();
        summary->AddCoins(c.collected);
        summary->RefreshData(FinishBonusLevelType::getAllCoins);
        Frame();
        EXPECT_EQ(summary->howManyOfAllCoinsPlayerGot->text, std::to_string(c.collected));
        EXPECT_TRUE(summary->collectedAllInBonus->ActiveSelf());
        EXPECT_FALSE(summary->doubled->ActiveSelf());
        EXPECT_FALSE(summary->goToNormalLevelsOnCollectedAllPanel->ActiveSelf());
        AdvanceSeconds(3.0);
        EXPECT_TRUE(summary->doubled->ActiveSelf());
        EXPECT_EQ(summary->coinsAmount, 2 * c.collected);
        Texts frames;
        // Frames that still show the collected count belong to the 0.2 s delay and are skipped.
        // After the first changed text each frame is kept, repeats included, so a skipped or held
        // value breaks the comparison. The limit of 40 lets a stalled count fail instead of
        // looping for ever.
        for (int i = 0; i < 40 && frames.size() < c.frames.size(); ++i) {
            Frame();
            const std::string& shown = summary->howmany2->text;
            if (!frames.empty() || shown != std::to_string(c.collected)) frames.push_back(shown);
        }
        EXPECT_EQ(frames, c.frames) << c.collected << " collected";
        AdvanceSeconds(1.0);
        EXPECT_TRUE(summary->goToNormalLevelsOnCollectedAllPanel->ActiveSelf());
        Platform::Destroy(summary->GetGameObject());
        Frame();
    }
}

TEST_F(PlaygroundFlowTest, TimeUpShowsTheCountOfAllCoinsInTheBonusLevelAndNoCountInThePlayground)
{
    // The condition supplies the 12 in 5/12. It stands in the scene before the summary is made,
    // and the test does not hand it over through winningCond.
    auto& level = Make("BonusLevel");
    auto& condition = level.AddComponent<BonusLevelWinningCondition>();
    condition.howManyCoinsPlayerCanGet = 12;
    auto summary = MakeSummary();
    summary->AddCoins(5);
    summary->RefreshData(FinishBonusLevelType::timesUpInBonusLvl);
    EXPECT_EQ(summary->howManyOfAllCoinsPlayerGot->text, "5/12");
    EXPECT_TRUE(summary->howmany2->GetGameObject().ActiveSelf());
    AdvanceSeconds(4.5);
    EXPECT_FALSE(summary->doubled->ActiveSelf()) << "only every coin collected doubles";
    EXPECT_EQ(summary->coinsAmount, 5);
    EXPECT_TRUE(summary->goToNormalLevelsOnCollectedAllPanel->ActiveSelf());

    // The same summary is refreshed a second time, so the objects left on by the bonus result must
    // be switched off again, the two counters included.
    summary->RefreshData(FinishBonusLevelType::timesUpInPlayground);
    EXPECT_TRUE(summary->timesUpInPlayground->ActiveSelf());
    EXPECT_FALSE(summary->timesUpInBonus->ActiveSelf());
    EXPECT_FALSE(summary->howManyOfAllCoinsPlayerGot->GetGameObject().ActiveSelf());
    EXPECT_FALSE(summary->howmany2->GetGameObject().ActiveSelf());
}

TEST_F(PlaygroundFlowTest, TheSummaryPaysItsCoinsOnceHoweverOftenItIsTapped)
{
    auto summary = MakeSummary();
    summary->AddCoins(8);
    summary->RefreshData(FinishBonusLevelType::getAllCoins);
    AdvanceSeconds(4.5);
    summary->ReceiveCoinsAndLoadNormalLevels();
    // The two payout methods are mixed here: 8 coins doubled to 16 reach the wallet once, though
    // three calls ask for them.
    summary->ReceiveCoinsAndLoadNormalLevels();
    summary->GivePlayerCoins();
    EXPECT_EQ(wallet->coins, 16);
    // 1.5 s covers the 1 s LoadDelay, so a second load started by the repeated tap would have
    // asked for the panel again by now.
    AdvanceSeconds(1.5);
    EXPECT_EQ(probe->panels, (Texts{"LOADING_PANEL"})) << "one way back to the levels";

    summary->AddCoins(0);
    // RefreshData opens a new payout. No level announcement has reset the 16 coins, AddCoins(0)
    // leaves them, and a time-up does not double, so the wallet goes from 16 to 16 + 16 = 32.
    summary->RefreshData(FinishBonusLevelType::timesUpInBonusLvl); // the next summary pays its own
    summary->GivePlayerCoins();
    EXPECT_EQ(wallet->coins, 32);
}

TEST_F(PlaygroundFlowTest, TheEndScreensVideoAddsItsTimeOnlyWhenRewardedAndLeavesNoHandlers)
{
    auto& screen = Make("EndScreen").AddComponent<PlaygroundEndScreenFunctionalities>();
    screen.txtOnVideoButton = Make("VideoText").AddComponent<Platform::UI::Text>();
    Frame();
    EXPECT_EQ(screen.txtOnVideoButton->text, "+30sec");
    screen.SetTimeToAdd(45.9f);
    EXPECT_EQ(screen.txtOnVideoButton->text, "+45sec");
    // One component runs through all three outcomes, so a cancelled or failed request must leave
    // it ready to ask again.
    for (Outcome outcome : {Outcome::cancelled, Outcome::failed, Outcome::rewarded}) {
        rules->tmpTime = 2.0f;
        rules->lvlsOnTime = false;
        screen.AddTimeForVideo();
        screen.AddTimeForVideo();
        EXPECT_EQ(VideoHandlers(), 3u) << "a second tap adds no second set";
        Raise(outcome);
        EXPECT_EQ(VideoHandlers(), 0u);
        const bool rewarded = outcome == Outcome::rewarded;
        // The reward replaces the remaining time rather than adding to it: 2.0 becomes 45.9, not
        // 47.9, and the fraction missing from the label is kept.
        EXPECT_FLOAT_EQ(rules->tmpTime, rewarded ? 45.9f : 2.0f);
        EXPECT_EQ(rules->lvlsOnTime, rewarded);
    }
    // Six taps make three requests, one per outcome; only the reward hides the panel.
    EXPECT_EQ(probe->videos, Texts(3, "VIDEO_FOR_MORE_TIME"));
    EXPECT_EQ(probe->hides, 1);

    screen.playgroundBlocker = &Make("Blocker");
    screen.AddTimeForVideo();
    EXPECT_EQ(VideoHandlers(), 0u) << "no video is asked for while none is ready";
    EXPECT_EQ(probe->videos.size(), 3u);
}

TEST_F(PlaygroundFlowTest, TheReshuffleForAVideoPlacesTheAttractionsAgainAndRestartsTheCountdown)
{
    auto config = std::make_shared<UpgradesConfig>();
    UpgradeDefinition line;
    line.upgradeName = "Bench";
    Upgrade step;
    step.upgradeObject = std::make_shared<Platform::Template>("Bench_0");
    step.upgradesCustomPositions = {std::make_shared<Platform::Template>("Bench_alt")};
    line.upgradesArray = {step};
    config->UpgradesDefinitions = {line};
    // Index 0 marks the first step as bought, so SpawnUpgrades has exactly one object to place.
    Platform::StoredSettings::Current()->SetInt("Bench_index", 0);
    auto& object = Make("Upgrades");
    object.SetActive(false);
    auto& upgrades = object.AddComponent<UpgradesManager>();
    upgrades.upgradesConfig = config;
    object.SetActive(true);
    auto& button = Make("Reshuffle").AddComponent<UpgradesRandomizationButton>();
    Frame();
    upgrades.SpawnUpgrades();
    // A copy of the references: it still points at the first placing after the manager's own list
    // is rebuilt.
    const auto before = upgrades.LoadedUpgrades();

    rules->tmpTime = 0.5f;
    button.TryToWatchVideoForRandomization();
    EXPECT_TRUE(probe->videos.empty()) << "turned away in the countdown's last second";
    rules->tmpTime = 20.0f;
    rules->lvlsOnTime = false;
    button.TryToWatchVideoForRandomization();
    button.TryToWatchVideoForRandomization();
    EXPECT_EQ(probe->videos, (Texts{"VIDEO_FOR_RANDOM_PG"}));
    EXPECT_EQ(VideoHandlers(), 3u);
    Raise(Outcome::rewarded);
    EXPECT_EQ(VideoHandlers(), 0u);
    EXPECT_EQ(probe->panels, (Texts{"LOADING_PANEL"}));
    ASSERT_EQ(upgrades.LoadedUpgrades().size(), 1u);
    EXPECT_NE(upgrades.LoadedUpgrades()[0], before[0]);
    EXPECT_FALSE(upgrades.canUseDifferentPositions) << "the alternative places were allowed for this placing only";
    Frame();
    EXPECT_FALSE(before[0]) << "the previous placing is gone";
    // The countdown stays stopped while the loading panel covers the new placing, and the 0.6 s
    // below is enough for the panel to be hidden and the countdown restarted.
    EXPECT_FALSE(rules->lvlsOnTime);
    AdvanceSeconds(0.6);
    EXPECT_EQ(probe->hides, 1);
    EXPECT_TRUE(rules->lvlsOnTime) << "the countdown runs again";
}

TEST_F(PlaygroundFlowTest, EnteringThePlaygroundCountsArmsTheOfferRotationAndHidesTheReminder)
{
    auto& object = Make("Upgrades");
    auto& upgrades = object.AddComponent<UpgradesManager>();
    upgrades.reminderToShow = &Make("Reminder");
    auto& button = Make("PlaygroundButton").AddComponent<LoadPlaygroundLevelButton>();
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(LoadPlaygroundLevelButton::EnterCounterKey, 4);
    // No LevelLoader is made here, so the call stops before the level load; what is checked below
    // is set before that point.
    button.LoadPlayground();
    EXPECT_EQ(settings->GetInt(LoadPlaygroundLevelButton::EnterCounterKey, 0), 5);
    EXPECT_EQ(settings->GetInt(LoadPlaygroundLevelButton::EnteredKey, 0), 1);
    EXPECT_TRUE(upgrades.canSkip);
    EXPECT_FALSE(upgrades.reminderToShow->ActiveSelf());
}

} // namespace
} // namespace Rovanta
