// ConfigReader: the state machine's lookups over the "states" node — a state or substate record by key, the key
// configured for a state class, and the launch state of a scene path. Failed lookups log their error and answer
// none (or ""); with duplicate keys the first entry wins.
//
//   // given: std::shared_ptr<const StatesConfigNode> node;
//   ConfigReader reader(node);
//   std::optional<StateData> menu = reader.GetStateData("menu");    // empty, and an error, when not configured
//   std::string key = reader.GetStateKeyForType(type, /*isSubstate=*/true);
//
// The reader keeps the node alive; records it returns live as long as the reader. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/reflection/type_info.h"
#include "presentation/states/states_config_node.h"

namespace Mirvalen::States {

class ConfigReader {
public:
    explicit ConfigReader(std::shared_ptr<const StatesConfigNode> node);

    const StatesConfigNode& ConfigNode() const { return *node; }

    // An internal state's key gives a fresh default record (no scenes) and logs nothing.
    std::optional<StateData> GetStateData(std::string_view key) const;
    const SubStateData* GetSubstateData(std::string_view key) const;
    // Whether a substate of that key is configured, without logging.
    bool HasSubstate(std::string_view key) const;
    // The identifier (or substate key) of the first entry whose type names `type`; "" and an error otherwise.
    std::string GetStateKeyForType(const Reflection::TypeInfo* type, bool isSubstate) const;
    std::string GetStateKeyForLaunchScene(std::string_view scenePath) const;

    static bool IsInternalStateKey(std::string_view key);

private:
    std::shared_ptr<const StatesConfigNode> node;
};

} // namespace Mirvalen::States
