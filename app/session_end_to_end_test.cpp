// The whole system end to end, as a player's first day with the game: the shipped `rovanta` executable (built with
// this test program, so in the dev build under AddressSanitizer and UndefinedBehaviorSanitizer) plays the shipped
// session script on --fast over a fresh data folder, with a loopback revenue server taking the paid impressions;
// then it starts again over the same folder, as the player opening the game the next day. What is checked is what
// the player and the game's makers would see: the run's story in its log, step by step and in order, the stored
// state after each run, and the uploads the revenue server received.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/stored_settings.h"
#include "testing/child_process.h"
#include "testing/revenue_test_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path Assets = ROVANTA_ASSETS_DIR;

struct GameRun {
    Testing::ChildProcess::Ended end;
    std::string log;
};

// Lines of `log` that contain `text`.
long Count(std::string_view log, std::string_view text)
{
    long count = 0;
    for (auto at = log.find(text); at != std::string_view::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

// The error lines of a run, but for those the game always writes: the state machine's start, and a countdown's end
// (the playground's clock runs out).
std::vector<std::string> UnexpectedErrors(const std::string& log)
{
    std::vector<std::string> errors;
    std::string_view rest = log;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.starts_with("[error]")) continue;
        if (line == "[error] STATE SWITCH" || line == "[error] previous state was loading ?" ||
            line == "[error] Times UP!") {
            continue;
        }
        errors.emplace_back(line);
    }
    return errors;
}

// Where in `log` each line of `story` comes, in order; the first one missing is named.
::testing::AssertionResult TellsInOrder(const std::string& log, const std::vector<std::string>& story)
{
    std::size_t at = 0;
    for (const auto& step : story) {
        const auto found = log.find(step, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "the story goes on without \"" << step << "\" after offset " << at;
        }
        at = found + step.size();
    }
    return ::testing::AssertionSuccess();
}

// The first day, as its log tells it: each level's start and end, each life lost, each payment on disk, the ads
// shown on the simulated mediation network (the rewarded videos by their placements), the garage, the bonus level and
// the playground.
std::vector<std::string> FirstDayStory()
{
    return {
        // Level 1 won with its three lives; its reward multiplied by the speedometer's video.
        "Level 'level_1' started: no time limit, 3 lives, reward 50 coins",
        "Level 'level_1' won: END_WITH_SUCCESS, 3 lives left, reward 200 coins",
        "Rovanta: saved unlocked level 1",
        "IronSourceProvider :: showRewardedVideo OK",
        "IronSourceProvider :: RewardedVideoAdRewardedEvent",
        "IronSourceProvider :: RewardedVideoAdClosedEvent",
        "Rovanta: saved coins 602",
        // Level 2: three lives lost on its first wall, retried after an interstitial, then won.
        "Level 'level_2' started: no time limit, 3 lives, reward 75 coins",
        "Level 'level_2': a life lost to a hit on 'Obstacle0', 2 left",
        "Level 'level_2': a life lost to a hit on 'Obstacle0', 1 left",
        "Level 'level_2': a life lost to a hit on 'Obstacle0', 0 left",
        "Level 'level_2' failed (vehicleCrashed): END_FAIL_CRASHED, 0 lives left",
        "IronSourceProvider :: OnInterstitialAdShowSucceeded",
        "IronSourceProvider :: OnInterstitialAdClosed",
        "Level 'level_2' started: no time limit, 3 lives, reward 75 coins",
        "Level 'level_2' won: END_WITH_SUCCESS, 3 lives left, reward 300 coins",
        "Rovanta: saved unlocked level 2",
        "Rovanta: saved coins 906",
        // The garage in level 3: the shop car bought, the recorded car driven.
        "Rovanta: saved coins 706",
        "Garage: bought 'car_coupe' for 200 coins",
        "Rovanta: saved vehicle car_coupe as vehicle_bought_2",
        "Level 'level_3' started: no time limit, 3 lives, reward 100 coins",
        "Level 'level_3' won: END_WITH_SUCCESS, 3 lives left, reward 400 coins",
        "Rovanta: saved unlocked level 3",
        "Rovanta: saved coins 1110",
        "Playground: the starter kit is taken",
        // The bonus level, opened by its video, ends on its last coin; its coins are paid doubled.
        "IronSourceProvider :: RewardedVideoAdRewardedEvent",
        "Level 'Bonus_Level_1' started",
        "Bonus level: every coin collected (6 coins worth 10)",
        "Rovanta: saved coins 1130",
        "Playground and bonus summary: 20 coins paid",
        // The playground, from level 4's HUD, until its clock runs out.
        "Playground: entered (1 times so far)",
        "Level 'playgroundLevel' started: 120 s on the clock",
        "Level 'playgroundLevel' failed (timesUp): END_FAIL_TIMES_UP",
        "Rovanta: ran ",
    };
}

// The placements of the uploaded impression records, in upload order.
std::vector<std::string> Placements(const std::vector<std::string>& bodies)
{
    std::vector<std::string> placements;
    for (const auto& body : bodies) {
        constexpr std::string_view key = "\"placement\":\"";
        const auto at = body.find(key);
        const auto end = at == std::string::npos ? at : body.find('"', at + key.size());
        placements.push_back(end == std::string::npos ? "?" : body.substr(at + key.size(), end - at - key.size()));
    }
    return placements;
}

