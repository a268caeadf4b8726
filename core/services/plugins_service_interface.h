// IPluginsService: the type-keyed plug-ins service behind Core::Plugins(), as far as the framework uses it: whether
// it is ready, its ready event, and its remote parameters with their download event (the default remote-configuration
// handler reads its patch there). No plug-ins service ships with the system; a module that adds one implements these.
//
//   // given: void Read(const auto& config); Platform::EventToken token;
//   auto plugins = Core::Plugins();
//   if (plugins->IsInitialized()) Read(plugins->Config());
//   else token = plugins->Initialized().Add([&] { Read(plugins->Config()); });
//   std::string patch = plugins->Config().GetParameter("CORE_CONFIG_DIFF", "");
//
// Events fire on the main thread.
#pragma once

#include <string>
#include <string_view>

#include "core/services/core_service.h"
#include "platform/event.h"

namespace Mirvalen {

class IConfig {
public:
    virtual ~IConfig() = default;
    virtual std::string GetParameter(std::string_view key, std::string_view defaultValue) const = 0;
    // Fires after a new set of remote parameters was downloaded.
    virtual Platform::Event<>& NewConfigDownloaded() = 0;
};

// The device's touch switch: the activity service holds an activity while touches are disabled.
class ISystem {
public:
    virtual ~ISystem() = default;
    virtual Platform::Event<>& EnableAllTouches() = 0;
    virtual Platform::Event<>& DisableAllTouches() = 0;
};

class IPluginsService : public virtual ICoreService {
public:
    // Null when the plug-ins have no system part.
    virtual ISystem* System() { return nullptr; }
    // Fires once the service is ready.
    virtual Platform::Event<>& Initialized() = 0;
    virtual IConfig& Config() = 0;
};

} // namespace Mirvalen
