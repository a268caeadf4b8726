// Peak memory per MB of input of the JSON reader's trees (see json_memory.h).
#include "bench/json_memory.h"
#include "core/json/json.h"
#include "platform/log/engine_log.h"

int main(int argc, char** argv)
{
    Platform::EngineLog::SetConsoleEnabled(false);
    return BenchMemory::Run(argc, argv, "ours", [](const std::string& text) -> std::shared_ptr<void> {
        return Mirvalen::Serialization::Json::GetPropertyTreeFromJson(text);
    });
}
