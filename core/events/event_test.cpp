// Content-bound events: which registered commands an action binds, the order of the calls, an error in the middle,
// valued events, and an event read from a content file.
#include "core/events/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/content/content_loader.h"
#include "core/content/content_types.h"
#include "core/events/event_on_start.h"
#include "core/events/register_event_types.h"
#include "core/reflection/reflection_utility.h"
#include "platform/engine/instantiate.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace {

using namespace Mirvalen;
using namespace Mirvalen::Events;
using Platform::LogType;

// The commands are static and have no object to write to, so they share this list. SetUp empties
// it for each test, and tests that compare twice empty it again in between.
std::vector<std::string> calls;

// The argument of Probe::Param. The command reads value when it is called, so a change made after
// binding still shows.
class ProbeParam : public EventParameterComponent {
public:
    std::string value;
};
// Has the same base as ProbeParam but is another class, so the table below can show that sharing
// the base is not enough to bind.
class OtherParam : public EventParameterComponent {};

// Commands of every argument kind, recording their calls.
struct Probe {
    static void None() { calls.push_back("None"); }
    // The const reference is stripped at registration, so this binds as a std::string command.
    static void Text(const std::string& text) { calls.push_back("Text " + text); }
    // std::to_string writes six decimals, so 2.5f is recorded as "Number 2.500000".
    static void Number(float number) { calls.push_back("Number " + std::to_string(number)); }
    static void Count(int count) { calls.push_back("Count " + std::to_string(count)); }
    static void Flag(bool flag) { calls.push_back(flag ? "Flag true" : "Flag false"); }
    static void Param(ProbeParam& param) { calls.push_back("Param " + param.value); }
    // Records nothing: a test sees it by the exception and by the calls missing after it.
    static void Throw() { throw std::runtime_error("command failed"); }
    // Not registered: content cannot reach it.
    static void Hidden() { calls.push_back("Hidden"); }
};

// A registered class that offers no commands.
struct Unlisted {
    // Has the name of a command of Probe, but SetUp registers its class without
    // RegisterEventMethods, so a lookup by class and method must still fail.
    static void None() { calls.push_back("Unlisted"); }
};

// Gives each test the registered event types, the two parameter components and the commands of
// Probe.
class EventTest : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        calls.clear();
        auto& registry = Registry();
        Content::RegisterContentTypes(registry);
        RegisterEventTypes(registry);
        // Must come before the commands: Method<&Probe::Param> looks up the type of ProbeParam and
        // throws a RegistrationError when it is not there.
        Content::RegisterComponent<ProbeParam>(registry, "Tests.ProbeParam", "Tests")
            .Base<EventParameterComponent>()
            .Field<&ProbeParam::value>("value");
        Content::RegisterComponent<OtherParam>(registry, "Tests.OtherParam", "Tests").Base<EventParameterComponent>();
        RegisterEventMethods<Probe>(registry, "Tests.Probe", "Tests")
            .Method<&Probe::None>("None")
            .Method<&Probe::Text>("Text")
            .Method<&Probe::Number>("Number")
            .Method<&Probe::Count>("Count")
            .Method<&Probe::Flag>("Flag")
            .Method<&Probe::Param>("Param")
            .Method<&Probe::Throw>("Throw");
        registry.Class<Unlisted>("Tests.Unlisted", "Tests");
        // Actions that name Tests.OldProbe can now reach the commands of Tests.Probe, though not
        // in every case: the valued event test shows the exception.
        Utility::ReflectionUtility::AddFormerTypeName("Tests.Probe", "Tests.OldProbe");
    }

    // Leaves the stored parameters at their defaults; a test that needs a value sets the field
    // matching the kind afterwards.
    static EventAction Action(std::string classType, std::string method, ParameterType kind)
    {
        EventAction action;
        action.classType = std::move(classType);
        action.classMethod = std::move(method);
        action.parameterType = kind;
        return action;
    }

    Testing::LogCapture log;
};

