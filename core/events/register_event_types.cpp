/*
 * Puts into the type registry what content needs to describe an event and what its actions can
 * call. Registration goes from parts to wholes: the enums and the parameter component come before
 * the action records that use them, those before Event, and Event before EventOnStart, which holds
 * one as a field. The commands of two core classes come last.
 */
#include "core/events/register_event_types.h"

#include "core/content/content_types.h"
#include "core/events/event.h"
#include "core/events/event_method.h"
#include "core/events/event_on_start.h"
#include "core/events/event_parameter_component.h"
#include "core/logging/log_events.h"
#include "core/services/core.h"

namespace Mirvalen::Events {

namespace {
constexpr const char* Module = "Core";
}

void RegisterEventTypes(Reflection::TypeRegistry& registry)
{
    // These strings are what content writes, as in "parameterType": "Component", so renaming one
    // breaks the content that uses it.
    registry.Enum<ParameterType>("Mirvalen.Events.ParameterType", Module)
        .Member("EventDefined", ParameterType::EventDefined)
        .Member("Void", ParameterType::Void)
        .Member("Component", ParameterType::Component)
        .Member("String", ParameterType::String)
        .Member("Float", ParameterType::Float)
        .Member("Int", ParameterType::Int)
        .Member("Bool", ParameterType::Bool);
    registry.Enum<ActionType>("Mirvalen.Events.ActionType", Module)
        .Member("Static", ActionType::Static)
        .Member("Instance", ActionType::Instance);

    Content::RegisterComponent<EventParameterComponent>(registry, "Mirvalen.Events.EventParameterComponent", Module)
        .NonPublicField<&EventParameterComponent::eventHost>("eventHost");
    // Lets a field refer to a parameter component; parametersComponent, registered next, is such a
    // field.
    Content::RegisterObjectReference<EventParameterComponent>(registry);

    // Records before the records that hold them.
    registry.Class<EventActionParameters>("Mirvalen.Events.EventActionParameters", Module)
        .Field<&EventActionParameters::parametersComponent>("parametersComponent")
        .Field<&EventActionParameters::stringParameter>("stringParameter")
        .Field<&EventActionParameters::floatParameter>("floatParameter")
        .Field<&EventActionParameters::intParameter>("intParameter")
        .Field<&EventActionParameters::boolParameter>("boolParameter");
    // Abstract, so it serves only as a base: EventAction adds no fields of its own and takes all
    // six from here.
    registry.Class<EventActionBase>("Mirvalen.Events.EventActionBase", Module)
        .Abstract()
        .Field<&EventActionBase::actionType>("actionType")
        .Field<&EventActionBase::classType>("classType")
        .Field<&EventActionBase::classMethod>("classMethod")
        .Field<&EventActionBase::parameterType>("parameterType")
        .Field<&EventActionBase::actionComponent>("actionComponent")
        .Field<&EventActionBase::parameters>("parameters");
    registry.Class<EventAction>("Mirvalen.Events.EventAction", Module).Base<EventActionBase>();
    registry.Class<Event>("Mirvalen.Events.Event", Module).Field<&Event::actions>("actions");

    Content::RegisterComponent<EventOnStart>(registry, "Mirvalen.Events.EventOnStart", Module)
        .Field<&EventOnStart::onStart>("onStart");

    // The core's commands; the modules above offer theirs beside the services they drive.
    RegisterEventMethods<Core>(registry, Core::FacadeTypeName, Module).Method<&Core::RequestBack>("RequestBack");
    // The builder is a temporary, so it is destroyed at the end of this statement, and its
    // destructor attaches the three commands to the class.
    RegisterEventMethods<FilteredLogger::LogEvents>(registry, "Mirvalen.FilteredLogger.LogEvents", Module)
        .Method<&FilteredLogger::LogEvents::Info>("Info")
        .Method<&FilteredLogger::LogEvents::Warning>("Warning")
        .Method<&FilteredLogger::LogEvents::Error>("Error");
}

} // namespace Mirvalen::Events
