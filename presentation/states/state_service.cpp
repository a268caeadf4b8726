/*
 * Checks the requests made to the state machine and turns the accepted ones into routines, whose
 * bodies are in state_service_switch.cpp. A request goes from a string key or a type to its
 * configuration entry, then to an instance from the cache or the type registry, and only then to a
 * routine, so a bad key is refused while the stack is still untouched. The stack, the cache and
 * the switching flag are shared with those routines, and the flag refuses a new switch or substate
 * entry while one runs. Shutting down is itself a switch, to a fresh init state.
 */
#include "presentation/states/state_service.h"

#include <algorithm>

#include "core/exception_types.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "platform/engine/engine.h"
#include "platform/main_thread.h"
#include "presentation/states/internal/scene_set.h"

namespace Mirvalen::States {

namespace {

// The framework's host object while it runs; routines started before it exists (or in a machine used without the
// framework) run on the engine's own routine host.
std::shared_ptr<Vantle::IScriptletHostService> RunningHost()
{
    // A host that exists but is not initialized yet counts as absent, so callers fall back to the
    // engine.
    auto host = Core::ScriptletHost();
    return host && host->IsInitialized() ? host : nullptr;
}

// Fills in only the functions left empty, so a caller can replace one and keep the other defaults.
// The defaults look the host up at each call, because it may come or go during the machine's life.
StateServiceEnvironment WithDefaults(StateServiceEnvironment environment)
{
    if (!environment.startRoutine) {
        environment.startRoutine = [](Platform::Routine routine) {
            if (const auto host = RunningHost()) return host->StartSteplet(std::move(routine));
            return Platform::Engine::Current().StartRoutine(std::move(routine));
        };
    }
    if (!environment.stopRoutine) {
        // Both runners are asked: the host may have started or stopped between a routine's start and its stop, and
        // each ignores a handle it does not run.
        environment.stopRoutine = [](const Platform::RoutineHandle& handle) {
            if (const auto host = RunningHost()) host->StopSteplet(handle);
            // The engine may already be gone when the service's destructor stops its routines, so
            // its absence is accepted here.
            if (auto* engine = Platform::Engine::TryCurrent()) engine->StopRoutine(handle);
        };
    }
    if (!environment.frameworkScene) environment.frameworkScene = [] { return Core::Scene(); };
    return environment;
}

// The "states" node of the framework's configuration; without a configuration the machine runs on an empty node.
std::shared_ptr<const StatesConfigNode> ConfiguredNode()
{
    const auto config = Core::Config();
    return config ? config->GetDeserializedPropertyTree<StatesConfigNode>(StatesConfigNode::ConfigKey) : nullptr;
}

// Gives the first name from the engine's scene source, or an empty string without an engine, a
// source or scenes. StartUp uses it only in its log lines, so an empty result changes nothing
// else.
std::string BuildIndexZeroScenePath()
{
    auto* engine = Platform::Engine::TryCurrent();
    const auto* source = engine ? engine->Scenes().GetSceneSource() : nullptr;
    if (!source) return {};
    const auto names = source->SceneNames();
    return names.empty() ? std::string() : names.front();
}

// True for a plain state under one of the reader's internal keys; null and substates give false.
// StartUp clears the stack only if this holds for all entries, so a single configured state or
// overlay keeps the whole stack.
bool IsInternalState(const std::shared_ptr<State>& state)
{
    return state && ConfigReader::IsInternalStateKey(state->Identifier()) && !dynamic_cast<SubState*>(state.get());
}

} // namespace

// The reader starts on a null node so that Config() and key lookups have an object to work on
// before OnInitialize replaces it. The tracker stays null until then, which is how StartUp notices
// that initialization has not run.
StateService::StateService(StateServiceEnvironment environment)
    : environment(WithDefaults(std::move(environment))),
      scenes(std::make_unique<SceneSet>(*this)),
      transitionState(std::make_shared<CoreTransitionState>()),
      configReader(std::make_unique<ConfigReader>(nullptr))
{
}

// The anchor must go first: stopping a routine can end its frame and run a SwitchGuard destructor,
// which would otherwise write into a service that is being destroyed. With the anchor invalid the
// guard returns at once.
StateService::~StateService()
{
    // Unlinks substates that outlive the machine and makes interrupted routines leave it alone.
    anchor.Invalidate();
    for (const auto& handle : routines) {
        if (handle.IsRunning()) environment.stopRoutine(handle);
    }
}

void StateService::OnInitialize(std::function<void(bool result)> done)
{
    configReader = std::make_unique<ConfigReader>(ConfiguredNode());
    // The tracker lives inside this service, so its callbacks never outlive `this`.
    tracker = std::make_unique<OperationsProgressTracker>([this](float value) { progressChangedTo.Invoke(value); },
                                                          [this] { operationCompleted.Invoke(); });
    done(true);
}

void StateService::OnDeinitialize(std::function<void()> done)
{
    // A copy, so that a hook which adds or drops a loaded state cannot invalidate the loop. It
    // also keeps each instance alive through its own notification.
    const auto instances = loadedStates;
    for (const auto& [key, state] : instances) state->NotifyDestroyed();
    done();
}

// The bottom of the stack comes first and the top last. The pointers do not own the states, so a
// caller must not keep them across a switch.
std::vector<IState*> StateService::StateStack() const
{
    std::vector<IState*> result;
    for (const auto& state : stateStack) result.push_back(state.get());
    return result;
}

// Lets a plain state and a substate share a key in loadedStates: "pause" stays "pause" for a state
// and becomes "sub_pause" for a substate. FindLoaded and DropLoaded expect this form, not the bare
// key.
std::string StateService::GetLookupKey(std::string_view key, bool isSubstate)
{
    return isSubstate ? "sub_" + std::string(key) : std::string(key);
}

// Keeps handles only so that the destructor can stop what still runs. Finished ones are removed at
// each start, which keeps the list from growing, and a routine that is already done when the start
// returns is not stored.
void StateService::StartRoutine(Platform::Routine routine)
{
    std::erase_if(routines, [](const Platform::RoutineHandle& handle) { return !handle.IsRunning(); });
    Platform::RoutineHandle handle = environment.startRoutine(std::move(routine));
    if (handle.IsRunning()) routines.push_back(std::move(handle));
}

UI::ILoadingWindow* StateService::FindLoadingWindow() const
{
    const auto ui = Core::UI();
    return ui ? ui->GetWindow<UI::ILoadingWindow>() : nullptr;
}

// Puts a CoreInitState on the stack by hand and switches from it to the configured state, so the
// first switch takes the same path as later ones. ProcessStateSwitch recognises a first start by
// that init state: the window appears without a transition, memory is not freed and start-up
// substates are preloaded. Without a configured key the machine goes idle directly, with no
// routine.
void StateService::StartUp()
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::StartUp");
    if (isStarted) {
        Log::Warning("States Service already started. Redundant StartUp call.");
        return;
    }
    if (isShuttingDown) {
        Log::Warning("State machine cannot be started up while process of shutting it down is in progress.");
        return;
    }
    // A service used without the framework's start-up has no tracker yet, and ProcessStateSwitch
    // uses it without a check. OnInitialize finishes before it returns, so there is nothing to
    // wait for.
    if (!tracker) OnInitialize([](bool) {});
    Platform::Engine::Current().Scenes().SetActiveScene(environment.frameworkScene());
    const std::string initialState = configReader->ConfigNode().initialState;
    const std::string firstScene = BuildIndexZeroScenePath();
    Log::InfoFormat("Starting Core state machine. Current scene: '{0}'", firstScene);
    // A restart after a shutdown finds the shutdown's CoreInitState still on the stack; only the new start's entry
    // may stay, or every later switch would find one plain state too many.
    if (std::all_of(stateStack.begin(), stateStack.end(), IsInternalState)) stateStack.clear();

