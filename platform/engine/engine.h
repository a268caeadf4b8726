// Engine: the runtime that owns every scene object and runs the frame loop. One engine is current at a time (the
// application makes one on the steady clock; each test makes its own on a manual clock, so every test starts clean).
//
//   Platform::SteadyClock clock;
//   Platform::Engine engine(clock);
//   while (!engine.IsQuitRequested()) engine.Tick();
//
// Lifecycle order — the one place it is written down (pinned by engine_lifecycle_test.cpp):
//
// Creation. A component of an active object in a loaded scene gets Awake and then, when enabled, OnEnable at once,
// inside AddComponent, Instantiate or the scene build that made it; whole trees (Instantiate, scene builds,
// SetActive(true)) are walked parent before child, each object's components in order, Awake and OnEnable of one
// component before the next component's. A component of an inactive object waits for its object's activation; one
// in a Template gets nothing.
//
// Tick(), one frame:
//   1. Time advances (see time.h); FrameCount increases.
//   2. FrameStarted hook (input is read here).
//   3. Start for every component that became enabled and active since the last start point and has not started.
//   4. Fixed steps, as many as the accumulated scaled time holds (none at time scale 0), each:
//      FixedUpdate on every component → PhysicsStep hook(fixedDelta), which also sends the contact callbacks →
//      routines waiting for WaitForFixedUpdate.
//   5. Start again, for components made or enabled during the fixed steps.
//   6. BeforeUpdate hook.
//   7. Update on every component.
//   8. Routines: NextFrame, the time waits, conditions, custom waits, awaited routines.
//   9. LateUpdate on every component.
//  10. AfterLateUpdate hook.
//  11. End of frame: routines waiting for WaitForEndOfFrame → scene loads and unloads → deferred destroys
//      (OnDisable, then OnDestroy, parent before child; then the objects are freed and their Refs read missing).
//  12. FrameEnded hook.
// Update-family calls (FixedUpdate, Update, LateUpdate) go to components that have started, are enabled, are on
// objects active in their hierarchy, and are not marked for destruction; a component whose type does not override a
// call is left out of it (the default does nothing), and so are contacts for a type without contact callbacks. Traversal goes over the persistent scene
// first, then the loaded scenes in load order, each scene's roots in order, pre-order through children, components
// in order.
//
// Changes during a traversal: each phase walks a list taken when the phase begins (the engine keeps that list between
// phases and frames and takes it again only after objects, components, activation or scenes changed, so a frame in
// which nothing comes or goes allocates nothing). Objects and components created
// during it are not called in that phase; they get Start at the next start point (so before their first Update,
// also when created inside Update — their first Update is the next frame's). Components disabled, deactivated or
// marked for destruction before their turn are skipped. Destroy only marks: the object lives on (findable, Refs
// valid) until step 11 of the frame, but gets no more update calls and its routines no more steps.
//
// Deactivation (SetActive(false), a disabled ancestor, a destroy) sends OnDisable parent before child and stops the
// routines of the components on the deactivated objects; SetEnabled(false) sends OnDisable but keeps routines.
//
// Errors. An exception escaping any callback, hook handler or routine step is caught, logged as an error naming the
// object and the component type, and the frame goes on; a routine that throws ends.
//
// Application state: SetPaused, SetFocus and Quit call OnApplicationPause / OnApplicationFocus / OnApplicationQuit at
// once on enabled components of active objects. Destroying the engine destroys every object (OnDisable, OnDestroy).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/hook_event.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

namespace Platform {

namespace Internal {
class RoutineScheduler;
struct TimeState;
} // namespace Internal

class Engine {
public:
    // Adds a component of a registered type to an object; normally `[](GameObject& o) -> Component& { return
    // o.AddComponent<T>(); }`, which RegisterComponentType<T> makes.
    using ComponentFactory = std::function<Component&(GameObject&)>;

    // Becomes the current engine; throws std::logic_error when another one is current.
    explicit Engine(Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame (the order above).
    void Tick();
    bool InFrame() const { return inFrame; }

    // Sent on change only.
    void SetPaused(bool paused);
    void SetFocus(bool focused);
    bool IsPaused() const { return paused; }
    bool HasFocus() const { return focused; }
    // Sends OnApplicationQuit (once) and asks the application's loop to stop after this frame.
    void Quit();
    bool IsQuitRequested() const { return quitRequested; }

    SceneManager& Scenes() { return *scenes; }

    // The frame-phase hooks, in the order they are raised in Tick (main thread). Handlers may create and destroy
    // objects like any callback.
    HookEvent<>& FrameStarted() { return frameStarted; }
    HookEvent<float>& PhysicsStep() { return physicsStep; }
    HookEvent<>& BeforeUpdate() { return beforeUpdate; }
    HookEvent<>& AfterLateUpdate() { return afterLateUpdate; }
    HookEvent<>& FrameEnded() { return frameEnded; }

    // Delivers a contact to every awakened component of `target` (enabled or not, as the engine does), guarded.
    // The physics facility calls these after a step; an inactive or destroyed target gets nothing.
    void SendTrigger(ContactPhase phase, GameObject& target, Collider& other);
    void SendCollision(ContactPhase phase, GameObject& target, const Collision& collision);

    // Component types by name, for content that names them; a later registration of a name replaces the earlier.
    void RegisterComponentType(std::string typeName, ComponentFactory factory);
    template <typename T>
    void RegisterComponentType(std::string typeName)
    {
        RegisterComponentType(std::move(typeName), [](GameObject& o) -> Component& { return o.AddComponent<T>(); });
    }

    // A routine owned by no component (the framework's host): stopped only by StopRoutine or the engine's end.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);

    // Every T on active objects (all objects with includeInactive) of the loaded scenes, in traversal order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Template;
    friend class SceneManager;
    friend class Time;
    friend class Layers;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);
    friend void DestroyImmediate(GameObject&);
    friend void DestroyImmediate(Component&);
    friend void DontDestroyOnLoad(GameObject&);
    friend GameObject& Instantiate(const GameObject&);
    friend GameObject& Instantiate(const GameObject&, Transform*, bool);
    friend GameObject& Instantiate(const GameObject&, Vector3, Quaternion, Transform*);

