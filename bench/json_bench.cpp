// Parse, write and free of the JSON reader and writer on the three public benchmark documents, side by side with two
// reference libraries (nlohmann::json and RapidJSON's DOM) in the same process. The runs are interleaved (document by
// document, operation by operation, the three libraries in turn) and the whole set is repeated for a few rounds, so
// that load from other work on the machine falls on every library alike; the table at the end takes each one's best
// round and gives our speed as a ratio of each reference's.
//
//   json_bench [--data=DIR] [--rounds=N] [benchmark flags]
//
// The documents come from --data=DIR, else ROVANTA_BENCH_DATA, else the folder beside the project (see
// bench_documents.h); without them the program says so and measures nothing.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_documents.h"
#include "core/json/json.h"
#include "platform/log/engine_log.h"

namespace {

namespace Json = Mirvalen::Serialization::Json;
using Clock = std::chrono::steady_clock;

constexpr std::array<const char*, 3> Libraries = {"ours", "nlohmann", "rapidjson"};
constexpr std::array<const char*, 3> Operations = {"parse", "write", "free"};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// One library's three operations on a document, each timed by hand so that only the operation itself counts (a
// parse's result is freed outside the timed part, a free's document is made outside it).
struct Library {
    std::function<double(const std::string&)> parse;
    std::function<double(const std::string&)> write;
    std::function<double(const std::string&)> free;
};

template <typename Parse, typename Write>
Library MakeLibrary(Parse parse, Write write)
{
    Library library;
    library.parse = [parse](const std::string& text) {
        const auto start = Clock::now();
        auto document = parse(text);
        const double elapsed = Seconds(start);
        benchmark::DoNotOptimize(document);
        return elapsed;
    };
    library.write = [parse, write](const std::string& text) {
        // Written many times per parse: the document is kept for the benchmark's whole run.
        static thread_local std::map<const std::string*, std::shared_ptr<void>> kept;
        auto& slot = kept[&text];
        if (!slot) slot = std::make_shared<decltype(parse(text))>(parse(text));
        auto& document = *static_cast<decltype(parse(text))*>(slot.get());
        const auto start = Clock::now();
        auto written = write(document);
        const double elapsed = Seconds(start);
        benchmark::DoNotOptimize(written);
        return elapsed;
    };
    library.free = [parse](const std::string& text) {
        auto document = std::make_unique<decltype(parse(text))>(parse(text));
        const auto start = Clock::now();
        document.reset();
        return Seconds(start);
    };
    return library;
}

std::vector<Library> MakeLibraries()
{
    std::vector<Library> libraries;
    libraries.push_back(MakeLibrary([](const std::string& text) { return Json::GetPropertyTreeFromJson(text); },
                                    [](const auto& tree) { return Json::GetJsonFromPropertyTree(*tree); }));
    libraries.push_back(MakeLibrary([](const std::string& text) { return nlohmann::json::parse(text); },
                                    [](const nlohmann::json& json) { return json.dump(); }));
    libraries.push_back(MakeLibrary(
        [](const std::string& text) {
            auto document = std::make_shared<rapidjson::Document>();
            document->Parse(text.data(), text.size());
            return document;
        },
        [](const std::shared_ptr<rapidjson::Document>& document) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            document->Accept(writer);
            return std::string(buffer.GetString(), buffer.GetSize());
        }));
    return libraries;
}

std::string RunName(const std::string& document, int operation, int library)
{
    return document + "/" + Operations[operation] + "/" + Libraries[library];
}

// Keeps each benchmark's best time per iteration over all rounds, and prints the runs as the console would.
class BestTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [entry, added] = best.try_emplace(run.benchmark_name(), seconds);
            if (!added) entry->second = std::min(entry->second, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Best(const std::string& name) const
    {
        for (const auto& [runName, seconds] : best) {
            if (runName.starts_with(name + "/")) return seconds;
        }
        return 0;
    }

private:
    std::map<std::string, double> best;
};

void PrintRatios(const BestTimeReporter& reporter, const std::vector<BenchDocuments::Document>& documents)
{
    std::printf("\n| document | operation | ours | nlohmann | rapidjson | ours / nlohmann | ours / rapidjson |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const auto& document : documents) {
        const double megabytes = static_cast<double>(document.text.size()) / 1e6;
        for (int operation = 0; operation < static_cast<int>(Operations.size()); ++operation) {
            double times[3];
            for (int library = 0; library < 3; ++library) {
                times[library] = reporter.Best(RunName(document.name, operation, library));
            }
            // A filter may have left some of the three out: no ratio then.
            if (times[0] <= 0 || times[1] <= 0 || times[2] <= 0) continue;
            if (operation == 2) {
                // Freeing is given in milliseconds; the ratio is the speed ratio (their time over ours).
                std::printf("| %s | free (ms) | %.3f | %.3f | %.3f | %.2f | %.3f |\n", document.name.c_str(),
                            times[0] * 1e3, times[1] * 1e3, times[2] * 1e3, times[1] / times[0], times[2] / times[0]);
            } else {
                std::printf("| %s | %s (MB/s) | %.0f | %.0f | %.0f | %.2f | %.2f |\n", document.name.c_str(),
                            Operations[operation], megabytes / times[0], megabytes / times[1], megabytes / times[2],
                            times[1] / times[0], times[2] / times[0]);
            }
        }
    }
}

int TakeRounds(int& argc, char** argv)
{
    int rounds = 5;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--rounds=")) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return rounds;
}

} // namespace

int main(int argc, char** argv)
{
    Platform::EngineLog::SetConsoleEnabled(false);
    const std::string folder = BenchDocuments::Folder(argc, argv);
    const int rounds = TakeRounds(argc, argv);
    std::string missing;
    const auto documents = BenchDocuments::Load(folder, missing);
    if (documents.empty()) {
        std::printf("json_bench: skipped, the benchmark document %s cannot be read (give the folder with --data=DIR "
                    "or ROVANTA_BENCH_DATA)\n",
                    missing.empty() ? "folder" : missing.c_str());
        return 0;
    }
    const auto libraries = MakeLibraries();
    for (const auto& document : documents) {
        for (int operation = 0; operation < static_cast<int>(Operations.size()); ++operation) {
            for (int library = 0; library < static_cast<int>(libraries.size()); ++library) {
                const auto& text = document.text;
                const auto& run = operation == 0   ? libraries[library].parse
                                  : operation == 1 ? libraries[library].write
                                                   : libraries[library].free;
                auto* registered = benchmark::RegisterBenchmark(RunName(document.name, operation, library).c_str(),
                                             [&text, &run](benchmark::State& state) {
                                                 for (auto _ : state) state.SetIterationTime(run(text));
                                                 state.SetBytesProcessed(static_cast<std::int64_t>(
                                                     state.iterations() * text.size()));
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
                // Freeing RapidJSON's document takes microseconds against a parse of milliseconds for each: timing
                // it until it adds up to the usual minimum would mean thousands of untimed parses.
                if (operation == 2) registered->Iterations(20);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimeReporter reporter;
    for (int round = 0; round < rounds; ++round) benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, documents);
    benchmark::Shutdown();
    return 0;
}