    if (initialState.empty()) {
        Log::Warning("Could not resolve state identifier for startup. The initial state key is not set in the config.");
        auto idle = std::make_shared<CoreIdleState>();
        active = idle;
        currentState = idle;
        stateStack.push_back(idle);
        scenes->LockAllRequired();
        isStarted = true;
        startSucceeded.Invoke();
        // Made only to give listeners a previous state; it never enters the stack. This function's
        // reference ends with the call, so a listener must not keep the pointer.
        const auto init = std::make_shared<CoreInitState>();
        activeStateChanged.Invoke(init.get(), idle.get());
        return;
    }
    Log::InfoFormat("Initializing state machine with state ('{1}') for scene '{0}'.", firstScene, initialState);
    auto init = std::make_shared<CoreInitState>();
    active = init;
    currentState = init;
    stateStack.push_back(init);
    // The routine may already run up to its first wait inside this call. Handlers reached in that
    // stretch still see IsStarted() as false, and StartSucceeded comes after them.
    SwitchState(initialState);
    isStarted = true;
    startSucceeded.Invoke();
}

std::shared_ptr<State> StateService::FindLoaded(std::string_view lookupKey) const
{
    for (const auto& [key, state] : loadedStates) {
        if (key == lookupKey) return state;
    }
    return nullptr;
}

