// The "usercentrics" configuration node: how the consent platform's layers are shown. Only the layout and the two
// switches reach the device side from here; the ids and the logger level are the platform's own business.
//
//   auto node = Core::Config()->GetConfigNode<Consent::UsercentricsConfigNode>(Consent::UsercentricsConfigNode::ConfigKey);
//   Use(node->shouldPauseVantle);
#pragma once

#include <cstdint>
#include <string>

#include "core/config/config_node.h"

namespace Mirvalen::Consent {

enum class UsercentricsPopupLayout : std::int32_t { Default = 0, Sheet = 1, BottomPopup = 2, CenterPopup = 3, Fullscreen = 4 };
enum class UsercentricsLoggerLevel : std::int32_t { None = 0, Error = 1, Warning = 2, Debug = 3 };

class UsercentricsConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "usercentrics";
    static constexpr const char* DefaultAssetName = "Usercentrics Config Node";

    std::string settingsId;
    std::string ruleSetId;
    // Passed to the first layer.
    UsercentricsPopupLayout popupLayout = UsercentricsPopupLayout::Default;
    // Passed to both layers.
    bool shouldPauseVantle = true;
    UsercentricsLoggerLevel loggerLevel = UsercentricsLoggerLevel::None;
    // Passed to the first layer.
    bool forcePopupDisplay = false;

    std::string Key() const override { return ConfigKey; }
};

} // namespace Mirvalen::Consent
