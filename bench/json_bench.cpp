// Parse and write throughput of the JSON reader and writer, next to a widely used JSON library as reference, on
// three generated documents of a few hundred KB: many small objects, mostly numbers, mostly long strings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "core/json/json.h"
#include "platform/log/engine_log.h"

namespace {

namespace Json = Mirvalen::Serialization::Json;

// Records with mixed members and a nested object each, as in level, price and configuration files.
std::string ObjectHeavyDocument()
{
    std::mt19937 random(1);
    std::string text = "{\"records\":[";
    for (int i = 0; i < 2500; ++i) {
        if (i) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item" + std::to_string(random() % 1000) +
                "\",\"enabled\":" + (random() % 2 ? "true" : "false") + ",\"price\":" +
                std::to_string(random() % 500) + ".5,\"tags\":[\"a\",\"b\"],\"owner\":null," +
                "\"position\":{\"x\":" + std::to_string(random() % 100) + ",\"y\":" +
                std::to_string(random() % 100) + ",\"layer\":\"Default\"}}";
    }
    return text + "]}";
}

// Long arrays of integers and decimals, as in curves and recorded drives.
std::string NumberHeavyDocument()
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::string text = "{\"curves\":[";
    for (int c = 0; c < 40; ++c) {
        if (c) text += ',';
        text += '[';
        for (int i = 0; i < 1000; ++i) {
            if (i) text += ',';
            char number[32];
            std::snprintf(number, sizeof number, "%.6g", value(random));
            if (i % 3 == 0) std::snprintf(number, sizeof number, "%d", int(random() % 100000));
            text += number;
        }
        text += ']';
    }
    return text + "]}";
}

// Translation-table style: keys with long values, some escapes and non-ASCII text.
std::string StringHeavyDocument()
{
    std::mt19937 random(3);
    static const char* words[] = {"drive", "the", "car", "through", "every", "gate", "\\\"boost\\\"", "caf\xC3\xA9",
                                  "\xE6\x97\xA5\xE6\x9C\xAC", "line\\nbreak", "coins", "level", "\\u00e9t\\u00e9"};
    std::string text = "{";
    for (int i = 0; i < 2500; ++i) {
        if (i) text += ',';
        text += "\"text_key_" + std::to_string(i) + "\":\"";
        const int count = 12 + static_cast<int>(random() % 20);
        for (int w = 0; w < count; ++w) {
            if (w) text += ' ';
            text += words[random() % std::size(words)];
        }
        text += '"';
    }
    return text + "}";
}

const std::string& Document(int shape)
{
    static const std::string documents[] = {ObjectHeavyDocument(), NumberHeavyDocument(), StringHeavyDocument()};
    return documents[shape];
}

void Label(benchmark::State& state, int shape)
{
    static const char* names[] = {"object-heavy", "number-heavy", "string-heavy"};
    state.SetLabel(std::string(names[shape]) + ", " + std::to_string(Document(shape).size() / 1024) + " KB");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document(shape).size()));
}

void BM_ParseRovanta(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Json::GetPropertyTreeFromJson(Document(shape)));
    Label(state, shape);
}

void BM_ParseNlohmann(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Document(shape)));
    Label(state, shape);
}

void BM_WriteRovanta(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const auto tree = Json::GetPropertyTreeFromJson(Document(shape));
    for (auto _ : state) benchmark::DoNotOptimize(Json::GetJsonFromPropertyTree(*tree));
    Label(state, shape);
}

void BM_WriteNlohmann(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const auto json = nlohmann::json::parse(Document(shape));
    for (auto _ : state) benchmark::DoNotOptimize(json.dump());
    Label(state, shape);
}

BENCHMARK(BM_ParseRovanta)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteRovanta)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Platform::EngineLog::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