// Gives up only the cache's reference: an instance also held by the stack or a routine lives on,
// while the next GetStateInstance call creates a new one. No Destroyed notification is sent from
// here; that is left to the caller.
void StateService::DropLoaded(std::string_view lookupKey)
{
    std::erase_if(loadedStates, [&](const auto& entry) { return entry.first == lookupKey; });
}

std::string StateService::KeyForType(const Reflection::TypeInfo* type, bool isSubstate) const
{
    return configReader->GetStateKeyForType(type, isSubstate);
}

// Returns the cached instance or creates one of the type named in the configuration. Null means
// the request is refused, and then nothing has been added to the cache.
std::shared_ptr<State> StateService::GetStateInstance(const std::string& key, bool isSubstate)
{
    if (key.empty()) {
        Log::Error("Requested state instance, but the state key can't be empty!");
        return nullptr;
    }
    const std::string lookupKey = GetLookupKey(key, isSubstate);
    // A cached state comes back as it is, without a second Created notification. A preloaded
    // substate is found this way when it is entered later.
    if (auto loaded = FindLoaded(lookupKey)) return loaded;

    std::string typeName;
    if (isSubstate) {
        const SubStateData* data = configReader->GetSubstateData(key);
        if (!data) return nullptr;
        typeName = data->type;
    } else {
        const std::optional<StateData> data = configReader->GetStateData(key);
        if (!data) return nullptr;
        typeName = data->type;
    }
    // The configuration can be patched remotely: only registered state types are ever constructed, and the type
    // is checked before anything is created.
    auto& registry = Reflection::TypeRegistry::Current();
    const Reflection::TypeInfo* stateType = isSubstate ? registry.TypeOf<SubState>() : registry.TypeOf<State>();
    const Reflection::TypeInfo* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    // Tested before the general failure below, so that a known type outside the state hierarchy
    // gets its own message.
    if (type && stateType && !type->IsAssignableTo(stateType)) {
        Log::ErrorFormat("Can't create state instance of type: '{0}'! The type can't be casted to State!", typeName);
        return nullptr;
    }
    if (!type || !stateType || !type->CanCreate()) {
        Log::ErrorFormat("Can't create state instance of type: '{0}'", typeName);
        return nullptr;
    }
    const std::shared_ptr<void> created = type->Create();
    // The State part need not sit at the start of the created object, so its address has to come
    // from UpcastTo. The shared_ptr below points at that part but shares ownership with `created`,
    // whose deleter still destroys the whole object.
    auto* state = static_cast<State*>(type->UpcastTo(created.get(), registry.TypeOf<State>()));
    std::shared_ptr<State> instance(created, state);
    // The key is set before the hook runs, so the hook can read its identifier. Caching comes
    // last: if the hook throws, no half-prepared instance stays in loadedStates.
    instance->SetIdentifier(key);
    instance->NotifyCreated();
    loadedStates.emplace_back(lookupKey, instance);
    return instance;
}