    struct Placement {
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        bool worldPositionStays = false;
    };

    // Objects and the hierarchy lists (engine_objects.cpp)
    GameObject& NewObject(std::string name, Internal::SceneRecord* scene, Transform* parent);
    Internal::SceneRecord* CreationScene() const;
    void Detach(GameObject& object);
    void SetSceneOfTree(GameObject& root, Internal::SceneRecord* scene);
    void Reparent(GameObject& object, Transform* newParent);
    void MoveToScene(GameObject& root, Internal::SceneRecord& scene);
    void MakePersistent(GameObject& root);
    int SiblingIndex(const GameObject& object) const;
    void MoveSibling(GameObject& object, int index);

    // Copies (instantiate.cpp)
    GameObject& Clone(const GameObject& original, Transform* parent, const Placement& placement);
    GameObject& CloneTree(const GameObject& original, Transform* parent, Internal::SceneRecord* scene,
                          ObjectRemap& remap, std::vector<Ref<Component>>& added);

    // Lifecycle (engine_lifecycle.cpp)
    template <typename Call>
    void Invoke(Component& component, const char* what, Call&& call);
    static std::vector<Ref<GameObject>> TreeOf(const GameObject& root, bool includeInactive);
    static std::vector<Ref<Component>> ComponentsOf(const GameObject& object);
    void ComponentAdded(Component& component);
    void Wake(Component& component);
    void ActivationChanged(GameObject& object, bool active);
    void ActivateTree(GameObject& root);
    void DeactivateTree(GameObject& root);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component, bool stopRoutines);
    void RunPendingStarts();
    void Traverse(const char* what, void (Component::*callback)(), std::uint8_t call);
    std::vector<Ref<Component>> CollectComponents(bool includeInactive) const;
    void AppendComponents(std::vector<Ref<Component>>& out, bool includeInactive) const;
    // Every change that can alter what a traversal visits, or in what order, calls this.
    void HierarchyChanged() { ++hierarchyVersion; }
    // The components of active objects that override `call` (FixedUpdate, Update or LateUpdate), in traversal
    // order, current as of the last hierarchy change.
    const std::vector<Ref<Component>>& TraversalList(std::uint8_t call);
    void SendApplicationState(const char* what, const std::function<void(Component&)>& call);
    void SendContact(GameObject& target, const char* what, const std::function<void(Component&)>& call);

    // Destruction (engine_objects.cpp)
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& root);
    void DestroyNow(Component& component);
    void ProcessDestroys();
    static bool IsBusy(const GameObject& root);
    static bool IsBusy(const Component& component);
    void DestroyAll();

    Clock& clock;
    std::unique_ptr<Internal::TimeState> time;
    std::unique_ptr<Internal::RoutineScheduler> routines;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects;
    std::unique_ptr<SceneManager> scenes;
    std::vector<std::string> layerNames;
    std::unordered_map<std::string, ComponentFactory> componentTypes;
    std::vector<Ref<Component>> pendingStarts;
    std::vector<Ref<Component>> fixedUpdates;
    std::vector<Ref<Component>> updates;
    std::vector<Ref<Component>> lateUpdates;
    std::uint64_t hierarchyVersion = 1;
    std::uint64_t traversalVersion = 0;
    std::vector<Ref<GameObject>> pendingObjectDestroys;
    std::vector<Ref<Component>> pendingComponentDestroys;
    Internal::SceneRecord* buildTarget = nullptr;
    bool inFrame = false;
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    bool tearingDown = false;
    int callbackDepth = 0;
    // Inside Instantiate's copying: components added then wake together afterwards.
    int wakeSuspended = 0;

    HookEvent<> frameStarted{"Engine.FrameStarted"};
    HookEvent<float> physicsStep{"Engine.PhysicsStep"};
    HookEvent<> beforeUpdate{"Engine.BeforeUpdate"};
    HookEvent<> afterLateUpdate{"Engine.AfterLateUpdate"};
    HookEvent<> frameEnded{"Engine.FrameEnded"};
};

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> found;
    for (const Ref<Component>& c : CollectComponents(includeInactive)) {
        if (auto* match = dynamic_cast<T*>(c.Get())) found.push_back(match);
    }
    return found;
}

// The same over the current engine.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false)
{
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace Platform
