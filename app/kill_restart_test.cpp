// rovanta itself killed outright (SIGKILL: nothing gets to finish, as when a phone ends an app) at random moments of
// a scripted session, then started again over the same data folder, as the player opens the game again. Every restart
// must start (exit 0, the framework's start-up reported, no sanitizer report), and the store it finds must be whole
// (SQLite's integrity check, nothing moved aside as unreadable) and hold what the killed run said was on disk: the
// game logs "Rovanta: saving <what>" before each payment's save and "Rovanta: saved <what>" once it is on disk, so
// the balance and the unlocked level are the last saved ones or one being saved after it, and every vehicle reported
// saved is still owned. The runs play in a few worker threads, each in its own data folder (XDG_DATA_HOME).
#include <signal.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/course_test_session.h"
#include "game/economy/store_fast.h"
#include "game/input/input_script_reader.h"
#include "game/levels/level_manager.h"
#include "platform/input/key_code.h"
#include "platform/settings/stored_settings.h"
#include "testing/child_process.h"
#include "testing/temp_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
using Rovanta::Testing::Assets;

// The session the killed runs play, a path under the content folder. Empty: the shipped scripts of level 1, the
// garage purchase and level 2, played one after the other (composed by SessionScriptFile).
constexpr const char* SessionScript = "InputScripts/session.json";
constexpr int Runs = 20;
constexpr int Workers = 4;
constexpr unsigned Seed = 4927;
constexpr int RestartFrames = 300;
// Frames the session runs past its script's last step: the last presses wait for their panels, and what they start
// (a level's load, a payout's count) plays out.
constexpr double SessionTailSeconds = 20.0;
// Only a run that hangs gets near this.
constexpr auto HangGuard = std::chrono::minutes(2);
// Every run: frames as fast as the machine goes on the manual clock, and revenue uploads to a closed port of this
// machine, so nothing leaves it.
const std::vector<std::string> CommonOptions = {"--fast", "--revenue-server", "http://127.0.0.1:9"};

constexpr std::string_view InitializedLine = "'Mirvalen.Core' initialization finished with success.";

std::string Number(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return error == std::errc() ? std::string(text, end) : "0";
}

// An input script as the reader reads it, finger and key steps alike.
std::string ToJson(const Platform::InputScript& script)
{
    std::string json = "{\"steps\": [\n";
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const auto& step = script.steps[i];
        using Kind = Platform::InputEvent::Kind;
        static constexpr const char* Types[] = {"down", "drag", "up", "keyDown", "keyUp"};
        json += "{\"time\": " + Number(step.time) + ", \"type\": \"" + Types[static_cast<int>(step.event.kind)] + "\"";
        if (step.event.kind == Kind::KeyDown || step.event.kind == Kind::KeyUp) {
            json += ", \"key\": \"" + std::string(Platform::KeyCodeName(step.event.key)) + "\"";
        } else {
            json += ", \"pointer\": " + std::to_string(step.event.pointerId);
            if (!step.element.empty()) json += ", \"element\": \"" + step.element + "\"";
            else json += ", \"x\": " + Number(step.event.position.x) + ", \"y\": " + Number(step.event.position.y);
        }
        json += i + 1 < script.steps.size() ? "},\n" : "}\n";
    }
    return json + "]}\n";
}

// The session's script file and the time of its last step.
std::pair<std::filesystem::path, double> SessionScriptFile(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> parts;
    if (*SessionScript) {
        parts = {Assets / SessionScript};
    } else {
        parts = {Assets / "InputScripts" / "level_1.json", Assets / "InputScripts" / "garage_purchase.json",
                 Assets / "InputScripts" / "level_2.json"};
    }
    Platform::InputScript session;
    double start = 0.0;
    for (const auto& part : parts) {
        auto read = Rovanta::ReadInputScript(Rovanta::Testing::ReadText(part));
        EXPECT_EQ(read.error, "") << part;
        for (auto& step : read.script.steps) {
            step.time += start;
            session.steps.push_back(std::move(step));
        }
        // The next part's first press waits for its control anyway; half a second lets the last one land.
        if (!session.steps.empty()) start = session.steps.back().time + 0.5;
    }
    if (parts.size() == 1) return {parts.front(), session.steps.empty() ? 0.0 : session.steps.back().time};
    const auto file = folder / "session.json";
    std::ofstream(file, std::ios::binary) << ToJson(session);
    const auto written = Rovanta::ReadInputScript(Rovanta::Testing::ReadText(file));
    EXPECT_EQ(written.error, "");
    EXPECT_EQ(written.script.steps.size(), session.steps.size());
    return {file, session.steps.empty() ? 0.0 : session.steps.back().time};
}

struct Run {
    std::string output;    // stdout and stderr as they came
    bool killed = false;   // ended by the SIGKILL asked for
    bool hung = false;     // still running at the hang guard, and killed for it
    int exitCode = -1;     // when it exited by itself
    double seconds = 0.0;  // from the start to the end
};

