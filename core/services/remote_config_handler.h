// IRemoteConfigHandler: the object the start-up creates from "servicesFacade/remoteConfigHandlerTypeName" to bring
// remote configuration patches in, and that it may wait for before the services start.
//
//   auto handler = ReflectionUtility::CreateInstance<IRemoteConfigHandler>(settings.remoteConfigHandlerTypeName);
//   if (handler->IsAwaitable() && settings.waitForRemoteConfig) handler->Initialize([] { StartServices(); });
//   handler->Deinitialize([] { /* subscriptions dropped */ });
//
// Main thread. Both callbacks may be empty; a given one is called exactly once, when the handler has finished.
#pragma once

#include <functional>

namespace Mirvalen {

class IRemoteConfigHandler {
public:
    virtual ~IRemoteConfigHandler() = default;
    // Whether the start-up may wait for Initialize's callback.
    virtual bool IsAwaitable() const = 0;
    virtual void Initialize(std::function<void()> configDownloadedCallback) = 0;
    virtual void Deinitialize(std::function<void()> callback) = 0;
};

} // namespace Mirvalen
