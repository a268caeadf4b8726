/*
 * Keeps one engine current at a time and drives each frame through a fixed chain of start points,
 * fixed steps, updates, routines, scene work and deferred destroys. Tick only sequences the
 * phases: the time state decides how many fixed steps run, the routine scheduler resumes routines,
 * and Traverse and RunPendingStarts reach the components. Contacts and application state go
 * straight to components when their senders call, through the same guarded Invoke. The inFrame
 * flag spans the whole chain, so a callback cannot start a second frame inside the first.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include "platform/engine/internal/guard.h"
#include "platform/engine/internal/routine_scheduler.h"
#include "platform/engine/internal/time_state.h"
#include "platform/main_thread.h"

namespace Platform {
namespace {

Engine* current = nullptr;

const char* TriggerName(ContactPhase phase)
{
    // The name is only a label for the guard's log message. Without a default case, a value
    // outside the three phases falls through to the generic name below.
    switch (phase) {
    case ContactPhase::Enter: return "OnTriggerEnter";
    case ContactPhase::Stay: return "OnTriggerStay";
    case ContactPhase::Exit: return "OnTriggerExit";
    }
    return "OnTrigger";
}

const char* CollisionName(ContactPhase phase)
{
    switch (phase) {
    case ContactPhase::Enter: return "OnCollisionEnter";
    case ContactPhase::Stay: return "OnCollisionStay";
    case ContactPhase::Exit: return "OnCollisionExit";
    }
    return "OnCollision";
}

} // namespace

Engine::Engine(Clock& clock) : clock(clock)
{
    // Checked before anything is assigned: when this throws, the destructor does not run and the
    // engine already current keeps its pointer.
    if (current) throw std::logic_error("another Engine is current; destroy it before making a new one");
    current = this;
    SetMainThread();
    time = std::make_unique<Internal::TimeState>();
    time->startClock = time->lastClock = clock.Now();
    routines = std::make_unique<Internal::RoutineScheduler>();
    // Sized first so that the indexed assignments are in range. Index 3 and everything above 5
    // stay empty strings.
    layerNames.resize(Layers::Count);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine()
{
    // The order matters. Routines stop while the components they belong to still exist, and the
    // scheduler outlives DestroyAll because disabling a component calls into it. The current
    // pointer is cleared last, so OnDisable and OnDestroy callbacks can still use
    // Engine::Current().
    tearingDown = true;
    routines->StopEverything();
    DestroyAll();
    routines.reset();
    scenes.reset();
    current = nullptr;
}

Engine& Engine::Current()
{
    if (!current) throw std::logic_error("no Engine is running");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::Tick()
{
    PLATFORM_CHECK_MAIN_THREAD("Engine::Tick");
    // A nested frame could refill the very lists that an outer Traverse is walking by reference.
    if (inFrame) {
        EngineLog::Error("Engine::Tick was called from inside a frame; the nested call is ignored.");
        return;
    }
    inFrame = true;
    time->BeginFrame(clock.Now());
    frameStarted.Invoke();
    RunPendingStarts();
    while (time->TakeFixedStep()) {
        // Set for FixedUpdate and the physics hook alone; the routines resumed after the step
        // already run with it off.
        time->inFixedStep = true;
        Traverse("FixedUpdate", &Component::FixedUpdate, Component::kFixedUpdate);
        physicsStep.Invoke(time->fixedDeltaTime);
        time->inFixedStep = false;
        routines->Run(Internal::RoutinePass::FixedUpdate);
    }
    RunPendingStarts();
    beforeUpdate.Invoke();
    Traverse("Update", &Component::Update, Component::kUpdate);
    routines->Run(Internal::RoutinePass::Frame);
    Traverse("LateUpdate", &Component::LateUpdate, Component::kLateUpdate);
    afterLateUpdate.Invoke();
    routines->Run(Internal::RoutinePass::EndOfFrame);
    scenes->Process();
    // Comes after every update phase and the scene work, so whatever those marked goes in this
    // same frame. Objects marked by a FrameEnded handler wait for the next one.
    ProcessDestroys();
    frameEnded.Invoke();
    inFrame = false;
}

void Engine::SetPaused(bool value)
{
    if (paused == value) return;
    // Stored before sending, so a callback that reads IsPaused sees the new value and one that
    // sets the same value again returns at the check above.
    paused = value;
    SendApplicationState("OnApplicationPause", [value](Component& c) { c.OnApplicationPause(value); });
}

void Engine::SetFocus(bool value)
{
    if (focused == value) return;
    focused = value;
    SendApplicationState("OnApplicationFocus", [value](Component& c) { c.OnApplicationFocus(value); });
}

void Engine::Quit()
{
    if (quitRequested) return;
    quitRequested = true;
    SendApplicationState("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void Engine::SendTrigger(ContactPhase phase, GameObject& target, Collider& other)
{
    SendContact(target, TriggerName(phase), [&](Component& c) {
        switch (phase) {
        case ContactPhase::Enter: c.OnTriggerEnter(other); break;
        case ContactPhase::Stay: c.OnTriggerStay(other); break;
        case ContactPhase::Exit: c.OnTriggerExit(other); break;
        }
    });
}

void Engine::SendCollision(ContactPhase phase, GameObject& target, const Collision& collision)
{
    SendContact(target, CollisionName(phase), [&](Component& c) {
        switch (phase) {
        case ContactPhase::Enter: c.OnCollisionEnter(collision); break;
        case ContactPhase::Stay: c.OnCollisionStay(collision); break;
        case ContactPhase::Exit: c.OnCollisionExit(collision); break;
        }
    });
}

void Engine::SendContact(GameObject& target, const char* what, const std::function<void(Component&)>& call)
{
    if (target.destroyed || target.IsInTemplate() || !target.ActiveInHierarchy()) return;
    // Handlers may add or remove components: call a snapshot, held on the stack for the usual handful, so that a
    // contact allocates nothing.
    // Only components whose type has contact callbacks of its own are called (the others' would do nothing).
    const auto& all = target.components;
    if (std::none_of(all.begin() + 1, all.end(), [](const auto& c) { return c->overrides & Component::kContacts; })) {
        return;
    }
    constexpr std::size_t kInline = 8;
    // Worked example: 8 matching components stay inline. A ninth finds longList empty, copies the
    // 8 over and appends itself, so count is 9 and the span below covers longList instead.
    std::array<Ref<Component>, kInline> inlineList;
    std::vector<Ref<Component>> longList;
    std::size_t count = 0;
    for (std::size_t i = 1; i < target.components.size(); ++i) { // the Transform has no callbacks of its own
        Component* c = target.components[i].get();
        if (!(c->overrides & Component::kContacts)) continue;
        if (count < kInline) {
            inlineList[count] = c;
        } else {
            if (longList.empty()) longList.assign(inlineList.begin(), inlineList.end());
            longList.emplace_back(c);
        }
        ++count;
    }
    const std::span<const Ref<Component>> list = count > kInline
                                                      ? std::span<const Ref<Component>>(longList)
                                                      : std::span<const Ref<Component>>(inlineList.data(), count);
    for (const Ref<Component>& ref : list) {
        Component* c = ref.Get();
        // Checked again at each turn because an earlier handler may have destroyed this component.
        // The enabled flag is deliberately not part of the test.
        if (c && c->awakened && !c->destroyRequested) Invoke(*c, what, [&] { call(*c); });
    }
}

void Engine::RegisterComponentType(std::string typeName, ComponentFactory factory)
{
    componentTypes[std::move(typeName)] = std::move(factory);
}

RoutineHandle Engine::StartRoutine(Routine routine) { return routines->Start(std::move(routine), nullptr); }

void Engine::StopRoutine(const RoutineHandle& handle) { routines->Stop(handle); }

} // namespace Platform
