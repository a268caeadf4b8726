// IRemoteConfigHandler: a pluggable source of remote configuration patches. The start-up creates one by the class
// name configured in "servicesFacade" at every framework start, after the configuration is loaded and before any
// service exists, and stops it after the last service has stopped. A handler applies what it fetched with
// ConfigTools::ApplyPatch(text, true).
//
//   // given: using ReflectionUtility = Utility::ReflectionUtility;
//   // given: std::shared_ptr<Initialization::ServicesFacadeConfigNode> facade; std::function<void()> startServices;
//   auto handler = ReflectionUtility::CreateInstance<IRemoteConfigHandler>(facade->remoteConfigHandlerTypeName);
//   if (handler->IsAwaitable() && facade->waitForRemoteConfig) handler->Initialize(startServices);
//   else { handler->Initialize(nullptr); startServices(); }
//
// Initialize's callback runs exactly once, on the main thread, when the handler has applied a patch or given up for
// any reason (it may run before Initialize returns). Deinitialize drops every subscription the handler made and then
// calls its callback once. Either callback may be empty.
#pragma once

#include <functional>

namespace Mirvalen::Initialization {

class IRemoteConfigHandler {
public:
    using Callback = std::function<void()>;

    virtual ~IRemoteConfigHandler() = default;
    // Whether the start-up may wait for the handler's Initialize callback.
    virtual bool IsAwaitable() const = 0;
    virtual void Initialize(Callback configDownloadedCallback) = 0;
    virtual void Deinitialize(Callback callback) = 0;
};

} // namespace Mirvalen::Initialization