// The callback's moment depends on the kind of state: for a plain state it runs when the switch
// has finished, for a substate when that substate is about to leave. `behaviour` reaches only a
// plain switch; a substate follows the window setting in its own data.
void StateService::EnterState(const std::string& identifier, StateCallback callback, LoadingWindowBehaviour behaviour)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::EnterState");
    // The lookup logs for a plain identifier, as callers of this form have always seen.
    if (configReader->GetSubstateData(identifier)) {
        SubstateCallback adapted;
        // Wrapped only when set, because a lambda around an empty callback would look like a real
        // one and throw std::bad_function_call when run.
        if (callback) adapted = [callback = std::move(callback)](ISubState* substate) { callback(substate); };
        EnterSubstateInstance(identifier, std::move(adapted));
        return;
    }
    SwitchState(identifier, std::move(callback), behaviour);
}

// Refusals return before anything has changed, and the callback is then not called. The instance
// is found or created first, so an unusable key never starts a routine.
void StateService::SwitchState(const std::string& identifier, StateCallback callback, LoadingWindowBehaviour behaviour)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::SwitchState");
    if (isSwitchingState) {
        Log::ErrorFormat("Can't switch state to '{0}', because is currently in state switching progress", identifier);
        return;
    }
    if (configReader->ConfigNode().IsDefaultConfig()) {
        Log::Error("Used config is default config. Please make sure you have a config created, before using State "
                   "Machine.");
        return;
    }
    auto instance = GetStateInstance(identifier, false);
    if (!instance) return;
    const std::optional<StateData> data = configReader->GetStateData(identifier);
    Log::InfoFormat("Will switch state to '{0}'.", identifier);
    // Instance and data are passed by value because the routine may go on after this call has
    // returned.
    StartRoutine(ProcessStateSwitch(instance, data.value_or(StateData{}), false, std::move(callback), behaviour));
}

// Builds the instance and its data by hand, so no configuration entry is needed, nothing is added
// to loadedStates and each call brings a new idle state.
void StateService::SwitchToIdleState(StateCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::SwitchToIdleState");
    if (isSwitchingState) {
        Log::Error("Can't switch state to IdleState, because is currently in state switching progress");
        return;
    }
    StateData data;
    data.identifier = CoreIdleState::Key;
    data.type = "Mirvalen.States.CoreIdleState";
    StartRoutine(ProcessStateSwitch(std::make_shared<CoreIdleState>(), std::move(data), false, std::move(callback),
                                    LoadingWindowBehaviour::ForceShow));
}

// Runs a switch from the active state to the same instance, with `releaseScenes` set so that its
// scenes are released and updated before they are loaded again. A substate on top has to be left
// first.
void StateService::ReloadCurrentState(LoadingWindowBehaviour behaviour, std::function<void()> callback)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ReloadCurrentState");
    if (isSwitchingState) {
        Log::Error("Can't switch state, because is currently in state switching progress");
        return;
    }
    if (dynamic_cast<SubState*>(active.get())) {
        Log::Error("Can't reload state, as the current active state is a substate");
        return;
    }
    if (!active) return;
    const std::optional<StateData> data = configReader->GetStateData(active->Identifier());
    StateCallback adapted;
    if (callback) adapted = [callback = std::move(callback)](IState*) { callback(); };
    StartRoutine(ProcessStateSwitch(active, data.value_or(StateData{}), true, std::move(adapted), behaviour));
}

