// The whole scripted session as `rovanta --fast` plays it: the shipped executable over a fresh data folder, the
// session's input script from the first frame, the revenue uploads pointed at a refusing loopback port. Wall time per
// session (the benchmark's time) against the game time the run reports; "speedup" is game seconds per wall second.
//   session_bench [--rovanta=PATH] [--script=FILE]   (defaults: the build's rovanta, the shipped session script)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/child_process.h"

namespace {

std::string rovanta = ROVANTA_EXECUTABLE;
std::string script = ROVANTA_ASSETS_DIR "/InputScripts/session.json";

struct Run {
    bool ok = false;
    double gameSeconds = 0.0;
    std::string error;
};

// One run in `folder`; its log goes to folder/log.txt.
Run PlayOnce(const std::filesystem::path& folder)
{
    const auto log = folder / "log.txt";
    Testing::ChildProcess game({.arguments = {rovanta, "--fast", "--assets", ROVANTA_ASSETS_DIR, "--input", script,
                                              "--revenue-server", "http://127.0.0.1:9"},
                                .environment = {{"XDG_DATA_HOME", folder.string()}},
                                .outputFile = log});
    const auto end = game.Wait();
    if (!end.exited || end.exitCode != 0) return {.error = "rovanta failed; see " + log.string()};
    // "Rovanta: ran N frames: G s of game time in W s"
    const std::string text = Testing::ReadWholeFile(log);
    const auto line = text.find("Rovanta: ran ");
    const auto frames = line == std::string::npos ? line : text.find("frames: ", line);
    if (frames == std::string::npos) return {.error = "no run summary in " + log.string()};
    return {.ok = true, .gameSeconds = std::strtod(text.c_str() + frames + 8, nullptr)};
}

void WholeSessionFast(benchmark::State& state)
{
    const auto base = std::filesystem::temp_directory_path() / ("rovanta_session_bench_" + std::to_string(getpid()));
    double game = 0.0;
    double wall = 0.0;
    int index = 0;
    for (auto _ : state) {
        const auto folder = base / std::to_string(index++);
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        const Run run = PlayOnce(folder);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
        game += run.gameSeconds;
        wall += seconds;
        std::filesystem::remove_all(folder);
    }
    std::filesystem::remove_all(base);
    if (wall > 0.0) {
        state.counters["game_s"] = game / static_cast<double>(state.iterations());
        state.counters["speedup"] = game / wall;
    }
}
BENCHMARK(WholeSessionFast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--rovanta=")) rovanta = std::string(arg.substr(10));
        else if (arg.starts_with("--script=")) script = std::string(arg.substr(9));
        else rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
