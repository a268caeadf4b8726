// Object: the base of everything that lives in a scene (GameObject, Component). It carries the object's identity
// and the liveness anchor through which Ref<T> handles learn that the object is gone.
//
//   Platform::Ref<Platform::GameObject> held(&gameObject);
//   Platform::Destroy(gameObject);            // takes effect at the end of the frame
//   if (!held) { /* destroyed: reads as missing */ }
//
// Objects are created, owned and freed by the Engine; code outside holds them only through Ref<T>. All of it is
// main-thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace Platform {

class Object;

namespace Internal {
// Shared between an object and every handle to it; `object` becomes null when the object is freed.
struct Liveness {
    Object* object;
};
} // namespace Internal

class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; a clone gets its own.
    std::uint64_t InstanceId() const { return instanceId; }

protected:
    Object();
    // A copy is a new object: it takes nothing of the original's identity. Clonable components rely on this.
    Object(const Object&);

private:
    template <typename T>
    friend class Ref;
    friend class ObjectRemap;

    std::shared_ptr<Internal::Liveness> liveness;
    std::uint64_t instanceId;
};

} // namespace Platform
