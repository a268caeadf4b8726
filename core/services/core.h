// Core: the framework's static service facade. It starts every framework service from the configuration, holds the
// ones callers reach by property, finds the others by type, raises the lifecycle events and routes the back key.
//
//   Core::InitializationSucceeded().Add([] { Core::States()->ProcessBackRequest(); });
//   Core::RuntimeInitializeOnLoad();                       // the application's launch hook: loads and starts
//   auto consent = Core::GetService<Consent::IConsentService>();
//
// The configuration comes from ConfigTools::LoadConfig (the packed document, checked against the built-in digest,
// with the stored remote patch re-applied) and is Config() from the start-up's loading until the next stop.
//
// Main thread only (adding and removing event handlers: any thread). Lifecycle events, in order on a start:
// WillInitialize; services created and started; States()->StartUp(); InitializationSucceeded (or
// InitializationFailed); the caller's callback. On a stop: WillDeinitialize; states shut down; the "Core" scene
// cleared; services stopped last-first; Deinitialized; the callback. Handlers may start or stop the framework.
// Tests start clean with Reset().
#pragma once

#include <functional>
#include <memory>

#include "core/config/config.h"
#include "core/config/remote_config_handler.h"
#include "core/services/core_initializer.h"
#include "core/services/data_service_interface.h"
#include "core/services/localization_service_interface.h"
#include "core/services/plugins_service_interface.h"
#include "core/services/scriptlet_host_service_interface.h"
#include "core/services/service_interfaces.h"
#include "core/services/state_service_interface.h"
#include "core/services/ui_service_interface.h"
#include "platform/engine/scene.h"
#include "platform/event.h"

namespace Mirvalen {

class Core {
public:
    static constexpr const char* FacadeTypeName = "Mirvalen.Core";
    static constexpr const char* SceneName = "Core";

    // The launch hook: the one-time set-up (configuration loaded, the framework started unless the "servicesFacade"
    // node's initializeCoreAutomatically is false). Later calls do nothing. Without a usable configuration the reason
    // is logged, InitializationFailed is raised and Config() stays null.
    static void RuntimeInitializeOnLoad();
    // Ignored (callback not called) while initialized or initializing.
    static void Initialize(std::function<void(bool)> callback = {});
    // Stops the framework for a later restart; the events are raised even when it was not running.
    static void Deinitialize(std::function<void()> callback = {});
    // Stops it without shutting the states down or clearing the "Core" scene.
    static void ShutDown(bool clearServiceInstances, std::function<void()> callback = {});
    // The first started service, in start order, that is a T; null when none.
    template <typename T>
    static std::shared_ptr<T> GetService()
    {
        return Initializer().GetService<T>();
    }
    template <typename T>
    [[deprecated("Use GetService")]] static std::shared_ptr<T> GetModule()
    {
        return GetService<T>();
    }
    // The back key: the focused window when it handles back requests, else the states, else hides the window.
    static void RequestBack();

    // The service properties; the start-up fills them through the setters when it creates the services.
    static std::shared_ptr<::Mirvalen::Config> Config();
    static std::shared_ptr<::Mirvalen::Data::IDataService> Data();
    static std::shared_ptr<Vantle::IScriptletHostService> ScriptletHost();
    static std::shared_ptr<IActivityService> Activity();
    static std::shared_ptr<::Mirvalen::States::IStateService> States();
    static std::shared_ptr<::Mirvalen::Input::IInputService> Input();
    static std::shared_ptr<::Mirvalen::Assets::IAssetsService> Assets();
    static std::shared_ptr<Advertisements::IAdvertsService> Adverts();
    static std::shared_ptr<::Mirvalen::Audio::IAudioService> Audio();
    static std::shared_ptr<::Mirvalen::Localization::ILocalizationService> Localization();
    [[deprecated("Use Localization")]] static std::shared_ptr<::Mirvalen::Localization::ILocalizationService> Locale()
    {
        return Localization();
    }
    static std::shared_ptr<IPluginsService> Plugins();
    static std::shared_ptr<IStoreService> Store();
    static std::shared_ptr<::Mirvalen::UI::IUIService> UI();
    static std::shared_ptr<Logging::ILoggerConfiguratorService> LoggerConfigurator();
    static std::shared_ptr<Initialization::IRemoteConfigHandler> RemoteConfigHandler();

    static void SetConfig(std::shared_ptr<::Mirvalen::Config> value);
    static void SetData(std::shared_ptr<::Mirvalen::Data::IDataService> value);
    static void SetScriptletHost(std::shared_ptr<Vantle::IScriptletHostService> value);
    static void SetActivity(std::shared_ptr<IActivityService> value);
    static void SetStates(std::shared_ptr<::Mirvalen::States::IStateService> value);
    static void SetInput(std::shared_ptr<::Mirvalen::Input::IInputService> value);
    static void SetAssets(std::shared_ptr<::Mirvalen::Assets::IAssetsService> value);
    static void SetAdverts(std::shared_ptr<Advertisements::IAdvertsService> value);
    static void SetAudio(std::shared_ptr<::Mirvalen::Audio::IAudioService> value);
    static void SetLocalization(std::shared_ptr<::Mirvalen::Localization::ILocalizationService> value);
    static void SetPlugins(std::shared_ptr<IPluginsService> value);
    static void SetStore(std::shared_ptr<IStoreService> value);
    static void SetUI(std::shared_ptr<::Mirvalen::UI::IUIService> value);
    static void SetLoggerConfigurator(std::shared_ptr<Logging::ILoggerConfiguratorService> value);
    static void SetRemoteConfigHandler(std::shared_ptr<Initialization::IRemoteConfigHandler> value);

    static bool IsInitialized() { return Initializer().IsInitialized(); }
    static bool IsInitializing() { return Initializer().IsInitializing(); }
    static bool IsDeinitializing();
    static bool IsShuttingDown();

    // The run-time scene "Core", made again when it is gone. Needs a running engine.
    static Platform::Scene Scene();

    static Platform::Event<>& WillInitialize();
    static Platform::Event<>& InitializationSucceeded();
    static Platform::Event<>& InitializationFailed();
    static Platform::Event<>& WillDeinitialize();
    static Platform::Event<>& Deinitialized();

    static CoreInitializer& Initializer();
    // Frees the instances of stopped services; the frame hooks call it once per frame.
    static void ReleaseRetiredInstances();
    // Back to the state of a fresh process: no services, no set-up, no handlers, no cached configuration.
    static void Reset();

private:
    struct State;
    static std::shared_ptr<State>& Current();
};

} // namespace Mirvalen
