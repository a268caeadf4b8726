// WeakAnchor and Weak<T>: the weak reference for objects that are neither scene objects (those use Ref<T>) nor owned
// by a shared_ptr (those use weak_from_this). The object holds a WeakAnchor as a member; callbacks that may outlive
// it (a posted reply, a timer, a handler on someone else's event) capture a Weak<T> and do nothing once the object
// is gone.
//
//   // given: struct Worker { void Post(std::function<void()> task); };
//   class SaveController {
//   public:
//       void Save(Worker& worker) { worker.Post([self = anchor.Handle()] { if (auto* c = self.Get()) c->Finish(); }); }
//       void Finish();
//   private:
//       Platform::WeakAnchor<SaveController> anchor{this}; // last: handles read empty before the rest goes
//   };
//
// Handles may be copied and dropped on any thread; Get() answers on the owner's thread (the main thread for the
// system's objects), where the owner is also destroyed, so an object found alive stays alive while the call runs.
// Declare the anchor last among the members, or call Invalidate() first in the destructor, so that no handle finds a
// half-destroyed object. An anchor is neither copied nor moved with its owner: a copy of the owner makes its own.
#pragma once

#include <atomic>
#include <memory>

namespace Platform {

template <typename T>
class Weak {
public:
    Weak() = default;

    // The object, or nullptr once its anchor is gone (or for an empty handle).
    T* Get() const { return target ? target->load(std::memory_order_acquire) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    template <typename U>
    friend class WeakAnchor;
    explicit Weak(std::shared_ptr<std::atomic<T*>> target) : target(std::move(target)) {}

    std::shared_ptr<std::atomic<T*>> target;
};

template <typename T>
class WeakAnchor {
public:
    explicit WeakAnchor(T* owner) : target(std::make_shared<std::atomic<T*>>(owner)) {}
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;
    ~WeakAnchor() { Invalidate(); }

    Weak<T> Handle() const { return Weak<T>(target); }
    // Every handle reads empty from now on.
    void Invalidate() { target->store(nullptr, std::memory_order_release); }

private:
    std::shared_ptr<std::atomic<T*>> target;
};

} // namespace Platform
