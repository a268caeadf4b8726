// Event actions: one bound call of a content-bound event. An action names a command by class and method (see
// event_method.h) and says where its argument comes from (ParameterType): nothing, the value the event passes, a
// parameter component, or a string, float, int or bool stored with the action.
//
//   {"classType": "Mirvalen.States.StateCommands", "classMethod": "SwitchState", "parameterType": "Component"}
//   // given: EventAction action;
//   action.Initialize();   // binds the command (an unknown class leaves the action inert)
//   action.Execute();      // calls it; an error it raises passes out
//
// Initialize resolves against the registered commands only. It logs "Event definition error. Event cannot be
// initialized" when a Component action has no component. The binding is run-time state: a copy of an action (a
// cloned component's) starts unbound and is initialized by its owner again. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "core/events/event_method.h"
#include "core/events/event_parameter_component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"

namespace Mirvalen::Events {

enum class ParameterType : std::int32_t {
    EventDefined = 0,  // the value passed when the event fires
    Void = 1,
    Component = 2,
    String = 3,
    Float = 4,
    Int = 5,
    Bool = 6,
};

// Stored with the action. Commands are static, so whatever it says the call has no target.
enum class ActionType : std::int32_t { Static = 0, Instance = 1 };

struct EventActionParameters {
    Platform::Ref<EventParameterComponent> parametersComponent;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    bool boolParameter = false;

    friend bool operator==(const EventActionParameters&, const EventActionParameters&) = default;
};

class EventActionBase {
public:
    ActionType actionType = ActionType::Instance;
    std::string classType;
    std::string classMethod;
    ParameterType parameterType = ParameterType::EventDefined;
    // The object an instance method would be called on; the framework's commands are static and do not read it.
    Platform::Ref<Platform::GameObject> actionComponent;
    EventActionParameters parameters;

    virtual ~EventActionBase() = default;

    virtual void Initialize();
    bool IsBound() const { return run->method != nullptr; }

    // The stored fields; the binding is not compared.
    friend bool operator==(const EventActionBase& a, const EventActionBase& b)
    {
        return a.actionType == b.actionType && a.classType == b.classType && a.classMethod == b.classMethod &&
               a.parameterType == b.parameterType && a.actionComponent == b.actionComponent &&
               a.parameters == b.parameters;
    }

protected:
    struct Binding {
        const EventMethod* method;
        std::optional<std::any> invokeParameters;
    };
    // Binds the command of `type` that fits `argument` (and, for Component, the component's class).
    void Bind(const Reflection::TypeInfo* type);
    void Call() const;

    Platform::RuntimeState<Binding> run;
};

class EventAction : public EventActionBase {
public:
    void Execute() const { Call(); }
};

// An action of an event that passes a T: EventDefined actions get the passed value.
template <typename T>
class ValueEventAction : public EventActionBase {
public:
    ValueEventAction() = default;
    // Takes the stored fields of `action`.
    explicit ValueEventAction(const EventAction& action) : EventActionBase(action) {}

    void Initialize() override;
    void Execute(const T& parameter);

private:
    void BindValue(const Reflection::TypeInfo* type);
};

namespace Internal {
// "Undefined action" for a valued event whose EventDefined action names no class (former names are not tried).
const Reflection::TypeInfo* FindValueActionType(const std::string& classType);
} // namespace Internal

template <typename T>
void ValueEventAction<T>::Initialize()
{
    if (parameterType != ParameterType::EventDefined) {
        EventActionBase::Initialize();
        return;
    }
    *run = {};
    const Reflection::TypeInfo* type = Internal::FindValueActionType(classType);
    if (!type) return;
    run->invokeParameters = std::any();
    for (const EventMethod* method : FindEventMethods(type, classMethod)) {
        if (method->argument == EventMethod::Argument::Value && method->valueType == typeid(T)) {
            run->method = method;
            return;
        }
    }
}

template <typename T>
void ValueEventAction<T>::Execute(const T& parameter)
{
    if (parameterType == ParameterType::EventDefined) run->invokeParameters = std::any(parameter);
    Call();
}

} // namespace Mirvalen::Events
