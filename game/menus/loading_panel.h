// LoadingPanel: marks the loading panel — the MenuPanel "LOADING_PANEL" on the same object — that covers the screen
// while a level loads. Its object survives scene loads (so it must be a root object: a canvas of its own), and every
// menu manager created afterwards lists it at index 4. The last one created is `instance`.
//
//   {"name": "Loading", "components": [{"type": "Platform.Canvas"}, {"type": "Rovanta.LoadingPanel"}]}
//   if (auto loading = Rovanta::LoadingPanel::instance) Use(loading->GetGameObject().Name());
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Rovanta {

class LoadingPanel final : public Platform::Component {
public:
    static Platform::Ref<LoadingPanel> instance;

protected:
    void Awake() override;
};

} // namespace Rovanta
