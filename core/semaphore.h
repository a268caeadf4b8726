// Semaphore: a counting lock with events when it becomes locked and unlocked — the framework's way of saying "hold
// off until everyone who asked for a pause has released it".
//
//   // given: void PauseInput();
//   Mirvalen::Semaphore modal;
//   modal.Locked().Add([] { PauseInput(); });
//   modal.Raise();  /* ... */  modal.Release();  // Unlocked fires when the count is back at 0
//
// Main thread only: a plain counter; the events fire on the calling thread, after the count has changed.
#pragma once

#include <cstdint>

#include "platform/event.h"

namespace Mirvalen {

class Semaphore {
public:
    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one to the count; raises Locked when the count was 0.
    void Raise();
    // Takes one from the count; raises Unlocked when it reaches 0. A release at 0 is an error (reported through
    // Exceptions::Throw) and leaves the count at 0.
    void Release();

    std::int32_t Value() const { return value; }
    bool IsLocked() const { return value != 0; }
    bool IsUnlocked() const { return value == 0; }

    Platform::Event<>& Locked() { return locked; }
    Platform::Event<>& Unlocked() { return unlocked; }

private:
    std::int32_t value = 0;
    Platform::Event<> locked;
    Platform::Event<> unlocked;
};

} // namespace Mirvalen
