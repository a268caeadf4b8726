// Peak memory per MB of input of nlohmann::json's documents, the reference for ours (see json_memory.h).
#include <nlohmann/json.hpp>

#include "bench/json_memory.h"

int main(int argc, char** argv)
{
    return BenchMemory::Run(argc, argv, "nlohmann", [](const std::string& text) -> std::shared_ptr<void> {
        return std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
    });
}
