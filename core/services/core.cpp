/*
 * Keeps the whole facade in one shared State object, which the static methods reach through
 * Current(), and leaves creating, starting and stopping services to a CoreInitializer made on
 * first use. The initializer writes its results back through a binding that holds the state
 * weakly, and the property getters read those fields. Start and stop may finish later than the
 * call, so their callbacks hold the state and raise the closing events from there. Reset swaps in
 * a new State, so a reference taken from the old one must not be kept across it.
 */
#include "core/services/core.h"

#include <utility>

#include "core/config/config_tools.h"
#include "core/reflection/type_registry.h"
#include "core/services/assets_service_interface.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/engine/engine.h"

namespace Mirvalen {

// One heap object, so that Reset can replace everything at once while a pending callback keeps the
// state it began with. Members are destroyed in reverse order of declaration, which makes their
// order here matter.
struct Core::State {
    // First, so that they outlive the services and handlers below: their destructors unsubscribe from them.
    Platform::Event<> willInitialize;
    Platform::Event<> initializationSucceeded;
    Platform::Event<> initializationFailed;
    Platform::Event<> willDeinitialize;
    Platform::Event<> deinitialized;

    // Null until Initializer() is first called. The state owns it, and its binding points back
    // only weakly.
    std::shared_ptr<CoreInitializer> initializer;
    // Set by the first RuntimeInitializeOnLoad and not lowered by a stop; a new State from Reset
    // is what clears it.
    bool setUpDone = false;
    bool isDeinitializing = false;
    // Set only by ShutDown, and before willDeinitialize, so a handler of that event can tell it
    // from a plain Deinitialize.
    bool isShuttingDown = false;
    // The last scene made by Scene(). The handle may have gone stale, so it is tested on each use.
    Platform::Scene scene;

