// HideBasedOnQarnAvailable: scene objects shown only while the cross-promotion service has an embedded-square ad
// ready, so a frame around the square never stands empty. Checked every frame while this component's object is
// active; without the service (not configured, or the framework stopped) nothing is available.
//
//   {"type": "Rovanta.HideBasedOnQarnAvailable", "objectsToHide": ["Hud/Qarn/EmbeddedSquare"]}
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Rovanta {

class HideBasedOnQarnAvailable final : public Platform::Component {
public:
    // Each is active exactly when an embedded-square ad is available; missing entries are skipped.
    std::vector<Platform::Ref<Platform::GameObject>> objectsToHide;
    // The object of the embedded-square player these objects frame: scene data, not consulted.
    Platform::Ref<Platform::GameObject> embeddedAdPlayer;

protected:
    void Update() override;
};

} // namespace Rovanta
