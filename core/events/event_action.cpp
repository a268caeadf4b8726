/*
 * Turns the class name, method name and parameter type stored in an action into a bound command,
 * and calls it. Initialize resolves the class and hands it to Bind, which picks a command and
 * keeps its argument beside it for Call. Stored parameters are copied while binding, so a later
 * change to them needs another Initialize.
 */
#include "core/events/event_action.h"

#include <exception>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Events {
namespace {

const Reflection::TypeInfo* ResolveClass(const std::string& classType)
{
    try {
        return Utility::ReflectionUtility::GetTypeIncludingFormerNames(classType);
    } catch (const std::exception&) {
        // A malformed name from content names no class, like an unknown one.
        return nullptr;
    }
}

} // namespace

// One name can yield several commands that differ in their argument; they keep the order of the
// attribute's list. The pointers refer into that list, and a null type gives an empty result.
std::vector<const EventMethod*> FindEventMethods(const Reflection::TypeInfo* type, std::string_view name)
{
    std::vector<const EventMethod*> found;
    const auto* commands = type ? type->Attributes().Get<EventMethodAttribute>() : nullptr;
    if (!commands) return found;
    for (const EventMethod& method : commands->methods) {
        if (method.name == name) found.push_back(&method);
    }
    return found;
}

namespace Internal {

void ReportMissingParameterComponent(std::string_view method)
{
    Log::ErrorFormat("Event definition error. The parameter component of '{0}' is gone.", std::string(method));
}

const Reflection::TypeInfo* FindValueActionType(const std::string& classType)
{
    const Reflection::TypeInfo* type = Utility::ReflectionUtility::GetType(classType);
    if (!type) Log::Warning("Undefined action");
    return type;
}

} // namespace Internal

// The binding is cleared first, so an action that no longer resolves ends up unbound instead of
// keeping its previous command.
void EventActionBase::Initialize()
{
    *run = {};
    if (const Reflection::TypeInfo* type = ResolveClass(classType)) Bind(type);
}

void EventActionBase::Bind(const Reflection::TypeInfo* type)
{
    const std::vector<const EventMethod*> candidates = FindEventMethods(type, classMethod);
    const auto first = [&](auto fits) -> const EventMethod* {
        for (const EventMethod* method : candidates) {
            if (fits(*method)) return method;
        }
        return nullptr;
    };
    // Types must match exactly, with no conversion: an Int action storing 3 skips a float command
    // of the same name and binds one whose valueType is int, keeping std::any(3).
    const auto value = [&](const std::type_info& wanted, std::any stored) {
        run->method = first([&](const EventMethod& m) {
            return m.argument == EventMethod::Argument::Value && m.valueType == wanted;
        });
        if (run->method) run->invokeParameters = std::move(stored);
    };

    switch (parameterType) {
    case ParameterType::Component: {
        EventParameterComponent* component = parameters.parametersComponent.Get();
        if (!component) {
            Log::Error("Event definition error. Event cannot be initialized");
            return;
        }
        // Null when the component's class is not registered; the check of own below then rejects
        // every candidate, even one whose componentType is null too.
        const Reflection::TypeInfo* own = type->Registry()->Find(typeid(*component));
        run->method = first([&](const EventMethod& m) {
            return m.argument == EventMethod::Argument::Component && own && m.componentType == own;
        });
        if (run->method) run->invokeParameters = std::any(parameters.parametersComponent);
        return;
    }
    case ParameterType::String: return value(typeid(std::string), parameters.stringParameter);
    case ParameterType::Float: return value(typeid(float), parameters.floatParameter);
    case ParameterType::Int: return value(typeid(int), parameters.intParameter);
    case ParameterType::Bool: return value(typeid(bool), parameters.boolParameter);
    // No event value reaches this path, so EventDefined binds a command without arguments, just as
    // Void does.
    case ParameterType::EventDefined:
    case ParameterType::Void:
        run->method = first([](const EventMethod& m) { return m.argument == EventMethod::Argument::None; });
        return;
    }
}

void EventActionBase::Call() const
{
    if (!run->method) return;
    run->method->invoke(run->invokeParameters ? *run->invokeParameters : std::any());
}

} // namespace Mirvalen::Events