    // Null before the configuration is loaded and again after a completed stop, which passes null
    // through the binding.
    std::shared_ptr<::Mirvalen::Config> config;
    std::shared_ptr<::Mirvalen::Data::IDataService> data;
    std::shared_ptr<Vantle::IScriptletHostService> scriptletHost;
    std::shared_ptr<IActivityService> activity;
    std::shared_ptr<::Mirvalen::States::IStateService> states;
    std::shared_ptr<::Mirvalen::Input::IInputService> input;
    std::shared_ptr<::Mirvalen::Assets::IAssetsService> assets;
    std::shared_ptr<Advertisements::IAdvertsService> adverts;
    std::shared_ptr<::Mirvalen::Audio::IAudioService> audio;
    std::shared_ptr<::Mirvalen::Localization::ILocalizationService> localization;
    std::shared_ptr<IPluginsService> plugins;
    std::shared_ptr<IStoreService> store;
    std::shared_ptr<::Mirvalen::UI::IUIService> ui;
    std::shared_ptr<Logging::ILoggerConfiguratorService> loggerConfigurator;
    // Set through its own binding function, not the list of service properties, because it is not
    // an ICoreService found by type.
    std::shared_ptr<Initialization::IRemoteConfigHandler> remoteConfigHandler;
};

namespace {

// Pairs an interface type with a setter for one State field. Both types are deduced from the
// member pointer: &State::data gives I = IDataService and S = State.
template <typename I, typename S>
FacadeProperty Property(std::shared_ptr<I> S::*member, const std::weak_ptr<S>& state)
{
    // The cast gives null for a null service or one that does not implement I, and that null is
    // stored, clearing the field. Once the state is gone the lock fails and the write is dropped.
    return {Reflection::TypeRegistry::Current().TypeOf<I>(), [member, state](const std::shared_ptr<ICoreService>& service) {
                if (auto current = state.lock()) (*current).*member = std::dynamic_pointer_cast<I>(service);
            }};
}

} // namespace

// Returns a reference to the pointer itself so that Reset can exchange it. Methods that call out
// to handlers or services take a copy first, which keeps their state alive if such a call resets
// the facade.
std::shared_ptr<Core::State>& Core::Current()
{
    // A function-local static: the lambda runs once, at the first use of the facade, so start-up
    // does not depend on the order of static objects in other files.
    static std::shared_ptr<State> state = [] {
        // ConfigTools sits below the facade; this is how its ApplyPatch finds Config().
        ConfigTools::SetLiveConfigSource(&Core::Config);
        return std::make_shared<State>();
    }();
    return state;
}

// The returned reference lasts only as long as the state that owns the initializer, so fetch it
// again after a Reset.
CoreInitializer& Core::Initializer()
{
    auto& state = Current();
    if (!state->initializer) {
        // Made on first use, after the application (or the test) has registered its types.
        std::weak_ptr<State> weak = state;
        // The state owns the initializer, which owns this binding. Strong captures in its
        // functions would close a ring and the old state would never be freed.
        FacadeBinding binding;
        binding.facadeTypeName = FacadeTypeName;
        // The initializer compares a service's identifying type with these entries. A service
        // matching none of them gets no property and is looked up with GetService instead.
        binding.services = {
            Property(&State::data, weak),         Property(&State::scriptletHost, weak),
            Property(&State::activity, weak),     Property(&State::states, weak),
            Property(&State::input, weak),        Property(&State::assets, weak),
            Property(&State::adverts, weak),      Property(&State::audio, weak),
            Property(&State::localization, weak), Property(&State::plugins, weak),
            Property(&State::store, weak),        Property(&State::ui, weak),
            Property(&State::loggerConfigurator, weak),
        };
        binding.setConfig = [weak](std::shared_ptr<::Mirvalen::Config> config) {
            if (auto current = weak.lock()) current->config = std::move(config);
        };
        binding.setRemoteConfigHandler = [weak](std::shared_ptr<Initialization::IRemoteConfigHandler> handler) {
            if (auto current = weak.lock()) current->remoteConfigHandler = std::move(handler);
        };
        state->initializer = std::make_shared<CoreInitializer>(std::move(binding));
    }
    return *state->initializer;
}

// The configuration has to be loaded before the start is decided, since the automatic-start switch
// is read from it. After a failed load the set-up still counts as done, so another attempt goes
// through Initialize, which loads by itself.
void Core::RuntimeInitializeOnLoad()
{
    auto state = Current();
    // The flag is raised before any work, so a handler that calls this again during the set-up
    // returns at once.
    if (std::exchange(state->setUpDone, true)) return;
    CoreInitializer& initializer = Initializer();
    if (!initializer.InitializeLocalConfig()) {
        // Without a configuration there is nothing to start from; the failure is the start-up's answer.
        state->initializationFailed.Invoke();
        return;
    }
    if (initializer.ServicesFacadeConfigNode().initializeCoreAutomatically) Initialize();
}

void Core::Initialize(std::function<void(bool)> callback)
{
    auto state = Current();
    CoreInitializer& initializer = Initializer();
    // The initializer has the same guards, but checking here keeps willInitialize from being
    // raised for an ignored call.
    if (initializer.IsInitialized() || initializer.IsInitializing()) return;
    state->willInitialize.Invoke();
    // The result can be dropped: Initialize below asks again, returns at once if the configuration
    // is there, and turns a failed load into a false answer.
    initializer.InitializeLocalConfig();
    // Holding the state keeps these events alive until the answer comes, even if Reset has
    // replaced the current state by then.
    initializer.Initialize([state, callback = std::move(callback)](bool result) {
        if (result) {
            if (auto states = state->states) states->StartUp();
            state->initializationSucceeded.Invoke();
        } else {
            state->initializationFailed.Invoke();
        }
        if (callback) callback(result);
    });
}

// The states are shut down while the services still run, and the rest waits for their answer. If
// the framework is not running, the initializer calls back at once, so the flag is still lowered
// and the events still come.
void Core::Deinitialize(std::function<void()> callback)
{
    auto state = Current();
    state->willDeinitialize.Invoke();
    state->isDeinitializing = true;
    auto stopServices = [state, callback = std::move(callback)] {
        // Without an engine there is no scene to clear. With one, Scene() makes a new empty scene
        // if the old is gone, and the loop finds nothing.
        if (Platform::Engine::TryCurrent()) {
            for (Platform::GameObject* root : Scene().GetRootGameObjects()) Platform::Destroy(*root);
        }
        Initializer().Deinitialize(true, [state, callback] {
            state->isDeinitializing = false;
            state->deinitialized.Invoke();
            if (callback) callback();
        });
    };
    if (auto states = state->states) {
        // Shared by the copies of the callback, so a state service that answers twice stops the
        // services once.
        auto once = std::make_shared<bool>(false);
        states->ShutDown([once, stopServices] {
            if (!std::exchange(*once, true)) stopServices();
        });
    } else {
        stopServices();
    }
}

void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback)
{
    auto state = Current();
    state->isShuttingDown = true;
    state->willDeinitialize.Invoke();
    state->isDeinitializing = true;
    Initializer().Deinitialize(clearServiceInstances, [state, callback = std::move(callback)] {
        // Both flags are lowered before the event, so a handler sees an idle framework and may
        // start it again.
        state->isDeinitializing = false;
        state->isShuttingDown = false;
        state->deinitialized.Invoke();
        if (callback) callback();
    });
}

