// DiagnosticsConfig: the "diagnostics" node. The error policy binds to the raw subtree itself; this node is the typed
// view for readers that want the value.
//
//   auto diagnostics = config->GetConfigNode<DiagnosticsConfig>(DiagnosticsConfig::ConfigKey);
//   if (diagnostics->throwExceptions) ...;
//   // a patch {"diagnostics": {"throwExceptions": "false"}} rewrites the field and raises UpdatedExternally
#pragma once

#include <string>
#include <string_view>

#include "core/config/config_node.h"

namespace Mirvalen {

class DiagnosticsConfig : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "diagnostics";

    bool throwExceptions = true;

    std::string Key() const override { return std::string(ConfigKey); }
};

} // namespace Mirvalen