// Runs one action per row and checks both whether it bound and what it called. The first eight
// rows must bind and the last seven must not.
TEST_F(EventTest, ActionsBindOnlyRegisteredCommandsOfTheirArgumentKind)
{
    auto& param = Make("Param").AddComponent<ProbeParam>();
    param.value = "v";
    auto& other = Make("Other").AddComponent<OtherParam>();
    // prepare is a plain function pointer, so its lambdas cannot capture; the two components are
    // handed in as arguments instead.
    struct Case {
        const char* classType;
        const char* method;
        ParameterType kind;
        void (*prepare)(EventAction&, ProbeParam&, OtherParam&);
        const char* call;  // nullptr: not bound
    };
    const auto none = [](EventAction&, ProbeParam&, OtherParam&) {};
    // Void and EventDefined both reach None because no event passes a value here. Text with Void
    // stays unbound, since the command needs an argument the action does not supply. The last row
    // uses a name in generic-type form that matches no class, which must leave the action unbound
    // rather than throw.
    const Case cases[] = {
        {"Tests.Probe", "None", ParameterType::Void, none, "None"},
        {"Tests.Probe", "None", ParameterType::EventDefined, none, "None"},
        {"Tests.OldProbe", "None", ParameterType::Void, none, "None"},
        {"Tests.Probe", "Text", ParameterType::String,
         [](EventAction& a, ProbeParam&, OtherParam&) { a.parameters.stringParameter = "abc"; }, "Text abc"},
        {"Tests.Probe", "Number", ParameterType::Float,
         [](EventAction& a, ProbeParam&, OtherParam&) { a.parameters.floatParameter = 2.5f; }, "Number 2.500000"},
        {"Tests.Probe", "Count", ParameterType::Int,
         [](EventAction& a, ProbeParam&, OtherParam&) { a.parameters.intParameter = 3; }, "Count 3"},
        {"Tests.Probe", "Flag", ParameterType::Bool,
         [](EventAction& a, ProbeParam&, OtherParam&) { a.parameters.boolParameter = true; }, "Flag true"},
        {"Tests.Probe", "Param", ParameterType::Component,
         [](EventAction& a, ProbeParam& p, OtherParam&) { a.parameters.parametersComponent = &p; }, "Param v"},
        // An int is not a float, and a component of another kind is not the command's.
        {"Tests.Probe", "Number", ParameterType::Int,
         [](EventAction& a, ProbeParam&, OtherParam&) { a.parameters.intParameter = 3; }, nullptr},
        {"Tests.Probe", "Param", ParameterType::Component,
         [](EventAction& a, ProbeParam&, OtherParam& o) { a.parameters.parametersComponent = &o; }, nullptr},
        {"Tests.Probe", "Text", ParameterType::Void, none, nullptr},
        {"Tests.Probe", "Hidden", ParameterType::Void, none, nullptr},
        {"Tests.Unlisted", "None", ParameterType::Void, none, nullptr},
        {"Tests.Nowhere", "None", ParameterType::Void, none, nullptr},
        {"Tests.Nowhere`1[[x]]", "None", ParameterType::Void, none, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classType) + "." + c.method);
        calls.clear();
        EventAction action = Action(c.classType, c.method, c.kind);
        c.prepare(action, param, other);
        action.Initialize();
        // Also run for the rows that did not bind: executing an unbound action must call nothing
        // and must not throw.
        action.Execute();
        EXPECT_EQ(action.IsBound(), c.call != nullptr);
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }

    // The core's own commands bind the same way.
    EventAction back = Action("Mirvalen.Core", "RequestBack", ParameterType::Void);
    // Checked for binding only; the command itself is not run.
    back.Initialize();
    EXPECT_TRUE(back.IsBound());
}

// Here the command exists and takes a component, but the action's reference was never set. The
// failure must show as a log entry, not as an exception, and Execute must then do nothing.
TEST_F(EventTest, ComponentActionWithoutItsComponentReportsTheDefinitionError)
{
    EventAction action = Action("Tests.Probe", "Param", ParameterType::Component);
    action.Initialize();
    action.Execute();
    EXPECT_FALSE(action.IsBound());
    EXPECT_TRUE(log.Contains(LogType::Error, "Event definition error. Event cannot be initialized"));
    EXPECT_TRUE(calls.empty());
}

