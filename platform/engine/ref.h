// Ref<T>: a weak handle to a GameObject or component that reads as missing once its object is destroyed, the way the
// engine's own references compare equal to null after a destroy. Hold every object you keep across calls this way.
//
//   Platform::Ref<Rovanta::BrakeLight> lights = gameObject.GetComponent<Rovanta::BrakeLight>();
//   if (lights) lights->TurnOnLights(true);   // false and nullptr from Get() after the lights are destroyed
//   lights->TurnOnLights(true);               // on a missing object: throws MissingReferenceError
//
// An object reads as missing from the moment it is freed, which is at the end of the frame in which Destroy was
// called (or at once with DestroyImmediate). Two handles are equal when they name the same object. Main thread only.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/engine/object.h"
#include "platform/main_thread.h"

namespace Platform {

// Thrown when a missing object is used through a Ref; the frame loop logs it like any other error.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <typename T>
class Ref {
public:
    // T may still be incomplete where a Ref is only declared (a member beside a forward declaration); it is checked
    // where a Ref is made from an object.
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : liveness(object ? static_cast<const Object*>(object)->liveness : nullptr), pointer(object)
    {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> holds engine objects only");
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : liveness(other.liveness), pointer(other.pointer)
    {
    }

    // The object, or nullptr once it is destroyed.
    T* Get() const
    {
        PLATFORM_CHECK_MAIN_THREAD("Ref::Get");
        return liveness && liveness->object ? pointer : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    void Reset() { *this = Ref(); }

    // Identity: both name the same object (destroyed or not), or both are empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.liveness == b.liveness; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    template <typename U>
    friend class Ref;

    T& Checked() const
    {
        T* object = Get();
        if (!object) throw MissingReferenceError("the object behind this reference has been destroyed or was never set");
        return *object;
    }

    std::shared_ptr<Internal::Liveness> liveness;
    T* pointer = nullptr;
};

} // namespace Platform
