// InputConfig: the "inputConfig" node — whether the input service creates the engine's event-system object.
//
//   auto node = Core::Config()->GetConfigNode<Input::InputConfig>(Input::InputConfig::ConfigKey);
//   if (node->createEventSystem) { /* the "Event System" object is made at start */ }
//   {"inputConfig": {"createEventSystem": false}}
#pragma once

#include <string>
#include <string_view>

#include "core/config/config_node.h"

namespace Mirvalen::Input {

class InputConfig : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "inputConfig";
    static constexpr const char* DefaultNodeFileName = "Input Config Node";

    bool createEventSystem = true;

    std::string Key() const override { return std::string(ConfigKey); }
};

} // namespace Mirvalen::Input
