// Peak memory per MB of input of RapidJSON's DOM, the reference for ours (see json_memory.h).
#include <rapidjson/document.h>

#include "bench/json_memory.h"

int main(int argc, char** argv)
{
    return BenchMemory::Run(argc, argv, "rapidjson", [](const std::string& text) -> std::shared_ptr<void> {
        auto document = std::make_shared<rapidjson::Document>();
        document->Parse(text.data(), text.size());
        return document;
    });
}
