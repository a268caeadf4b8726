// Binary object-graph format: writing and reading the records of a data container with 10 000 properties.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/reflection/type_registry.h"
#include "data/data_types.h"
#include "data/property_data.h"
#include "data/serialization/binary_graph.h"
#include "platform/log/engine_log.h"

namespace {

using Mirvalen::SmartProperty;
using Mirvalen::Data::PropertyData;
using Mirvalen::Data::Serialization::BinaryGraph;
using Records = Mirvalen::Reflection::OrderedDictionary<std::string, std::shared_ptr<PropertyData>>;

// Value types alternate by index, so both kinds are in the measured data: property_4 holds the int
// 4, property_5 the string "value 5". The index also keeps the keys distinct, and a count of 0
// gives an empty dictionary.
Records MakeRecords(int count)
{
    // A static's initializer runs once per process, on the first call, so the types are registered
    // a single time however often the benchmarks are entered.
    static const bool registered = [] {
        Platform::EngineLog::SetConsoleEnabled(false);
        Mirvalen::Data::RegisterDataTypes(Mirvalen::Reflection::TypeRegistry::Current());
        return true;
    }();
    (void)registered;
    Records records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<PropertyData>();
        record->Key = "property_" + std::to_string(i);
        record->RequestDataContainerKey = "Local";
        record->LoadingDataContainerKey = "Local";
        if (i % 2 == 0) {
            record->SetProperty(std::make_shared<SmartProperty<int>>(i));
        } else {
            record->SetProperty(std::make_shared<SmartProperty<std::string>>("value " + std::to_string(i)));
        }
        records.Add(record->Key, record);
    }
    return records;
}

void BinaryWrite10000Properties(benchmark::State& state)
{
    // Built ahead of the loop, so making the records is not timed.
    const Records records = MakeRecords(10000);
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = BinaryGraph::Serialize(records);
        size = bytes.size();
        // Keeps the compiler from dropping the result as unused; releasing the buffer at the end
        // of the pass is still timed.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BinaryWrite10000Properties)->Unit(benchmark::kMillisecond);

void BinaryRead10000Properties(benchmark::State& state)
{
    // The source records are gone after this statement; the loop reads from the bytes alone.
    const auto bytes = BinaryGraph::Serialize(MakeRecords(10000));
    for (auto _ : state) {
        auto records = BinaryGraph::Deserialize<Records>(bytes);
        benchmark::DoNotOptimize(records.get());
    }
}
BENCHMARK(BinaryRead10000Properties)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
