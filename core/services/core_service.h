// The service contracts of the framework: ICoreService marks every service that Core creates and starts;
// CoreService and AsyncCoreService are the bases that give a service its start and stop protocol.
//
//   // given: using IInputService = Input::IInputService;
//   class InputService : public CoreService, public virtual IInputService {
//       void OnInitialize() override { /* subscribe */ }  void OnDeinitialize() override { /* unsubscribe */ }
//   };
//
// Main thread only. A synchronous service has started when Initialize() returns; an asynchronous one reports through
// InitializationSucceeded or InitializationFailed, in the same call or in a later frame.
#pragma once

#include <functional>

#include "platform/event.h"

namespace Mirvalen {

class ICoreServiceBase {
public:
    virtual ~ICoreServiceBase() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

// The marker of every framework service. Service interfaces derive from it virtually, so that an implementation
// that also derives from a base class below holds one service identity.
class ICoreService : public virtual ICoreServiceBase {};

// A service whose start and stop may finish later. Every event is raised on the main thread:
// WillInitialize before the start begins, InitializationSucceeded or InitializationFailed when it has finished
// (IsInitialized already tells the result), WillDeinitialize before a stop and Deinitialized when it has finished.
class IAsyncCoreService : public virtual ICoreService {
public:
    virtual Platform::Event<>& WillInitialize() = 0;
    virtual Platform::Event<>& InitializationSucceeded() = 0;
    virtual Platform::Event<>& InitializationFailed() = 0;
    virtual Platform::Event<>& WillDeinitialize() = 0;
    virtual Platform::Event<>& Deinitialized() = 0;
};

class CoreService : public virtual ICoreService {
public:
    bool IsInitialized() const final { return isInitialized; }
    // Refused with a warning when already started.
    void Initialize() final;
    // Refused with a warning when not started.
    void Deinitialize() final;

protected:
    // The service's own start and stop; the base keeps the flag.
    virtual void OnInitialize() = 0;
    virtual void OnDeinitialize() = 0;

private:
    bool isInitialized = false;
};

class AsyncCoreService : public virtual IAsyncCoreService {
public:
    bool IsInitialized() const final { return isInitialized; }
    void Initialize() final;
    // Not started: a warning, and Deinitialized is raised at once so that a waiting caller goes on.
    void Deinitialize() final;

    Platform::Event<>& WillInitialize() final { return willInitialize; }
    Platform::Event<>& InitializationSucceeded() final { return initializationSucceeded; }
    Platform::Event<>& InitializationFailed() final { return initializationFailed; }
    Platform::Event<>& WillDeinitialize() final { return willDeinitialize; }
    Platform::Event<>& Deinitialized() final { return deinitialized; }

protected:
    // The service's own start and stop: call `done` once, now or in a later frame, on the main thread.
    virtual void OnInitialize(std::function<void(bool result)> done) = 0;
    virtual void OnDeinitialize(std::function<void()> done) = 0;

    void OnInitializationFinished(bool result);
    void OnDeinitialized();

private:
    bool isInitialized = false;
    Platform::Event<> willInitialize;
    Platform::Event<> initializationSucceeded;
    Platform::Event<> initializationFailed;
    Platform::Event<> willDeinitialize;
    Platform::Event<> deinitialized;
};

} // namespace Mirvalen
