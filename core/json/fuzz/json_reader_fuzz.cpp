// Fuzz target for the JSON reader: any input either reads or raises the format error, whatever is read writes the
// same text before and after its nodes are used, and that text reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "platform/log/engine_log.h"

namespace {

namespace Json = Mirvalen::Serialization::Json;

std::string ReadAndWrite(std::string_view text)
{
    return Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(text));
}

void UseEveryNode(const Mirvalen::PropertyTree& tree)
{
    for (const auto& entry : tree.PropertyTrees()) UseEveryNode(*entry.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        Platform::EngineLog::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Mirvalen::PropertyTree> tree;
    try {
        tree = Json::GetPropertyTreeFromJson(input);
    } catch (const Json::InvalidJsonFormatException&) {
        return 0;
    }
    // Written from the reader's records first, then from the nodes' maps.
    const std::string written = Json::GetJsonFromPropertyTree(*tree);
    UseEveryNode(*tree);
    if (Json::GetJsonFromPropertyTree(*tree) != written) std::abort();
    // The writer's output must be a document the reader accepts and reproduces exactly.
    if (ReadAndWrite(written) != written) std::abort();
    return 0;
}
