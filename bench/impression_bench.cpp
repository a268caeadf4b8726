// Impression queue: the time to enqueue one paid impression while 10 000 unsent ones wait. Every impression rewrites
// the whole stored queue and has the stored settings saved (on the store's writer thread), so this is what a long
// offline session costs the main thread per ad.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"
#include "sdk/ads/ad_impression_tracker.h"

namespace {

using Quorvex::Tidewell::AdImpressionTracker;

// An impression as the mediation network reports it.
AdImpressionTracker::ImpressionDictionary Impression(int sequence)
{
    return {{"auctionId", std::string("c9a4e1f0-3b2d-4e8a-9f6c-") + std::to_string(100000000000 + sequence)},
            {"adUnit", std::string("interstitial")},
            {"country", std::string("DE")},
            {"ab", std::string("A")},
            {"segmentName", std::string("")},
            {"placement", std::string("LEVEL_END")},
            {"adNetwork", std::string("ironsource")},
            {"instanceName", std::string("Bidding")},
            {"instanceId", std::int64_t{0}},
            {"revenue", 0.00123},
            {"precision", std::string("BID")},
            {"encryptedCPM", std::string("")}};
}

void EnqueueOneImpressionWith10000Queued(benchmark::State& state)
{
    Platform::EngineLog::SetConsoleEnabled(false);
    const auto folder = std::filesystem::temp_directory_path() / ("rovanta_impression_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Platform::StoredSettings::Install(Platform::StoredSettings::Open(folder / "StoredSettings.sqlite"));
    // Nothing listens there: the one upload attempt is refused at once and waits for frames that never come.
    AdImpressionTracker::SetServerAddress("http://127.0.0.1:9");
    Platform::SteadyClock clock;
    {
        Platform::Engine engine(clock);
        auto& tracker =
            Platform::GameObject::Create(AdImpressionTracker::ObjectName).AddComponent<AdImpressionTracker>();
        tracker.Initialize();
        for (int i = 0; i < 10000; ++i) tracker.TrackImpression(Impression(i), "IronSource", 0.00123);
        int sequence = 10000;
        for (auto _ : state) tracker.TrackImpression(Impression(sequence++), "IronSource", 0.00123);
        state.counters["queued"] = static_cast<double>(tracker.QueuedImpressions().size());
        state.counters["stored bytes"] = static_cast<double>(
            Platform::StoredSettings::Current()->GetString(AdImpressionTracker::ImpressionListKey).size());
    }
    Platform::StoredSettings::Install(nullptr);
    std::filesystem::remove_all(folder);
}
// A fixed number of enqueues, so the queue stays at about 10 000 records.
BENCHMARK(EnqueueOneImpressionWith10000Queued)->Unit(benchmark::kMillisecond)->Iterations(200);

// The stored settings' share of it: rewriting a value of the queue's size without a save (0), with a save on the
// calling thread (1), and with a save in the background (2), the tracker's way.
void StoredSettingsRewriteOfAQueueOf10000(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("rovanta_settings_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        auto settings = Platform::StoredSettings::Open(folder / "StoredSettings.sqlite");
        std::string text(4'280'000, 'x');
        std::size_t round = 0;
        for (auto _ : state) {
            text[round++ % text.size()] = 'y';
            settings->SetString(AdImpressionTracker::ImpressionListKey, text);
            if (state.range(0) == 1) settings->Save();
            if (state.range(0) == 2) settings->SaveInBackground();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(StoredSettingsRewriteOfAQueueOf10000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
