#include "data/crash/crash_scenario.h"

#include <algorithm>

#include "core/host/register_host_types.h"
#include "core/services/register_service_types.h"
#include "data/data_service.h"
#include "data/data_types.h"

namespace Mirvalen::Data::CrashScenario {

namespace {

constexpr std::string_view StringFormatter = "Mirvalen.Data.StringContainerToDictionaryProviderFormatter";
constexpr std::string_view EntryFormatter = "Mirvalen.Data.DictionaryContainerFormatter";

// Letters of two, three and four UTF-8 bytes, the last one beyond the basic plane: a chunk boundary that falls
// inside any of them would split a character.
constexpr std::string_view TileTail = ":\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80;";
constexpr std::size_t TileTailUnits = 6; // UTF-16 code units of TileTail
// In every fourth generation the text of a chunked container is long enough for two chunks of Json and more of
// Base64; otherwise it fits in one, so the chunked containers drop chunks as often as they add them. Entries are
// never cut, so the other containers keep the short text (saving long texts is slow in sanitizer builds).
constexpr std::size_t LongTextUnits = 270000;
constexpr std::size_t ShortTextUnits = 1000;

std::string ContainerDocument(const Container& container, int index)
{
    return std::string(R"({"key": ")") + container.key + R"(", "uniqueDataIdentifier": ")" +
           std::to_string(10 + index) + R"(", "savingMode": "ManualOnly", "enableSaveBatching": )" +
           (container.batching ? "true" : "false") + R"(, "saveBatchingDuration": 0.005, "serializeOnThread": )" +
           (container.binary ? "true" : "false") + R"(, "dataContainerDefinitionHistory": [{"providerTypeName": )"
           R"("Mirvalen.Data.KeepboxDataProvider", "formatterTypeName": ")" +
           std::string(container.chunked ? StringFormatter : EntryFormatter) + R"(", "serializationFormat": ")" +
           (container.binary ? "Binary" : "Json") + R"(", "enableProfileSupport": true}]})";
}

// The container's generation, or what is wrong with it.
std::string ReadContainer(DataService& data, const Container& container, int& generation)
{
    generation = 0;
    const std::string& key = container.key;
    if (!data.IsContainerInitialized(key)) return "did not load";
    if (!data.IsDataFormatCorrect(key)) return "has a data format error";
    // A configuration read otherwise than meant would leave a kind or format untested without failing anything.
    const std::shared_ptr<IDataProvider> provider = data.GetDataProvider(key);
    const bool binary = provider && provider->GetSerializationFormat() == SerializationFormat::Binary;
    const bool chunked =
        provider && std::dynamic_pointer_cast<IStringContainerFormatter>(provider->FormatterObject()) != nullptr;
    if (!provider || binary != container.binary || chunked != container.chunked) return "is not stored as configured";
    const auto stored = data.PropertyRegistry().GetProperties(key);
    const std::vector<std::string> keys{CountKey(key), LabelKey(key), LongTextKey(key), ListKey(key)};
    const auto present = std::count_if(keys.begin(), keys.end(), [&](const auto& k) { return stored.Contains(k); });
    if (present == 0) return "";
    if (present != static_cast<long>(keys.size())) return "holds only some of its properties";

    // Asked from their own container: a key asked for without one means the default container, which would move a
    // record stored without its container keys (Json) there.
    auto count = data.GetProperty<int>(keys[0], ContainerKey{key});
    auto label = data.GetProperty<std::string>(keys[1], ContainerKey{key});
    auto longText = data.GetProperty<std::string>(keys[2], ContainerKey{key});
    auto list = data.GetProperty<std::vector<int>>(keys[3], ContainerKey{key});
    if (!count || !label || !longText || !list) return "holds a property of another type";
    generation = count->Value();
    std::string torn;
    if (label->Value() != Label(generation)) torn += " label '" + label->Value() + "'";
    if (longText->Value() != LongText(generation, container)) {
        torn += " a long text of " + std::to_string(longText->Value().size()) + " bytes";
    }
    if (list->Value() != List(generation)) torn += " another list";
    return torn.empty() ? "" : "holds count " + std::to_string(generation) + " with" + torn;
}

} // namespace

const std::vector<Container>& Containers()
{
    static const std::vector<Container> containers{
        {"Chunks", true, true, false},
        {"ChunksJson", true, false, true},
        {"Entries", false, true, true},
        {"EntriesJson", false, false, false},
    };
    return containers;
}

std::string ConfigurationDocument()
{
    std::string containers;
    for (std::size_t i = 0; i < Containers().size(); ++i) {
        if (i > 0) containers += ", ";
        containers += ContainerDocument(Containers()[i], static_cast<int>(i));
    }
    const std::string first = Containers().front().key;
    return R"({"data": {"defaultDataContainerKey": ")" + first + R"(", "defaultLocalDataContainerKey": ")" + first +
           R"(", "dataContainers": [)" + containers + "]}}";
}

void RegisterTypes(Reflection::TypeRegistry& registry)
{
    RegisterServiceTypes(registry);
    Vantle::RegisterHostTypes(registry);
    RegisterDataTypes(registry);
    RegisterSmartPropertyType<std::vector<int>>(registry);
}

std::string CountKey(std::string_view container) { return std::string(container) + ".count"; }
std::string LabelKey(std::string_view container) { return std::string(container) + ".label"; }
std::string LongTextKey(std::string_view container) { return std::string(container) + ".longText"; }
std::string ListKey(std::string_view container) { return std::string(container) + ".list"; }

std::string Label(int generation) { return "generation " + std::to_string(generation); }

std::string LongText(int generation, const Container& container)
{
    const std::string tile = std::to_string(generation) + std::string(TileTail);
    const std::size_t tileUnits = tile.size() - TileTail.size() + TileTailUnits;
    const std::size_t units = container.chunked && generation % 4 == 0 ? LongTextUnits : ShortTextUnits;
    std::string text;
    text.reserve(units / tileUnits * tile.size() + tile.size());
    for (std::size_t written = 0; written < units; written += tileUnits) text += tile;
    return text;
}

std::vector<int> List(int generation) { return {generation, generation + 1, -generation}; }

LoadedState ReadContainers(DataService& data)
{
    LoadedState state;
    for (const auto& container : Containers()) {
        const std::string problem = ReadContainer(data, container, state.generations[container.key]);
        if (!problem.empty()) state.problems += "'" + container.key + "' " + problem + "; ";
    }
    return state;
}

} // namespace Mirvalen::Data::CrashScenario
