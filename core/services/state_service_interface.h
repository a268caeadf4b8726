// IStateService: the state machine as Core drives it — started after every service, shut down before they stop,
// and the second stop of a back request.
//
//   // given: std::shared_ptr<States::IStateService> states;
//   if (auto states = Core::States()) states->StartUp();      // makes "Core" active, enters the initial state
//   states->ShutDown([] { /* every state has left */ });
//   states->ProcessBackRequest();
#pragma once

#include <functional>

#include "core/services/core_service.h"

namespace Mirvalen::States {

class IStateService : public virtual ICoreService {
public:
    // Main thread, once per successful framework start, before InitializationSucceeded.
    virtual void StartUp() = 0;
    // Calls `callback` once, when the states are down (possibly in a later frame).
    virtual void ShutDown(std::function<void()> callback) = 0;
    virtual void ProcessBackRequest() = 0;
};

} // namespace Mirvalen::States