// Covers the order of the calls, repeated execution on one binding, and an exception from the
// middle of the list.
TEST_F(EventTest, ActionsRunInOrderAndAnErrorStopsTheRest)
{
    Event event;
    event.actions = {Action("Tests.Probe", "None", ParameterType::Void), Action("Tests.Probe", "Text", ParameterType::String),
                     Action("Tests.Probe", "Flag", ParameterType::Bool)};
    event.actions[1].parameters.stringParameter = "second";
    event.Initialize();
    event.Execute();
    // A second run needs no new Initialize; the three calls simply appear again. Flag records
    // false because its stored parameter was left at the default.
    event.Execute();
    EXPECT_EQ(calls, (std::vector<std::string>{"None", "Text second", "Flag false", "None", "Text second", "Flag false"}));

    calls.clear();
    // The list is now None, Throw, Text, Flag. The inserted action is new and unbound, so the
    // event is initialized again before it runs.
    event.actions.insert(event.actions.begin() + 1, Action("Tests.Probe", "Throw", ParameterType::Void));
    event.Initialize();
    // The exception leaves Execute and reaches the caller. Only None ran before it, so Text and
    // Flag are missing from the calls.
    EXPECT_THROW(event.Execute(), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"None"});
}

// The first action takes the value given to Execute, because the parameter of Text has the event's
// value type. The second is a String action and keeps using its stored "stored". The third names
// the class by its former name and stays unbound, leaving a warning and two calls for three
// actions.
TEST_F(EventTest, ValuedEventPassesItsValueToEventDefinedActions)
{
    ValueEvent<std::string> event;
    event.actions = {Action("Tests.Probe", "Text", ParameterType::EventDefined),
                     Action("Tests.Probe", "Text", ParameterType::String),
                     Action("Tests.OldProbe", "Text", ParameterType::EventDefined)};
    event.actions[1].parameters.stringParameter = "stored";
    event.Initialize();
    event.Execute("passed");

    EXPECT_EQ(calls, (std::vector<std::string>{"Text passed", "Text stored"}));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Undefined action")) << "former names are not tried for these";
}

// Follows an event from JSON through the template and its copy to the frame that starts it. It
// checks that the copy's reference leads to its own component and that an error stops the later
// actions.
TEST_F(EventTest, ContentBindsAnEventAndACopyUsesItsOwnParameterComponent)
{
    // "parametersComponent" gives the name of an object, here the one that holds the event, and
    // resolves to its ProbeParam. Throw stands before None so that a missing "None" proves the
    // stop.
    directory.Write(Platform::Application::DataPath() / "Templates/probe.json", R"({
        "name": "Probe",
        "components": [
            {"type": "Tests.ProbeParam", "value": "from content"},
            {"type": "Mirvalen.Events.EventOnStart", "onStart": {"actions": [
                {"classType": "Tests.Probe", "classMethod": "Param", "parameterType": "Component",
                 "parameters": {"parametersComponent": "Probe"}},
                {"classType": "Mirvalen.FilteredLogger.LogEvents", "classMethod": "Warning", "parameterType": "String",
                 "parameters": {"stringParameter": "logged from content"}},
                {"classType": "Tests.Probe", "classMethod": "Throw", "parameterType": "Void"},
                {"classType": "Tests.Probe", "classMethod": "None", "parameterType": "Void"}]}}]})");
    Content::ContentLoader loader(Platform::Application::DataPath());
    auto probe = loader.LoadTemplate("Templates/probe.json");

    Platform::GameObject& copy = Platform::Instantiate(probe->Root());
    // Set before the frame, since the actions bind and run at Start. A reference still leading to
    // the template's component would record "Param from content" instead.
    copy.GetComponent<ProbeParam>()->value = "the copy's";
    Frame();

    // The single entry shows two more things: the template itself did not start, and None after
    // Throw was not reached.
    EXPECT_EQ(calls, std::vector<std::string>{"Param the copy's"});
    EXPECT_TRUE(log.Contains(LogType::Warning, "logged from content"));
    EXPECT_TRUE(log.Contains(LogType::Error, "command failed")) << "the frame loop logs the error";
}

} // namespace
