/*
 * Describes the state machine's configuration records, state classes, service and event commands
 * to the type registry. The calls run in dependency order: records, then the nodes that hold them,
 * then the state hierarchy from its base down, then the service. The commands come last and depend
 * on what the registry already contains, so the event types must be registered before this runs
 * for the commands to exist. The strings are the registered names, and the member pointers tie
 * each one to its C++ member.
 */
#include "presentation/states/register_states.h"

#include "core/content/content_types.h"
#include "core/events/event_method.h"
#include "core/services/service_attributes.h"
#include "presentation/states/core_states.h"
#include "presentation/states/state_commands.h"
#include "presentation/states/state_service.h"
#include "presentation/states/state.h"
#include "presentation/states/states_config_node.h"
#include "presentation/states/sub_state.h"

namespace Mirvalen::States {

namespace {
constexpr const char* Module = "States";
}

// The core's ConfigNode, ConfigNodeExtension, AsyncCoreService and IStateService are used as bases
// or interfaces below, so their registration has to come before this call.
void RegisterStatesTypes(Reflection::TypeRegistry& registry)
{
    // Records before the records that hold lists of them.
    registry.Class<PreloadedSubstateInfo>("Mirvalen.States.PreloadedSubstateInfo", Module)
        .Field<&PreloadedSubstateInfo::key>("key");
    // A field is known to the registry by the string, not by the C++ member name. Renaming a
    // member leaves the registered name as it was, while changing the string changes the name that
    // data has to use.
    registry.Class<StateData>("Mirvalen.States.StateData", Module)
        .Field<&StateData::type>("type")
        .Field<&StateData::identifier>("identifier")
        .Field<&StateData::scenes>("scenes")
        .Field<&StateData::defaultForEditorScene>("defaultForEditorScene")
        .Field<&StateData::substatesConfig>("substatesConfig")
        .Field<&StateData::showLoadingWindow>("showLoadingWindow")
        .Field<&StateData::activeSceneIndex>("activeSceneIndex")
        .Field<&StateData::automaticallyHideLoadingWindow>("automaticallyHideLoadingWindow")
        .Field<&StateData::clearMemoryImmediately>("clearMemoryImmediately")
        .Field<&StateData::releaseScenesBeforeLoadingNewState>("releaseScenesBeforeLoadingNewState")
        .Field<&StateData::reuseInstanceObject>("reuseInstanceObject")
        .Field<&StateData::disableFreeMemoryOnUnload>("disableFreeMemoryOnUnload");
    // A substate is named by key, where a state record uses identifier; data written for one does
    // not fit the other.
    registry.Class<SubStateData>("Mirvalen.States.SubStateData", Module)
        .Field<&SubStateData::type>("type")
        .Field<&SubStateData::key>("key")
        .Field<&SubStateData::scenes>("scenes")
        .Field<&SubStateData::showLoadingWindow>("showLoadingWindow")
        .Field<&SubStateData::preloadOnApplicationStart>("preloadOnApplicationStart");
    // Follows StateData and SubStateData because its states and subStates fields refer to those
    // records.
    registry.Class<StatesConfigNode>("Mirvalen.States.StatesConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&StatesConfigNode::initialState>("initialState")
        .Field<&StatesConfigNode::showLoadingWindowOnShutdown>("showLoadingWindowOnShutdown")
        .Field<&StatesConfigNode::states>("states")
        .Field<&StatesConfigNode::subStates>("subStates");
    // An extension contributes substates only: it registers no field for states, the initial state
    // or the shutdown window.
    registry.Class<StatesConfigNodeExtension>("Mirvalen.States.StatesConfigNodeExtension", Module)
        .Base<ConfigNodeExtension>()
        .Field<&StatesConfigNodeExtension::subStates>("subStates");

    // Base classes first: a type's base must be registered before it.
    registry.Class<State>("Mirvalen.States.State", Module).Abstract();
    // Marked abstract like State, so it serves as a link in the hierarchy and is not created
    // itself. ActivitySubstate reaches State through it.
    registry.Class<SubState>("Mirvalen.States.SubState", Module).Base<State>().Abstract();
    registry.Class<CoreInitState>("Mirvalen.States.CoreInitState", Module).Base<State>();
    registry.Class<CoreIdleState>("Mirvalen.States.CoreIdleState", Module).Base<State>();
    registry.Class<CoreTransitionState>("Mirvalen.States.CoreTransitionState", Module).Base<State>();
    // The registered name has no States part, unlike its neighbours, so a reference must spell it
    // exactly this way.
    registry.Class<ActivitySubstate>("Mirvalen.ActivitySubstate", Module).Base<SubState>();

    // Needs the core's service types, registered before this module.
    registry.Class<StateService>("Mirvalen.States.StateService", Module)
        .Base<AsyncCoreService>()
        .Implements<IStateService>()
        .FormerlyKnownAs("Mirvalen.States.DefaultStateModule")
        .Attribute(RequiredServicesAttribute{{}})
        .Attribute(InitializeAfterServicesAttribute{{"Mirvalen.Logging.ILoggerConfiguratorService"}});

    // The commands for content-bound events, with their parameter components, when the event types are there (the
    // state machine's own tests run without them).
    if (registry.Find(typeid(Events::EventParameterComponent))) {
        // This type and SubStateParam derive from the event parameter component, which is why both
        // sit inside the check: without that base in the registry they could not be registered.
        Content::RegisterComponent<StateParam>(registry, "Mirvalen.States.StateParam", Module)
            .Base<Events::EventParameterComponent>()
            .Field<&StateParam::state>("state");
        Content::RegisterComponent<SubStateParam>(registry, "Mirvalen.States.SubStateParam", Module)
            .Base<Events::EventParameterComponent>()
            .Field<&SubStateParam::subState>("subState");
        // Follows the two parameter components because the bound methods take them as arguments.
        // The strings are the names under which the commands are registered.
        Events::RegisterEventMethods<StateCommands>(registry, "Mirvalen.States.StateCommands", Module)
            .Method<&StateCommands::SwitchState>("SwitchState")
            .Method<&StateCommands::EnterSubstate>("EnterSubstate");
    }
}

} // namespace Mirvalen::States
