// StoredSettingsSaver: saves the process-wide stored settings when the application pauses and when it quits, the two
// moments after which a phone may end the process without warning.
//
//   auto& keeper = Platform::GameObject::Create("StoredSettingsSaver");
//   Platform::DontDestroyOnLoad(keeper);
//   keeper.AddComponent<Platform::StoredSettingsSaver>();
#pragma once

#include "platform/engine/component.h"

namespace Platform {

class StoredSettingsSaver : public Component {
public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

} // namespace Platform