// One receiver gets each request. With no focused window the cast yields null and the states are
// asked; the window is hidden only when there is no state service.
void Core::RequestBack()
{
    const auto ui = UI();
    if (ui) {
        if (auto* handler = dynamic_cast<::Mirvalen::UI::IBackRequestHandler*>(ui->GetCurrentFocusedWindow())) {
            handler->ProcessBackRequest();
            return;
        }
    }
    if (const auto states = States()) {
        states->ProcessBackRequest();
        return;
    }
    if (ui) ui->HideCurrentFocusedWindow();
}

Platform::Scene Core::Scene()
{
    auto state = Current();
    if (state->scene.IsValid() && state->scene.IsLoaded()) return state->scene;
    Platform::Engine* engine = Platform::Engine::TryCurrent();
    // An empty scene is returned but not stored, so a later call with an engine running makes a
    // real one.
    if (!engine) return {};
    state->scene = engine->Scenes().CreateScene(SceneName);
    return state->scene;
}

// The getters return shared pointers, so a caller keeps its object alive even if a stop clears the
// property meanwhile. They give null while nothing is set.
std::shared_ptr<::Mirvalen::Config> Core::Config() { return Current()->config; }
std::shared_ptr<::Mirvalen::Data::IDataService> Core::Data() { return Current()->data; }
std::shared_ptr<Vantle::IScriptletHostService> Core::ScriptletHost() { return Current()->scriptletHost; }
std::shared_ptr<IActivityService> Core::Activity() { return Current()->activity; }
std::shared_ptr<::Mirvalen::States::IStateService> Core::States() { return Current()->states; }
std::shared_ptr<::Mirvalen::Input::IInputService> Core::Input() { return Current()->input; }
std::shared_ptr<::Mirvalen::Assets::IAssetsService> Core::Assets() { return Current()->assets; }
std::shared_ptr<Advertisements::IAdvertsService> Core::Adverts() { return Current()->adverts; }
std::shared_ptr<::Mirvalen::Audio::IAudioService> Core::Audio() { return Current()->audio; }
std::shared_ptr<::Mirvalen::Localization::ILocalizationService> Core::Localization() { return Current()->localization; }
std::shared_ptr<IPluginsService> Core::Plugins() { return Current()->plugins; }
std::shared_ptr<IStoreService> Core::Store() { return Current()->store; }
std::shared_ptr<::Mirvalen::UI::IUIService> Core::UI() { return Current()->ui; }
std::shared_ptr<Logging::ILoggerConfiguratorService> Core::LoggerConfigurator() { return Current()->loggerConfigurator; }
std::shared_ptr<Initialization::IRemoteConfigHandler> Core::RemoteConfigHandler()
{
    return Current()->remoteConfigHandler;
}

