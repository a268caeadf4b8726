// Component: the base of every behaviour attached to a GameObject. Derive from it and override the callbacks you
// need; the Engine calls them in the order written down in engine.h.
//
//   // given: float angle;
//   class Spinner : public Platform::Component {
//       void Update() override { GetTransform().SetLocalEulerAngles({0, angle += 90 * Platform::Time::DeltaTime(), 0}); }
//   };
//
// A component is enabled or disabled on its own (SetEnabled), separately from its object's active flag; it receives
// OnEnable, Start and the update calls only while both are on. A component type is clonable (Instantiate copies it)
// when it is copy-constructible; the copy takes the fields, never the engine's bookkeeping. Keep what the component
// builds while it runs in a RuntimeState member (runtime_state.h), which a copy does not take, rather than writing a
// copy constructor. Refs into the copied tree are retargeted after the copy from the component's registered fields
// (see SetCloneRemapper in instantiate.h), so no component remaps by hand. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fwd.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace Platform {

// Maps the objects of a template to their clones while Instantiate runs; see SetCloneRemapper.
class ObjectRemap {
public:
    // Points `ref` at the clone of its target when the target was part of the cloned tree; leaves it otherwise.
    template <typename T>
    void operator()(Ref<T>& ref) const
    {
        if (T* original = ref.Get()) {
            if (Object* clone = Find(original)) ref = Ref<T>(dynamic_cast<T*>(clone));
        }
    }
    Object* Find(const Object* original) const;

private:
    friend class Engine;
    std::vector<std::pair<const Object*, Object*>> pairs;
};

enum class ContactPhase { Enter, Stay, Exit };

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // The behaviour's own switch. Turning it off sends OnDisable; running routines go on (as in the engine).
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, and the object active in its hierarchy and in a loaded scene.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    bool CompareTag(std::string_view tag) const;

    // Starts `routine` on this component and runs it to its first wait at once. Fails (empty handle, error logged)
    // while the object is inactive. The routine stops when this component is destroyed, when its object is
    // deactivated, or on StopRoutine / StopAllRoutines.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    Component() = default;
    Component(const Component& other);

    // Lifecycle, in the order engine.h lists. Exceptions escaping them are logged by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, sent by the physics facility after each fixed step (also to disabled components, as the engine does).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Application state, from Engine::SetPaused / SetFocus / Quit, to active and enabled components.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Internal::RoutineScheduler;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Which of the engine's per-frame and contact calls the component's type overrides, found when it is added (see
    // GameObject::OverriddenCalls); the loop leaves out the calls that would only run the empty defaults.
    enum Calls : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kContacts = 8, kAllCalls = 15 };

    GameObject* gameObject = nullptr;
    Cloner cloner = nullptr;
    std::uint8_t overrides = kAllCalls;
    bool enabled = true;
    bool awakened = false;
    bool started = false;
    bool enableDelivered = false;
    bool destroyRequested = false;
    // Callbacks of this component now on the stack; DestroyImmediate refuses to free it while non-zero.
    int busy = 0;

    // Routines run while the component exists, is not marked for destruction and its object is active; the
    // component's own enabled flag does not stop them.
    bool RoutinesMayRun() const;
};

} // namespace Platform

// Component's templates need the complete GameObject; every includer of this header gets both.
#include "platform/engine/game_object.h"
