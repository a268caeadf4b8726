// CrashScenario: what the killed-child crash test and its child program share — the data configuration of four
// containers (both container kinds, each in both text formats), the property keys, the values every property holds
// in one generation.
//
//   // given: std::shared_ptr<DataService> data;
//   CrashScenario::RegisterTypes(Reflection::TypeRegistry::Current());
//   CrashScenario::LoadedState state = CrashScenario::ReadContainers(*data);  // after the framework's start
//
// Each generation g gives every property of a container a value derived from g alone, so a loaded container shows
// whether it holds one whole generation. The long text of a chunked container spans several chunks in every fourth
// generation only, so those containers grow and shrink by whole chunks from one save to the next. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/type_registry.h"

namespace Mirvalen::Data {
class DataService;
}

namespace Mirvalen::Data::CrashScenario {

struct Container {
    std::string key;
    bool chunked;  // one text cut into chunks, else one entry per property
    bool binary;   // Binary text, else Json
    bool batching; // non-immediate saves wait for the container's batch
};

const std::vector<Container>& Containers();

// The "data" node of the configuration document.
std::string ConfigurationDocument();

// The framework's service and host types, the data types and the list type the containers hold.
void RegisterTypes(Reflection::TypeRegistry& registry);

// The keys of a container's properties.
std::string CountKey(std::string_view container);
std::string LabelKey(std::string_view container);
std::string LongTextKey(std::string_view container);
std::string ListKey(std::string_view container);

// The values of generation `generation`.
std::string Label(int generation);
std::string LongText(int generation, const Container& container);
std::vector<int> List(int generation);

// What a started data service holds: each container's generation (0 when it holds none of the properties), and
// what is wrong, empty when nothing is (a container that did not load or has a format error, a property missing
// from its container or of another type, values of different generations in one container).
struct LoadedState {
    std::map<std::string, int> generations;
    std::string problems;
};
LoadedState ReadContainers(DataService& data);

} // namespace Mirvalen::Data::CrashScenario