void StateService::EnterSubstate(const std::string& key, SubstateCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::EnterSubstate");
    EnterSubstateInstance(key, std::move(callback));
}

// Returns the instance at once, although it becomes active only when ProcessSubstateEnter ends;
// null means the request was refused. The callback waits for WillLeave, and if a plain switch
// aborts the substate first, AbortSubStates removes it without calling it.
std::shared_ptr<SubState> StateService::EnterSubstateInstance(const std::string& key, SubstateCallback callback)
{
    if (isSwitchingState) {
        Log::Error("Can't enter substate, because is currently in state switching progress");
        return nullptr;
    }
    auto substate = std::dynamic_pointer_cast<SubState>(GetStateInstance(key, true));
    if (!substate) return nullptr;
    // A weak handle, set anew at each entry: a substate that outlives the machine finds nothing
    // behind it instead of a dangling pointer.
    substate->stateService = anchor.Handle();
    if (callback) {
        SubState* raw = substate.get();
        auto& subscriptions = substate->leaveCallbacks;
        // The empty slot is made before the subscription, because the handler must already know
        // which entry to erase. It is filled once the handler exists.
        const auto entry = subscriptions.emplace(subscriptions.end());
        // The handler lives in the substate's own event and its entry goes with the substate, so `raw` and `entry`
        // are valid whenever it runs. Erasing the entry ends the subscription; the running handler stays intact.
        auto once = [raw, entry, callback = std::move(callback)](ISubState* left) {
            raw->leaveCallbacks.erase(entry);
            callback(left);
        };
        *entry = Platform::ScopedSubscription(substate->WillLeave(), std::move(once));
    }
    const SubStateData* data = configReader->GetSubstateData(key);
    StartRoutine(ProcessSubstateEnter(substate, data ? *data : SubStateData{}));
    return substate;
}

void StateService::UnloadSubstate(const std::string& key)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::UnloadSubstate");
    if (auto substate = std::dynamic_pointer_cast<SubState>(FindLoaded(GetLookupKey(key, true)))) {
        UnloadSubstate(substate.get());
    }
}

void StateService::UnloadSubstate(ISubState* value)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::UnloadSubstate");
    auto* raw = dynamic_cast<SubState*>(value);
    // The caller gives a bare pointer but the unload routine needs an owner, so the cache is
    // searched for the same object.
    std::shared_ptr<SubState> substate;
    for (const auto& [key, state] : loadedStates) {
        if (state.get() == raw) substate = std::dynamic_pointer_cast<SubState>(state);
    }
    if (!raw) {
        Log::ErrorFormat("Invalid substate type. Substate has to be of type '{0}'", "Mirvalen.States.SubState");
        return;
    }
    Log::InfoFormat("Unloading substate '{0}'", raw->Identifier());
    if (const SubStateData* data = configReader->GetSubstateData(raw->Identifier())) scenes->ReleaseScenes(data->scenes);
    if (!substate) return;
    // Dropped before the routine starts, so an entry requested while the unload still runs creates
    // a new instance. The routine owns the old one until it ends.
    DropLoaded(GetLookupKey(raw->Identifier(), true));
    StartRoutine(ProcessSubstateUnload(std::move(substate)));
}

// With [garage, pause] the substate is popped and garage is active again. With [garage] alone the
// machine switches to idle, so that it is not left without a plain state.
void StateService::ExitCurrentState()
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ExitCurrentState");
    if (stateStack.empty()) return;
    const std::shared_ptr<State> top = stateStack.back();
    if (auto* substate = dynamic_cast<SubState*>(top.get())) {
        FinalizeSubstate(*substate);
        return;
    }
    if (stateStack.size() == 1) {
        SwitchToIdleState();
        return;
    }
    SwitchState(top->Identifier(), {}, LoadingWindowBehaviour::Default);
}

void StateService::ExitState(const std::string& identifier)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ExitState");
    if (stateStack.empty() || stateStack.back()->Identifier() != identifier) {
        Log::ErrorFormat("Cannot exit inactive State '{0}'", identifier);
        return;
    }
    ExitCurrentState();
}

