/*
 * Ties a component to its game object and to the current engine. Name, tag and transform are read
 * through the object, while enabling and routines are handed to the engine. Calls through the
 * object need it to be set, which construction alone doesn't do.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/internal/guard.h"
#include "platform/engine/internal/routine_scheduler.h"

namespace Platform {

Object* ObjectRemap::Find(const Object* original) const
{
    for (const auto& [from, to] : pairs) {
        if (from == original) return to;
    }
    // Tells the caller that the object lies outside the copied tree, so its ref is left as it is.
    return nullptr;
}

// Members not listed here, such as the object pointer and the awakened and started flags, take
// their defaults, so a copy begins unattached with its lifecycle still to run.
Component::Component(const Component& other) : Object(other), overrides(other.overrides), enabled(other.enabled) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

const std::string& Component::Name() const { return gameObject->Name(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject->CompareTag(tag); }

// The flag alone isn't enough: it can be true while the object is inactive and no enable has been
// delivered.
bool Component::IsActiveAndEnabled() const { return enabled && enableDelivered; }

bool Component::RoutinesMayRun() const
{
    return !destroyRequested && !gameObject->destroyRequested && gameObject->ActiveInHierarchy() &&
           !gameObject->IsInTemplate();
}

void Component::SetEnabled(bool value)
{
    if (enabled == value) return;
    // Set before the engine is told, so code run by the calls below sees the new value, and
    // setting the same value again returns at once.
    enabled = value;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    if (value) {
        engine->EnableComponent(*this);
    } else {
        engine->DisableComponent(*this, false);
    }
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!RoutinesMayRun()) {
        EngineLog::Error("Routine couldn't be started because the game object '" + Name() + "' is inactive or destroyed.");
        return {};
    }
    return Engine::Current().routines->Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle)
{
    // With no current engine there is nothing to stop, so the call does nothing, unlike
    // StartRoutine, which needs an engine.
    if (Engine* engine = Engine::TryCurrent()) engine->routines->Stop(handle);
}

void Component::StopAllRoutines()
{
    if (Engine* engine = Engine::TryCurrent()) engine->routines->StopAll(*this);
}

} // namespace Platform