class SessionEndToEndTest : public ::testing::Test {
protected:
    SessionEndToEndTest()
        : folder(fs::temp_directory_path() / ("rovanta_session_" + std::to_string(getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SessionEndToEndTest() override
    {
        if (!HasFailure()) fs::remove_all(folder);
    }

    GameRun Play(const std::string& name, std::vector<std::string> arguments)
    {
        std::vector<std::string> all{ROVANTA_EXECUTABLE, "--fast", "--assets", Assets.string(), "--revenue-server",
                                     revenue.BaseAddress()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const auto logFile = folder / (name + ".log");
        Testing::ChildProcess game({.arguments = all,
                                    .environment = {{"XDG_DATA_HOME", folder.string()}},
                                    .outputFile = logFile});
        GameRun run;
        const auto end = game.WaitFor(std::chrono::minutes(10));
        if (end) run.end = *end;
        run.log = Testing::ReadWholeFile(logFile);
        return run;
    }

    std::shared_ptr<Platform::StoredSettings> Store() const
    {
        return Platform::StoredSettings::Open(folder / "rovanta" / Platform::StoredSettings::DefaultFileName);
    }

    fs::path folder;
    Testing::RevenueTestServer revenue;
};

TEST_F(SessionEndToEndTest, AFirstDayOfPlayThenASecondStartThatGoesOnFromWhereItEnded)
{
    const GameRun first = Play("first", {"--input", (Assets / "InputScripts" / "session.json").string()});
    ASSERT_TRUE(first.end.exited && first.end.exitCode == 0)
        << "exit " << first.end.exitCode << ", signal " << first.end.signal << "; log in " << folder;
    EXPECT_EQ(Testing::SanitizerReports(first.log), std::vector<std::string>{}) << "log in " << folder;
    EXPECT_EQ(UnexpectedErrors(first.log), std::vector<std::string>{});
    // A first run on a device: the remote configuration patched in, every service started (cross-promotion last),
    // the consent platform's dialog asked and answered as the simulated device's file says, and then the SDK's
    // providers started with consent: attribution and the mediation network, ready before level 1 starts.
    EXPECT_EQ(Count(first.log, "shouldCollectConsent: True"), 1);
    EXPECT_TRUE(TellsInOrder(first.log, {"Core Config patched with remote diff from Firebase Remote Config.",
                                         "Initialize service of type 'Mirvalen.CrossPromo.CrossPromoService'",
                                         "'Mirvalen.Core' initialization finished with success.",
                                         "TWSDK :: OnCoreInitialization", "Legal : 42vRvlulK96R-F : Granted",
                                         "Legal : Gx9iMF__f : Granted", "Legal : 9dchbL797 : Granted",
                                         "AdvertisingIdentifier :  : Granted", "CheckAndInitProviders :: InitAppsFlyer",
                                         "START Init IronSource", "IronSourceProvider :: CompleteIronSourceInitialization",
                                         "Level 'level_1' started"}));
    EXPECT_TRUE(TellsInOrder(first.log, FirstDayStory()));
    // Every paid impression reached the revenue server, once and in the order it was shown.
    EXPECT_EQ(Placements(revenue.Bodies()),
              (std::vector<std::string>{"DefaultBanner", "VIDEO_FOR_COINS", "LEVEL_RESTART", "VIDEO_FOR_BONUSLVL"}));

    struct Stored {
        const char* key;
        int value;
    };
    const std::vector<Stored> afterTheFirstDay = {
        {"coinsAmount", 1130},      {"Unlocked_Level_Index", 3}, {"vehicle_bought_2", 1},
        {"StarterKitTaken", 1},     {"playgroundEntered", 1},
    };
    {
        const auto store = Store();
        for (const auto& [key, value] : afterTheFirstDay) EXPECT_EQ(store->GetInt(key, -1), value) << key;
        EXPECT_EQ(store->GetString("MP_IMP_LIST", "[]"), "[]") << "nothing waits for upload";
    }

    // The next day: the same device and data folder; the game goes on from there.
    const std::size_t uploads = revenue.Bodies().size();
    const GameRun second = Play("second", {"--frames", "900"});
    ASSERT_TRUE(second.end.exited && second.end.exitCode == 0)
        << "exit " << second.end.exitCode << ", signal " << second.end.signal << "; log in " << folder;
    EXPECT_EQ(Testing::SanitizerReports(second.log), std::vector<std::string>{}) << "log in " << folder;
    EXPECT_EQ(UnexpectedErrors(second.log), std::vector<std::string>{});
    EXPECT_EQ(Count(second.log, "shouldCollectConsent: True"), 0) << "no consent dialog again";
    EXPECT_EQ(Count(second.log, "shouldCollectConsent: False"), 1);
    EXPECT_TRUE(TellsInOrder(second.log, {"Legal : 42vRvlulK96R-F : Granted", "START Init IronSource",
                                          "LevelLoader: instantiated the template of level 'level_4'",
                                          "LevelLoader: spawned vehicle 'car_basic'"}));
    const auto store = Store();
    for (const auto& [key, value] : afterTheFirstDay) EXPECT_EQ(store->GetInt(key, -1), value) << key;
    EXPECT_EQ(revenue.Bodies().size(), uploads) << "nothing uploaded twice";
}

} // namespace
