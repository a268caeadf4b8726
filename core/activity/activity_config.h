// ActivityConfig: the "activityConfig" node — the identifier of the state the state machine enters while the
// activity service is entered.
//
//   auto node = Core::Config()->GetConfigNode<ActivityConfig>(ActivityConfig::ConfigKey);
//   Use(node->activityStateKey);   // "activity" unless the document says otherwise
//   {"activityConfig": {"activityStateKey": "busy"}}
#pragma once

#include <string>
#include <string_view>

#include "core/config/config_node.h"

namespace Mirvalen {

class ActivityConfig : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "activityConfig";
    static constexpr const char* DefaultNodeFileName = "Activity Config Node";

    std::string activityStateKey = "activity";

    std::string Key() const override { return std::string(ConfigKey); }
};

} // namespace Mirvalen
