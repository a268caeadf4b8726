// Event methods: the commands that content-bound events may call, registered with the type of the class that offers
// them. An action binds a command by the class's full (or former) name, the method's name and how the method gets
// its argument; nothing but these registered commands can be bound, whatever the content names.
//
//   // given: struct StateParam : EventParameterComponent {};
//   // given: struct StateCommands { static void SwitchState(StateParam& param); };
//   Events::RegisterEventMethods<StateCommands>(registry, "Mirvalen.States.StateCommands", "States")
//       .Method<&StateCommands::SwitchState>("SwitchState");
//
// A command's parameter decides what binds it: none (Void and EventDefined actions of a plain event), a string,
// float, int or bool (actions of that kind; no conversion: an Int action finds no float command), a parameter
// component (Component actions whose component is of exactly that class), or the value type of a valued event.
// Registration runs on the main thread at start-up, the parameter component's type before the command.
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/events/event_parameter_component.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Events {

// One registered command: what argument it takes, and how it is called with an argument list.
struct EventMethod {
    enum class Argument { None, Value, Component };

    std::string name;
    Argument argument = Argument::None;
    std::type_index valueType = typeid(void);                      // Value: the parameter's type
    const Reflection::TypeInfo* componentType = nullptr;           // Component: the parameter component's class
    // Component commands get a Platform::Ref<EventParameterComponent>, value commands the value, others nothing.
    void (*invoke)(const std::any& argument) = nullptr;
};

// On a class type: the commands it offers to event actions.
struct EventMethodAttribute {
    std::vector<EventMethod> methods;
};

namespace Internal {
// Reached when a component command's component went away after the action was initialized.
void ReportMissingParameterComponent(std::string_view method);

template <typename F> struct CommandTraits;
template <> struct CommandTraits<void (*)()> {
    using Parameter = void;
};
template <typename P> struct CommandTraits<void (*)(P)> {
    using Parameter = std::remove_cvref_t<P>;
};
} // namespace Internal

template <typename T>
class EventMethodBuilder {
public:
    EventMethodBuilder(Reflection::TypeRegistry& registry, Reflection::ClassBuilder<T> type)
        : registry(registry), type(std::move(type))
    {
    }

    template <auto F>
    EventMethodBuilder& Method(std::string name)
    {
        using Parameter = typename Internal::CommandTraits<decltype(F)>::Parameter;
        EventMethod method{std::move(name)};
        if constexpr (std::is_void_v<Parameter>) {
            method.invoke = [](const std::any&) { F(); };
        } else if constexpr (std::is_base_of_v<EventParameterComponent, Parameter>) {
            method.argument = EventMethod::Argument::Component;
            method.componentType = registry.TypeOf<Parameter>();
            if (!method.componentType) throw Reflection::RegistrationError("parameter of '" + method.name + "' not registered");
            method.invoke = [](const std::any& argument) {
                auto* component = std::any_cast<const Platform::Ref<EventParameterComponent>&>(argument).Get();
                if (!component) return Internal::ReportMissingParameterComponent(typeid(Parameter).name());
                // The action bound this command only for a component of exactly this class.
                F(static_cast<Parameter&>(*component));
            };
        } else {
            method.argument = EventMethod::Argument::Value;
            method.valueType = typeid(Parameter);
            method.invoke = [](const std::any& argument) { F(std::any_cast<const Parameter&>(argument)); };
        }
        methods.push_back(std::move(method));
        return *this;
    }

    ~EventMethodBuilder() { type.Attribute(EventMethodAttribute{std::move(methods)}); }
    EventMethodBuilder(const EventMethodBuilder&) = delete;
    EventMethodBuilder& operator=(const EventMethodBuilder&) = delete;

private:
    Reflection::TypeRegistry& registry;
    Reflection::ClassBuilder<T> type;
    std::vector<EventMethod> methods;
};

// Registers T (a class of static commands) and collects the commands declared on the builder; they are attached to
// the type when the builder goes.
template <typename T>
EventMethodBuilder<T> RegisterEventMethods(Reflection::TypeRegistry& registry, std::string fullName,
                                           std::string moduleName)
{
    return EventMethodBuilder<T>(registry, registry.Class<T>(std::move(fullName), std::move(moduleName)));
}

// Every command of `type` named `name`, in registration order.
std::vector<const EventMethod*> FindEventMethods(const Reflection::TypeInfo* type, std::string_view name);

} // namespace Mirvalen::Events