// Runs rovanta with `arguments`, its data and cache folders and its output under `home`, and kills it outright
// `killAfter` after its start if it is still running then. The output goes to a file, written unbuffered, so what
// the game logged before the kill is all there.
Run RunRovanta(const std::vector<std::string>& arguments, const std::filesystem::path& home,
               std::optional<std::chrono::microseconds> killAfter, const std::string& name)
{
    std::vector<std::string> args = {ROVANTA_EXECUTABLE, "--assets", Assets.string()};
    args.insert(args.end(), CommonOptions.begin(), CommonOptions.end());
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::filesystem::create_directories(home);
    const auto log = home / (name + ".log");
    Run run;
    const auto start = Clock::now();
    ::Testing::ChildProcess game({.arguments = args,
                                  .environment = {{"XDG_DATA_HOME", (home / "data").string()},
                                                  {"XDG_CACHE_HOME", (home / "cache").string()}},
                                  .outputFile = log});
    using std::chrono::milliseconds;
    auto ended = game.WaitFor(killAfter ? std::chrono::ceil<milliseconds>(*killAfter) : milliseconds(HangGuard));
    if (!ended) {
        game.Kill(SIGKILL);
        ended = game.Wait();
        run.killed = killAfter.has_value() && ended->signal == SIGKILL;
        run.hung = !killAfter;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (ended->exited) run.exitCode = ended->exitCode;
    run.output = ::Testing::ReadWholeFile(log);
    return run;
}

// What a killed run's disk may hold, from the payment lines it wrote (whole lines only: a kill may cut the last).
struct Reported {
    std::set<int> coins{0};  // the last balance saved, and any being saved after it
    std::set<int> levels{0}; // the same for the unlocked level
    std::set<std::string> vehicles; // stored ownership keys reported saved
    int saved = 0;                  // "saved" lines

    static std::optional<int> Value(std::string_view text)
    {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }

    void Line(std::string_view line)
    {
        constexpr std::string_view Saving = "Rovanta: saving ", Saved = "Rovanta: saved ";
        bool done = false;
        auto at = line.find(Saved);
        if (at != std::string_view::npos) {
            done = true;
            line.remove_prefix(at + Saved.size());
        } else if (at = line.find(Saving); at != std::string_view::npos) {
            line.remove_prefix(at + Saving.size());
        } else {
            return;
        }
        saved += done ? 1 : 0;
        const auto Track = [&](std::set<int>& values, std::string_view prefix) {
            if (!line.starts_with(prefix)) return false;
            const auto value = Value(line.substr(prefix.size()));
            if (!value) return false;
            if (done) values = {*value};
            else values.insert(*value);
            return true;
        };
        if (Track(coins, "coins ") || Track(levels, "unlocked level ")) return;
        if (line.starts_with("vehicle ") && done) {
            if (const auto as = line.find(" as "); as != std::string_view::npos) vehicles.emplace(line.substr(as + 4));
        }
    }

    static Reported From(const std::string& output)
    {
        Reported reported;
        std::size_t begin = 0;
        for (auto end = output.find('\n'); end != std::string::npos; begin = end + 1, end = output.find('\n', begin))
            reported.Line(std::string_view(output).substr(begin, end - begin));
        return reported;
    }
};

std::string Describe(const std::set<int>& values)
{
    std::string text;
    for (int value : values) text += (text.empty() ? "" : " or ") + std::to_string(value);
    return text;
}

std::string Tail(const std::string& output, std::size_t lines)
{
    std::size_t at = output.size();
    while (lines-- > 0 && at > 0) {
        const auto previous = output.rfind('\n', at - 1);
        if (previous == std::string::npos) return output;
        at = previous;
    }
    return output.substr(at);
}

// Problems of a run that did not start well; empty when it started, ran and exited cleanly.
std::string StartProblems(const Run& run)
{
    std::string problems;
    if (run.hung) problems += "it hung; ";
    if (run.exitCode != 0) problems += "it ended with " + std::to_string(run.exitCode) + " (-1: by a signal); ";
    if (run.output.find(InitializedLine) == std::string::npos) problems += "the framework did not report its start; ";
    for (const auto& report : ::Testing::SanitizerReports(run.output)) problems += "a sanitizer report (" + report + "); ";
    return problems;
}

// SQLite's own check of the whole file, and the values of the stored ownership keys ("vehicle_bought_<i>",
// "trucks_bought_<i>"): "ok" and 1 each when whole.
std::string DatabaseProblems(const std::filesystem::path& file)
{
    sqlite3* database = nullptr;
    std::string problems;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problems = std::string("cannot open: ") + sqlite3_errmsg(database);
        sqlite3_close(database);
        return problems;
    }
    const auto Each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
            problems += std::string("cannot read: ") + sqlite3_errmsg(database) + "; ";
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
    };
    Each("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!text || std::string_view(text) != "ok") problems += std::string("integrity: ") + (text ? text : "?") + "; ";
    });
    Each("SELECT key, value FROM settings WHERE key LIKE 'vehicle_bought_%' OR key LIKE 'trucks_bought_%'",
         [&](sqlite3_stmt* row) {
             if (sqlite3_column_int(row, 1) == 1) return;
             problems += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
             problems += " holds " + std::to_string(sqlite3_column_int(row, 1)) + "; ";
         });
    sqlite3_close(database);
    return problems;
}

