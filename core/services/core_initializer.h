// CoreInitializer: the framework's start-up engine. It loads the configuration, creates the remote-configuration
// handler, discovers every service type in registry order, picks each implementation, orders them by their
// declarations, creates them (filling the facade's properties) and starts them one after another; it stops them in
// reverse order. Core owns one; tests may build their own over a fake binding.
//
//   // given: FacadeBinding binding;
//   auto engine = std::make_shared<CoreInitializer>(binding);   // reads ConfigTools::LoadConfig() at each start
//   engine->Initialize([](bool ok) { Log::Info(ok ? "up" : "down"); });
//   engine->Deinitialize([] { /* every service stopped, instances released at the end of the frame */ });
//
// Main thread only. Callbacks run once: synchronously when every service answers at once, else when the last
// asynchronous answer arrives. Stopped instances are kept until ReleaseRetiredInstances (called once per frame), so a
// service may restart the framework from inside its own call.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/config/remote_config_handler.h"
#include "core/config/services_facade_config_node.h"
#include "core/services/service_initializer.h"

namespace Mirvalen {

// How the start-up reaches the facade whose properties receive the configuration, the handler and the services.
struct FacadeBinding {
    std::string facadeTypeName;
    std::vector<FacadeProperty> services;
    std::function<void(std::shared_ptr<Config>)> setConfig;
    std::function<void(std::shared_ptr<Initialization::IRemoteConfigHandler>)> setRemoteConfigHandler;
};

class CoreInitializer : public std::enable_shared_from_this<CoreInitializer> {
public:
    using InitializerList = std::vector<std::shared_ptr<CoreServiceInitializer>>;
    explicit CoreInitializer(FacadeBinding binding);
    ~CoreInitializer();
    CoreInitializer(const CoreInitializer&) = delete;
    CoreInitializer& operator=(const CoreInitializer&) = delete;

    // Refused with a warning (callback not called) while initialized or initializing.
    void Initialize(std::function<void(bool)> callback);
    void Deinitialize(std::function<void()> callback) { Deinitialize(true, std::move(callback)); }
    // Refused with a warning (callback called at once) before the start has finished or while stopping.
    void Deinitialize(bool clearServiceInstances, std::function<void()> callback);
    // Takes the configuration (ConfigTools::LoadConfig, cached per process) once per start-up cycle. False, with the
    // reason logged, when there is no usable configuration: the start-up cannot go on.
    bool InitializeLocalConfig();

    // The first service, in start order, whose instance is a T; null when none.
    template <typename T>
    std::shared_ptr<T> GetService() const
    {
        if (!coreServiceInitializers) return nullptr;
        for (const auto& initializer : *coreServiceInitializers) {
            if (auto found = std::dynamic_pointer_cast<T>(initializer->ServiceInstance())) return found;
        }
        return nullptr;
    }

    bool IsInitialized() const { return isInitialized; }
    bool IsInitializing() const { return isInitializing; }
    bool IsDeinitializing() const { return isDeinitializing; }
    const std::shared_ptr<::Mirvalen::Config>& Config() const { return config; }
    // The "servicesFacade" node of the current configuration (its defaults before one is loaded).
    const Initialization::ServicesFacadeConfigNode& ServicesFacadeConfigNode();
    // The services in start order; null before discovery and after a full stop.
    const InitializerList* ServiceInitializers() const { return coreServiceInitializers.get(); }

    // Frees stopped instances and dropped initializers. Called once per frame, outside any service call.
    void ReleaseRetiredInstances();

private:
    void CreateRemoteConfigHandler();
    void InitializeServices();
    InitializerList DiscoverServices(CoreServiceInitializer::TypeList& knownServiceTypes);
    void InitializeNextServices();
    bool AcceptAnswer(bool result);
    void FinishInitialization(bool result);
    void DeinitializeNextServices();
    void FinishDeinitialization();
    void Retire(std::shared_ptr<void> object) { retired.push_back(std::move(object)); }

    FacadeBinding binding;
    std::shared_ptr<Initialization::IRemoteConfigHandler> remoteConfigHandler;
    std::shared_ptr<InitializerList> coreServiceInitializers;
    std::function<void(bool)> initializationCallback;
    std::function<void()> deinitializationCallback;
    std::size_t currentlyInitializedServiceIndex = 0;
    std::size_t currentlyDeinitializedServiceIndex = 0;
    bool clearInstancesOnStop = true;
    std::shared_ptr<::Mirvalen::Config> config;
    std::shared_ptr<Initialization::ServicesFacadeConfigNode> servicesFacadeConfigNode;
    bool isInitialized = false;
    bool isInitializing = false;
    bool isDeinitializing = false;
    // Answers from an earlier start or stop are ignored once a new one has begun.
    std::uint64_t cycle = 0;
    std::vector<std::shared_ptr<void>> retired;
};

} // namespace Mirvalen