// Only the top can be exited. A state further down is logged as an error, while one that is not on
// the stack at all is ignored silently.
void StateService::ExitState(IState* state)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ExitState");
    const auto it = std::find_if(stateStack.begin(), stateStack.end(),
                                 [&](const auto& entry) { return static_cast<IState*>(entry.get()) == state; });
    if (it == stateStack.end()) return;
    if (it + 1 == stateStack.end()) {
        ExitCurrentState();
        return;
    }
    Log::ErrorFormat("Cannot exit inactive State '{0}'", state->Identifier());
}

void StateService::ProcessBackRequest()
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ProcessBackRequest");
    // During a plain switch `active` is the transition state, so a back request made then goes to
    // neither the old nor the new state.
    if (active) active->ProcessBackRequest();
}

// The missing callback is checked first and throws even when the machine is not started. Calls
// made during a running shutdown only add their callback, and ProcessShutDown calls all of them at
// its end.
void StateService::ShutDown(std::function<void()> callback)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ShutDown");
    if (!callback) throw ArgumentException("Callback is required when using shutdown method!", "callback");
    if (!isStarted) {
        Log::Warning("State machine cannot be shut down while it is not started.");
        callback();
        return;
    }
    shutDownCallbacks.push_back(std::move(callback));
    if (isShuttingDown) {
        Log::Warning("State machine is already shutting down. Redundant call.");
        return;
    }
    showLoadingWindowOnShutdown = configReader->ConfigNode().showLoadingWindowOnShutdown;
    // Set before the routine starts, because ProcessStateSwitch passes the flag to its
    // SwitchGuard, which has to clear it again if the shutdown is interrupted.
    isShuttingDown = true;
    StartRoutine(ProcessShutDown(showLoadingWindowOnShutdown ? LoadingWindowBehaviour::ForceShow
                                                             : LoadingWindowBehaviour::ForceDontShow));
}

std::shared_ptr<IState> StateService::SwitchStateOfType(const StateType& type, StateCallback callback,
                                                       LoadingWindowBehaviour behaviour)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::SwitchState");
    if (isSwitchingState) {
        Log::ErrorFormat("Can't switch state to '{0}', because is currently in state switching progress", type.name);
        return nullptr;
    }
    const std::string key = KeyForType(type.type, false);
    if (key.empty()) return nullptr;
    std::shared_ptr<State> state = GetStateInstance(key, false);
    // The configuration, not the caller, decides which class is created for a key, so the instance
    // itself is tested against the requested type before it is returned as one.
    if (!state || !type.fits(state.get())) return nullptr;
    const std::optional<StateData> data = configReader->GetStateData(key);
    StartRoutine(ProcessStateSwitch(state, data.value_or(StateData{}), false, std::move(callback), behaviour));
    return state;
}

std::shared_ptr<ISubState> StateService::EnterSubstateOfType(const StateType& type, SubstateCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::EnterSubstate");
    const std::string key = KeyForType(type.type, true);
    if (key.empty()) return nullptr;
    return EnterSubstateInstance(key, std::move(callback));
}

// Exits only if the top fits the type. If just deeper entries fit, the lowest of them is named in
// the error; with no match nothing happens.
void StateService::ExitStateOfType(const StateType& type)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::ExitState");
    if (isSwitchingState) {
        Log::ErrorFormat("Can't exit state '{0}', because is currently in state switching progress", type.name);
        return;
    }
    if (stateStack.empty()) return;
    if (type.fits(stateStack.back().get())) {
        ExitCurrentState();
        return;
    }
    for (const auto& entry : stateStack) {
        if (type.fits(entry.get())) {
            Log::ErrorFormat("Cannot exit inactive State '{0}'", entry->Identifier());
            return;
        }
    }
}

} // namespace Mirvalen::States
