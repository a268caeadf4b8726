// Fuzz target for the JSON reader: any input either reads or raises the format error, and whatever is read writes
// back as text that reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "platform/log/engine_log.h"

namespace {

std::string ReadAndWrite(std::string_view text)
{
    using namespace Mirvalen::Serialization;
    return Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(text));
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
    std::string written;
    try {
        written = ReadAndWrite(input);
    } catch (const Mirvalen::Serialization::Json::InvalidJsonFormatException&) {
        return 0;
    }
    // The writer's output must be a document the reader accepts and reproduces exactly.
    if (ReadAndWrite(written) != written) std::abort();
    return 0;
}
