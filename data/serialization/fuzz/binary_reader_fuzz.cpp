// Fuzz target for the binary object-graph reader, read as a data container's records: any input either reads or
// raises the format error, and whatever is read writes back to bytes that read again to the same bytes.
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
#include "platform/log/engine_log.h"

namespace {

using Records = Mirvalen::Reflection::OrderedDictionary<std::string, std::shared_ptr<Mirvalen::Data::PropertyData>>;
using Mirvalen::Data::Serialization::BinaryFormatException;
using Mirvalen::Data::Serialization::BinaryGraph;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        Platform::EngineLog::SetConsoleEnabled(false);
        Mirvalen::Data::RegisterDataTypes(Mirvalen::Reflection::TypeRegistry::Current());
        return true;
    }();
    (void)ready;

    std::shared_ptr<Records> records;
    try {
        records = BinaryGraph::Deserialize<Records>(std::span<const std::uint8_t>(data, size));
    } catch (const BinaryFormatException&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = BinaryGraph::Serialize(*records);
    const std::vector<std::uint8_t> again = BinaryGraph::Serialize(*BinaryGraph::Deserialize<Records>(written));
    if (written != again) std::abort();
    return 0;
}