// The setters change only the facade's field. An object set here is not started or stopped by the
// initializer.
void Core::SetConfig(std::shared_ptr<::Mirvalen::Config> value) { Current()->config = std::move(value); }
void Core::SetData(std::shared_ptr<::Mirvalen::Data::IDataService> value) { Current()->data = std::move(value); }
void Core::SetScriptletHost(std::shared_ptr<Vantle::IScriptletHostService> value)
{
    Current()->scriptletHost = std::move(value);
}
void Core::SetActivity(std::shared_ptr<IActivityService> value) { Current()->activity = std::move(value); }
void Core::SetStates(std::shared_ptr<::Mirvalen::States::IStateService> value) { Current()->states = std::move(value); }
void Core::SetInput(std::shared_ptr<::Mirvalen::Input::IInputService> value) { Current()->input = std::move(value); }
void Core::SetAssets(std::shared_ptr<::Mirvalen::Assets::IAssetsService> value) { Current()->assets = std::move(value); }
void Core::SetAdverts(std::shared_ptr<Advertisements::IAdvertsService> value) { Current()->adverts = std::move(value); }
void Core::SetAudio(std::shared_ptr<::Mirvalen::Audio::IAudioService> value) { Current()->audio = std::move(value); }
void Core::SetLocalization(std::shared_ptr<::Mirvalen::Localization::ILocalizationService> value)
{
    Current()->localization = std::move(value);
}
void Core::SetPlugins(std::shared_ptr<IPluginsService> value) { Current()->plugins = std::move(value); }
void Core::SetStore(std::shared_ptr<IStoreService> value) { Current()->store = std::move(value); }
void Core::SetUI(std::shared_ptr<::Mirvalen::UI::IUIService> value) { Current()->ui = std::move(value); }
void Core::SetLoggerConfigurator(std::shared_ptr<Logging::ILoggerConfiguratorService> value)
{
    Current()->loggerConfigurator = std::move(value);
}
void Core::SetRemoteConfigHandler(std::shared_ptr<Initialization::IRemoteConfigHandler> value)
{
    Current()->remoteConfigHandler = std::move(value);
}

bool Core::IsDeinitializing() { return Current()->isDeinitializing; }
bool Core::IsShuttingDown() { return Current()->isShuttingDown; }

// These references point into the current State; handlers added before a Reset stay with the old
// one.
Platform::Event<>& Core::WillInitialize() { return Current()->willInitialize; }
Platform::Event<>& Core::InitializationSucceeded() { return Current()->initializationSucceeded; }
Platform::Event<>& Core::InitializationFailed() { return Current()->initializationFailed; }
Platform::Event<>& Core::WillDeinitialize() { return Current()->willDeinitialize; }
Platform::Event<>& Core::Deinitialized() { return Current()->deinitialized; }

void Core::ReleaseRetiredInstances()
{
    // Reads the field instead of calling Initializer(), so a frame hook that runs early does not
    // create the initializer before the types are registered. The local copy keeps it alive while
    // destructors run.
    if (auto initializer = Current()->initializer) initializer->ReleaseRetiredInstances();
}

void Core::Reset()
{
    // The old state goes only after the new one is in place, so destructors that ask Core see a clean facade.
    auto old = std::exchange(Current(), std::make_shared<State>());
    // Retired instances go first, while the rest of the old state, its events included, is still
    // whole.
    if (old->initializer) old->initializer->ReleaseRetiredInstances();
    // Frees the old services before the caches are cleared, unless a pending callback still holds
    // the state.
    old.reset();
    ConfigTools::ResetConfigCache();
    // The platform objects live for the process; a clean start makes them anew from the registry it meets.
    Firebase::FirebaseRemoteConfigWrapper::Reset();
    Firebase::FirebaseWrapper::Reset();
}

} // namespace Mirvalen