// What the restarted game's store holds against what the killed run reported.
std::string StoreProblems(const std::filesystem::path& folder, const Reported& reported)
{
    std::string problems;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            problems += "the store was moved aside as unreadable (" + entry.path().filename().string() + "); ";
    }
    const auto file = folder / Platform::StoredSettings::DefaultFileName;
    if (!std::filesystem::exists(file)) return problems + "no store";
    problems += DatabaseProblems(file);
    const auto settings = Platform::StoredSettings::Open(file);
    const int coins = settings->GetInt(Rovanta::StoreFast::CoinsKey, 0);
    if (!reported.coins.contains(coins))
        problems += "coins " + std::to_string(coins) + " where " + Describe(reported.coins) + " was reported; ";
    const int level = settings->GetInt(Rovanta::LevelManager::UnlockedLevelKey, 0);
    if (!reported.levels.contains(level))
        problems += "unlocked level " + std::to_string(level) + " where " + Describe(reported.levels) + " was reported; ";
    for (const auto& key : reported.vehicles) {
        if (settings->GetInt(key, 0) != 1) problems += key + " reported saved is not owned; ";
    }
    return problems;
}

std::vector<std::string> SessionArguments(const std::filesystem::path& script, double seconds)
{
    return {"--input", script.string(), "--frames", std::to_string(static_cast<int>((seconds + SessionTailSeconds) * 60.0))};
}

TEST(KillRestartTest, EveryRestartAfterAKillStartsAndKeepsWhatTheKilledRunReportedSaved)
{
    ::Testing::TemporaryDirectory directory;
    const auto [script, scriptSeconds] = SessionScriptFile(directory.Root());
    const auto session = SessionArguments(script, scriptSeconds);

    // One run left alone: how long the session lasts, and that it pays at all.
    const auto whole = RunRovanta(session, directory.Root() / "whole", std::nullopt, "whole");
    ASSERT_EQ(StartProblems(whole), "") << Tail(whole.output, 40);
    const auto paid = Reported::From(whole.output);
    ASSERT_TRUE(paid.coins != std::set<int>{0} && paid.levels != std::set<int>{0} && !paid.vehicles.empty())
        << "the session earns coins, unlocks a level and buys a vehicle";
    EXPECT_EQ(StoreProblems(directory.Root() / "whole" / "data" / "rovanta", paid), "");

    std::mt19937 random(Seed);
    std::uniform_real_distribution<double> moment(0.0, whole.seconds);
    std::vector<std::chrono::microseconds> moments;
    for (int i = 0; i < Runs; ++i) moments.emplace_back(static_cast<std::int64_t>(moment(random) * 1e6));

    std::atomic<int> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    int killedDuringPlay = 0;
    std::string paymentsBeforeKills;
    const auto Work = [&] {
        for (int i = next++; i < Runs; i = next++) {
            const auto home = directory.Root() / ("run" + std::to_string(i));
            const auto killed = RunRovanta(session, home, moments[static_cast<std::size_t>(i)], "killed");
            const auto reported = Reported::From(killed.output);
            const auto restarted = RunRovanta({"--frames", std::to_string(RestartFrames)}, home, std::nullopt, "restart");
            std::string problems = StartProblems(restarted);
            if (killed.hung || (!killed.killed && killed.exitCode != 0)) problems += "the session run itself failed; ";
            problems += StoreProblems(home / "data" / "rovanta", reported);
            std::lock_guard lock(mutex);
            killedDuringPlay += killed.killed ? 1 : 0;
            paymentsBeforeKills += " " + std::to_string(reported.saved);
            if (problems.empty()) continue;
            failures.push_back("run " + std::to_string(i) + " (seed " + std::to_string(Seed) + ", killed at " +
                               Number(static_cast<double>(moments[static_cast<std::size_t>(i)].count()) / 1e6) +
                               " s of " + Number(whole.seconds) + " s, " + std::to_string(reported.saved) +
                               " payments reported saved): " + problems + "\nthe killed run's end:" +
                               Tail(killed.output, 15) + "\nthe restart's end:" + Tail(restarted.output, 15));
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w) workers.emplace_back(Work);
    for (auto& worker : workers) worker.join();
    for (const auto& failure : failures) ADD_FAILURE() << failure;
    std::printf("[ kill ] %d of %d runs killed before they ended; the whole session took %.1f s and reported %d "
                "payments saved; payments reported saved before each kill:%s\n",
                killedDuringPlay, Runs, whole.seconds, paid.saved, paymentsBeforeKills.c_str());
}

} // namespace
