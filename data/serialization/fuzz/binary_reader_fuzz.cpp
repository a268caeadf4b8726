// Fuzz target for the binary object-graph reader, read as a data container's records and as a probe record holding
// every value kind: any input either reads or raises the format error, and whatever is read writes back to bytes that
// read again to the same bytes. Objects read in a cycle are unlinked afterwards, so LeakSanitizer sees only leaks of
// the reader itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/reflection/type_registry.h"
#include "data/data_types.h"
#include "data/property_data.h"
#include "data/serialization/binary_graph.h"
#include "data/serialization/fuzz/fuzz_probe.h"
#include "platform/log/engine_log.h"

namespace {

using Records = Mirvalen::Reflection::OrderedDictionary<std::string, std::shared_ptr<Mirvalen::Data::PropertyData>>;
using Mirvalen::Data::Serialization::BinaryFormatException;
using Mirvalen::Data::Serialization::BinaryGraph;

} // namespace

namespace {

// Reading as T must either fail cleanly or give an object that writes back stably.
template <typename T, typename Unlink>
void ReadAndRewrite(std::span<const std::uint8_t> input, Unlink unlink)
{
    std::shared_ptr<T> read;
    try {
        read = BinaryGraph::Deserialize<T>(input);
    } catch (const BinaryFormatException&) {
        return;
    }
    const std::vector<std::uint8_t> written = BinaryGraph::Serialize(*read);
    std::shared_ptr<T> again = BinaryGraph::Deserialize<T>(written);
    if (BinaryGraph::Serialize(*again) != written) std::abort();
    unlink(*read);
    unlink(*again);
}

// A probe read back may hold a cycle through `next`; break it iteratively.
void UnlinkProbes(Mirvalen::Data::Serialization::Fuzz::FuzzProbe& probe)
{
    std::shared_ptr<Mirvalen::Data::Serialization::Fuzz::FuzzProbe> next = std::move(probe.next);
    while (next) next = std::move(next->next);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        Platform::EngineLog::SetConsoleEnabled(false);
        auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
        Mirvalen::Data::RegisterDataTypes(registry);
        Mirvalen::Data::Serialization::Fuzz::RegisterFuzzProbe(registry);
        return true;
    }();
    (void)ready;

    const std::span<const std::uint8_t> input(data, size);
    ReadAndRewrite<Records>(input, [](Records&) {});
    ReadAndRewrite<Mirvalen::Data::Serialization::Fuzz::FuzzProbe>(input, UnlinkProbes);
    return 0;
}
