/*
 * Runs the framework's start and stop as chains of steps that may each answer at once or later. A
 * start loads the configuration, lets the remote configuration handler go first, discovers and
 * sorts the service types, creates the instances and starts them one by one; a stop walks the same
 * list backwards and ends with the handler. Each start or stop takes a new cycle number, and a
 * late answer carrying an old number is ignored. Objects no longer needed are retired, not
 * destroyed on the spot, because their own code may still be on the call stack;
 * ReleaseRetiredInstances frees them later.
 */
#include "core/services/core_initializer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/config/config_tools.h"
#include "core/config/diagnostics_config.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/invalid_json_format_exception.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/service_ordering.h"

namespace Mirvalen {

using Reflection::TypeInfo;
using Utility::ReflectionUtility;

namespace {

// One service's answer to a start or stop: whether it came inside the call (and so is handled by the loop) or later.
struct Answer {
    // True while the service's call is still on the stack; the loop lowers it right after the call
    // returns.
    bool inCall = true;
    // The first answer counts and later ones are dropped.
    bool given = false;
    // Used by starts only; a stop has no result.
    bool result = false;
};

using Initialization::ServicesFacadeConfigNode;

// The whole full name must match exactly; a partial name or different case does not count.
bool IsFailureIgnored(const ServicesFacadeConfigNode& node, const std::string& implementationFullName)
{
    const auto& ignored = node.ignoredInitializationFailureTypes;
    return std::find(ignored.begin(), ignored.end(), implementationFullName) != ignored.end();
}

void LogStartError(const std::exception& error)
{
    Log::ErrorFormat("Exception while generating config:\n{0}", std::string(error.what()));
}

} // namespace

CoreInitializer::CoreInitializer(FacadeBinding binding) : binding(std::move(binding)) {}

CoreInitializer::~CoreInitializer() = default;

// Reads the node on first use and keeps it. The defaults are returned without being kept, so a
// configuration loaded later is still picked up. The reference must not be held across a load or a
// stop, since both drop the node.
const ServicesFacadeConfigNode& CoreInitializer::ServicesFacadeConfigNode()
{
    if (!servicesFacadeConfigNode && config) {
        servicesFacadeConfigNode =
            config->GetDeserializedPropertyTree<Initialization::ServicesFacadeConfigNode>(
                Initialization::ServicesFacadeConfigNode::ConfigKey);
    }
    if (servicesFacadeConfigNode) return *servicesFacadeConfigNode;
    // Before a configuration is loaded (or without the node type registered) the defaults apply.
    static const Initialization::ServicesFacadeConfigNode defaults;
    return defaults;
}

// May be called repeatedly: once a configuration is held, it returns true without loading. Only
// the invalid-JSON exception becomes false; others pass to the caller.
bool CoreInitializer::InitializeLocalConfig()
{
    if (config) return true;
    try {
        config = ConfigTools::LoadConfig();
    } catch (const Serialization::Json::InvalidJsonFormatException& error) {
        Log::ErrorFormat("Cannot Initialize Core: there is no usable config. {0}", std::string(error.what()));
        return false;
    }
    // Drops a node read from an earlier configuration, so the next read uses the new one.
    servicesFacadeConfigNode.reset();
    if (binding.setConfig) binding.setConfig(config);
    return true;
}

void CoreInitializer::Initialize(std::function<void(bool)> callback)
{
    // Stays true until a stop has fully finished, so this also refuses a start during a stop.
    // Neither refusal calls the callback.
    if (isInitialized) {
        Log::Warning("Core is already initialized. Cannot initialize it again until it's deinitialized.");
        return;
    }
    if (isInitializing) {
        Log::Warning("Core is in process of initialization. Cannot Initialize it again until current initialization "
                     "process fails or until it's deinitialized.");
        return;
    }
    isInitializing = true;
    // Makes answers pending from earlier runs stale. If a start took 5 and the stop 6, this start
    // takes 7, and a late answer holding 5 no longer matches.
    ++cycle;
    // Stored before loading, because a failed load already reports through it.
    initializationCallback = std::move(callback);
    if (!InitializeLocalConfig()) {
        FinishInitialization(false);
        return;
    }
    CreateRemoteConfigHandler();
}

// Every path leads to InitializeServices, now or once the handler answers. A handler that cannot
// be created or that throws is logged and does not fail the start.
void CoreInitializer::CreateRemoteConfigHandler()
{
    const Initialization::ServicesFacadeConfigNode& settings = ServicesFacadeConfigNode();
    std::shared_ptr<Initialization::IRemoteConfigHandler> handler;
    try {
        handler = ReflectionUtility::CreateInstance<Initialization::IRemoteConfigHandler>(
            settings.remoteConfigHandlerTypeName);
    } catch (const std::exception& error) {
        LogStartError(error);
    }
    if (!handler) {
        InitializeServices();
        return;
    }
    // A handler can be left from a start that failed, since only a completed stop takes it away.
    if (remoteConfigHandler) Retire(remoteConfigHandler);
    remoteConfigHandler = handler;
    if (binding.setRemoteConfigHandler) binding.setRemoteConfigHandler(handler);

    // Waiting needs both the handler's ability and the setting. Otherwise it gets no callback and
    // the services start straight after the call.
    if (!(handler->IsAwaitable() && settings.waitForRemoteConfig)) {
        try {
            handler->Initialize(nullptr);
        } catch (const std::exception& error) {
            LogStartError(error);
        }
        InitializeServices();
        return;
    }
    // A handler that raises instead of calling back has given up waiting: the services start without its patch.
    auto answered = std::make_shared<bool>(false);
    // Held weakly, so a handler that keeps the callback does not keep this object alive.
    auto self = weak_from_this();
    const auto started = cycle;
    // Acts only on the first answer, and only while the same start is still in progress.
    auto startServices = [self, started, answered] {
        if (std::exchange(*answered, true)) return;
        auto engine = self.lock();
        if (engine && engine->cycle == started && engine->isInitializing) engine->InitializeServices();
    };
    try {
        handler->Initialize(startServices);
    } catch (const std::exception& error) {
        LogStartError(error);
        // If the handler had already called back before throwing, the answered flag turns this
        // into a no-op.
        startServices();
    }
}

// Works in two passes, because all key types must be known before a plain class can be judged. For
// a key type K with implementations A and B, the first pass makes one initializer for K, and the
// second skips A and B, so neither is also started by itself.
CoreInitializer::InitializerList CoreInitializer::DiscoverServices(CoreServiceInitializer::TypeList& knownServiceTypes)
{
    const TypeInfo* marker = Reflection::TypeRegistry::Current().TypeOf<ICoreService>();
    if (!marker) return {};
    const auto candidates = ReflectionUtility::GetInheritingTypes(marker, true, true);
    InitializerList typeConfigured;
    for (const TypeInfo* candidate : candidates) {
        if (!candidate->Attributes().Has<ServiceTypeKeyAttribute>()) continue;
        auto initializer = std::make_shared<TypeConfigurableCoreServiceInitializer>(candidate, config);
        initializer->Initialize();
        // Recorded even if the initializer later proves unable to create an instance, so its
        // implementations are not picked up as plain services.
        knownServiceTypes.push_back(candidate);
        typeConfigured.push_back(std::move(initializer));
    }
    InitializerList list;
    for (const TypeInfo* candidate : candidates) {
        if (candidate->IsInterface() || candidate->IsAbstract()) continue;
        const bool keyed = std::any_of(knownServiceTypes.begin(), knownServiceTypes.end(),
                                       [&](const TypeInfo* key) { return candidate->IsAssignableTo(key); });
        if (!keyed) list.push_back(std::make_shared<TypeCoreServiceInitializer>(candidate));
    }
    // Key types without a creatable implementation are left out here. The others follow the plain
    // services; the final order comes from the sort.
    for (auto& initializer : typeConfigured) {
        if (initializer->CanCreateInstance()) list.push_back(std::move(initializer));
    }
    // The pointer leads into binding.services, so that list must not change while initializers may
    // use it. The first entry of equal type wins, and a service without one keeps no property.
    for (auto& initializer : list) {
        for (const FacadeProperty& property : binding.services) {
            if (property.declaredType == initializer->ServiceIdentifyingType()) {
                initializer->SetCorePropertyInfo(&property);
                break;
            }
        }
    }
    return list;
}

void CoreInitializer::InitializeServices()
{
    // Set before the steps below, which may report through Exceptions. Null is passed when there
    // is no configuration or it has no such node.
    Exceptions::Initialize(config && config->ContainsPropertyTreeKey(DiagnosticsConfig::ConfigKey)
                               ? config->GetPropertyTree(DiagnosticsConfig::ConfigKey).get()
                               : nullptr);
    CoreServiceInitializer::TypeList knownServiceTypes;
    const InitializerList discovered = DiscoverServices(knownServiceTypes);
    InitializerList sorted;
    try {
        sorted = ServiceOrdering::Sort(discovered, knownServiceTypes);
    } catch (const CyclicDependencyException& cycleError) {
        // Back to idle and the failure reported first, so that a caller that only logs the error can start again.
        FinishInitialization(false);
        Exceptions::Throw(InvalidOperationException(
            "Core initialization failed. Cyclic dependency between services found. Details can be found in inner "
            "exception:\n'" + std::string(cycleError.what()) + "'"));
        // Ends this start even if Throw returns instead of raising.
        return;
    }
    // All unmet requirements are logged before the start is given up, and this happens before any
    // instance is created.
    const auto errors = ServiceOrdering::CheckRequirements(sorted);
    if (!errors.empty()) {
        for (const std::string& error : errors) Log::Error(error);
        isInitializing = false;
        isInitialized = false;
        // Emptied before it is called, so a callback that starts the framework again can store its
        // own without losing it.
        if (auto done = std::exchange(initializationCallback, {})) done(false);
        return;
    }
    // A list is still here when an earlier start failed after creating its services.
    if (coreServiceInitializers) Retire(coreServiceInitializers);
    coreServiceInitializers = std::make_shared<InitializerList>(std::move(sorted));
    // All instances are made before the first is started, so a service being started can already
    // find the others. One that fails to be created is logged and its initializer stays in the
    // list.
    for (const auto& initializer : *coreServiceInitializers) {
        try {
            initializer->CreateServiceInstance();
        } catch (const std::exception& error) {
            LogStartError(error);
        }
    }
    currentlyInitializedServiceIndex = 0;
    InitializeNextServices();
}

// Answers given inside the call are handled by the loop, so the stack does not grow with the
// number of services. With three services where the second answers late, the loop starts 0 and 1
// and returns; the answer then moves the index to 2 and calls this again, which starts the third
// and finishes.
void CoreInitializer::InitializeNextServices()
{
    // The copy keeps the list and its initializers alive if a callback replaces the member.
    const auto list = coreServiceInitializers;
    const auto started = cycle;
    // Turns false as soon as this start has ended or another has begun, so the loop does not touch
    // a newer run's index.
    auto running = [&] { return isInitializing && cycle == started && list == coreServiceInitializers; };
    while (running() && currentlyInitializedServiceIndex < list->size()) {
        const auto initializer = (*list)[currentlyInitializedServiceIndex];
        auto answer = std::make_shared<Answer>();
        auto self = weak_from_this();
        try {
            initializer->InitializeService([self, started, answer](bool result) {
                if (std::exchange(answer->given, true)) return;
                answer->result = result;
                // The loop below reads the result; going on from here would start the next service
                // inside this one's call.
                if (answer->inCall) return;
                auto engine = self.lock();
                if (!engine || engine->cycle != started || !engine->isInitializing) return;
                if (engine->AcceptAnswer(result)) engine->InitializeNextServices();
            });
        } catch (const std::exception& error) {
            // A start that raises is that service's failed start; its fail policy decides what follows.
            LogStartError(error);
            // An answer given before the exception stands: a service that reported success and
            // then threw counts as started.
            if (!std::exchange(answer->given, true)) answer->result = false;
        }
        answer->inCall = false;
        // The index stays on the waiting service, which its late answer relies on.
        if (!answer->given) return;
        if (!AcceptAnswer(answer->result)) return;
    }
    if (running()) FinishInitialization(true);
}

// Takes the result of the service at the current index, which must be in range. True means go on;
// false means the start has been ended and reported, so the caller must return without touching
// the run.
bool CoreInitializer::AcceptAnswer(bool result)
{
    const auto& initializer = (*coreServiceInitializers)[currentlyInitializedServiceIndex];
    const std::string& name = initializer->ServiceType()->FullName();
    Log::InfoFormat("Initialize service of type '{0}'", name);
    // A failed service ends the start only if its policy demands it and its type is not on the
    // ignore list. Otherwise the failure is passed over and the index moves on.
    if (!result && initializer->FailCoreInitializationOnServiceInitializationFail() &&
        !IsFailureIgnored(ServicesFacadeConfigNode(), name)) {
        Log::ErrorFormat("Core initialization failed. Service that failed to initialize is '{0}'", name);
        FinishInitialization(false);
        return false;
    }
    ++currentlyInitializedServiceIndex;
    return true;
}

void CoreInitializer::FinishInitialization(bool result)
{
    Log::InfoFormat("'{0}' initialization finished with {1}.", binding.facadeTypeName,
                    std::string(result ? "success" : "failure"));
    // The flags are settled before the callback runs, so it may start or stop the framework
    // itself.
    isInitializing = false;
    isInitialized = result;
    currentlyInitializedServiceIndex = 0;
    if (auto done = std::exchange(initializationCallback, {})) done(result);
}

// Unlike Initialize, a refused call still calls back, so a caller waiting for the stop is not left
// hanging.
void CoreInitializer::Deinitialize(bool clearServiceInstances, std::function<void()> callback)
{
    // Also covers a start in progress, as isInitialized is still false then.
    if (!isInitialized) {
        Log::Warning("Cannot start deinitialization process until Core is initialized.");
        if (callback) callback();
        return;
    }
    if (isDeinitializing) {
        Log::Warning("Core is being deinitialized. Cannot start another deinitialization process until current one is "
                     "finished.");
        if (callback) callback();
        return;
    }
    isDeinitializing = true;
    ++cycle;
    deinitializationCallback = std::move(callback);
    clearInstancesOnStop = clearServiceInstances;
    Log::InfoFormat("Deinitializing Core class of type '{0}'", binding.facadeTypeName);
    // Counts the services still to be stopped, so the next is at this index minus one: with three
    // it begins at 3 and stops [2], [1], [0].
    currentlyDeinitializedServiceIndex = coreServiceInitializers ? coreServiceInitializers->size() : 0;
    DeinitializeNextServices();
}

// The same scheme as InitializeNextServices: answers inside the call are handled by the loop,
// later ones lower the count and re-enter. The handler is stopped last, after every service.
void CoreInitializer::DeinitializeNextServices()
{
    const auto list = coreServiceInitializers;
    const auto stopping = cycle;
    auto running = [&] { return isDeinitializing && cycle == stopping; };
    auto self = weak_from_this();
    while (running() && currentlyDeinitializedServiceIndex > 0) {
        const auto initializer = (*list)[currentlyDeinitializedServiceIndex - 1];
        Log::InfoFormat("Deinitialize service of type '{0}'", initializer->ServiceType()->FullName());
        // A service without an instance never answers a stop; waiting for it would leave the framework stopping.
        if (!initializer->ServiceInstance()) {
            --currentlyDeinitializedServiceIndex;
            continue;
        }
        auto answer = std::make_shared<Answer>();
        try {
            initializer->DeinitializeService([self, stopping, answer] {
                if (std::exchange(answer->given, true)) return;
                if (answer->inCall) return;
                auto engine = self.lock();
                if (!engine || engine->cycle != stopping || !engine->isDeinitializing) return;
                --engine->currentlyDeinitializedServiceIndex;
                engine->DeinitializeNextServices();
            });
        } catch (const std::exception& error) {
            Log::ErrorFormat("Exception while deinitializing service:\n{0}", std::string(error.what()));
            // A stop that throws counts as finished, so the remaining services are still stopped
            // and a later answer from this one is dropped.
            answer->given = true;
        }
        answer->inCall = false;
        // Waits with the count unchanged; the service's late answer lowers it.
        if (!answer->given) return;
        --currentlyDeinitializedServiceIndex;
    }
    if (!running()) return;
    if (!remoteConfigHandler) {
        FinishDeinitialization();
        return;
    }
    // Keeps the handler alive during its own call, as the callback takes it out of the member.
    const auto handler = remoteConfigHandler;
    auto answered = std::make_shared<bool>(false);
    auto handlerStopped = [self, stopping, answered] {
        if (std::exchange(*answered, true)) return;
        auto engine = self.lock();
        if (!engine || engine->cycle != stopping || !engine->isDeinitializing) return;
        engine->Retire(std::exchange(engine->remoteConfigHandler, nullptr));
        if (engine->binding.setRemoteConfigHandler) engine->binding.setRemoteConfigHandler(nullptr);
        engine->FinishDeinitialization();
    };
    try {
        handler->Deinitialize(handlerStopped);
    } catch (const std::exception& error) {
        Log::ErrorFormat("Exception while deinitializing service:\n{0}", std::string(error.what()));
        // Completes the stop despite the exception; if the handler had already answered, this does
        // nothing.
        handlerStopped();
    }
}

void CoreInitializer::FinishDeinitialization()
{
    if (coreServiceInitializers) {
        // Without clearing, the instances stay attached to their initializers, which are retired
        // below in either case.
        if (clearInstancesOnStop) {
            for (const auto& initializer : *coreServiceInitializers) {
                // Retired first, so that clearing the initializer does not drop the last reference
                // while the service's stop call may still be running.
                Retire(initializer->ServiceInstance());
                initializer->ClearServiceInstance();
            }
        }
        Retire(std::exchange(coreServiceInitializers, nullptr));
    }
    // The tree stays cached in ConfigTools with every patch so far; the next start reads its nodes afresh.
    if (config) config->ClearWeakReferences();
    config.reset();
    servicesFacadeConfigNode.reset();
    if (binding.setConfig) binding.setConfig(nullptr);
    // Lowered before the callback, which may therefore start the framework again at once.
    isInitialized = false;
    isDeinitializing = false;
    if (auto done = std::exchange(deinitializationCallback, {})) done();
}

void CoreInitializer::ReleaseRetiredInstances()
{
    // Destructors may retire more (a service dropping a handler); loop until nothing is left.
    while (!retired.empty()) {
        // The list is moved out first, so objects retired by a destructor go into a fresh list,
        // not the one being cleared; the next pass frees them.
        auto batch = std::exchange(retired, {});
        batch.clear();
    }
}

} // namespace Mirvalen
