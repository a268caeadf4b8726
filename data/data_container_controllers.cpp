/*
 * Keeps one controller for each container key and turns requests by key, or for all containers at
 * once, into calls on those controllers. A configuration becomes a controller that is subscribed
 * to, joined to conflict resolution and, if configured so, started, and its events are passed on
 * under the container's key. Requests for an unknown key are answered with a default or a failed
 * result and do not throw. Requests that span several containers or profiles work on a copied list
 * and gather the answers through callbacks, either one after another or by counting them.
 */
#include "data/data_container_controllers.h"

#include <utility>

#include "platform/main_thread.h"

namespace Mirvalen::Data {

// Starts nothing by itself. Every controller made later shares this one property registry.
DataContainerControllers::DataContainerControllers(std::shared_ptr<Properties> properties,
                                                   DataConflictController& dataConflictController)
    : dataConflictController(dataConflictController), properties(std::move(properties))
{
}

// Returns null for an unknown key. The result shares ownership, so the controller stays alive for
// the caller even if a callback replaces its entry in the map meanwhile.
std::shared_ptr<DataContainerController> DataContainerControllers::Find(const std::string& containerKey) const
{
    const auto* found = dataContainerControllers.Find(containerKey);
    return found ? *found : nullptr;
}

// Handles the configurations in list order. The results of automatic starts are not collected
// here; they are reported only through the events.
void DataContainerControllers::InitializeDataContainerControllers(const DataContainerConfigurations& configurations,
                                                                  const std::string& profileIdentifier)
{
    for (const auto& configuration : configurations) InitializeDataContainerController(configuration, profileIdentifier);
}

// Registers the controller, subscribes to it and joins it to conflict resolution before starting
// it. A start may answer before it returns, so a later subscription could miss its success or
// failure.
void DataContainerControllers::InitializeDataContainerController(
    std::shared_ptr<const DataContainerConfiguration> configuration, const std::string& profileIdentifier)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::InitializeDataContainerController");
    if (!configuration) return;
    auto controller = std::make_shared<DataContainerController>(configuration, profileIdentifier, properties);
    const std::string key = configuration->key;
    // A key configured twice: the later controller takes the place. The replaced one is stopped and unsubscribed, so
    // that two controllers never serve one container.
    if (auto replaced = Find(key)) {
        subscriptions.erase(replaced.get());
        dataConflictController.DeinitializeConflictResolution(*replaced);
        replaced->Deinitialize();
    }
    dataContainerControllers[key] = controller;
    Subscribe(controller);
    dataConflictController.InitializeConflictResolution(controller);
    // A container that is not started here is still registered, and waits for
    // InitializeDataContainer.
    if (configuration->initializeAutomatically) StartController(controller, nullptr);
}

// Passes the controller's own events on as registry events that carry only the container key.
void DataContainerControllers::Subscribe(const std::shared_ptr<DataContainerController>& controller)
{
    Subscriptions handlers;
    // `this` outlives the handlers: they end when the controller is stopped or replaced, and with this registry.
    handlers.emplace_back(controller->InitializationSucceeded(), [this](DataContainerController& started) {
        containerInitializationSucceeded(started.Key());
    });
    handlers.emplace_back(controller->InitializationFailed(), [this](DataContainerController& failed) {
        containerInitializationFailed(failed.Key());
    });
    handlers.emplace_back(controller->DataFormatError(), [this](const std::string& key) { dataFormatError(key); });
    // The handlers are filed under the controller's address and end when this entry is erased, so
    // the entry has to go before its controller does.
    subscriptions[controller.get()] = std::move(handlers);
}

// Announces the attempt before the controller decides on it. A container that is already running
// is therefore announced too, and then answered with false.
void DataContainerControllers::StartController(const std::shared_ptr<DataContainerController>& controller,
                                               ResultCallback callback)
{
    willInitializeContainer(controller->Key());
    controller->Initialize(std::move(callback));
}

// Stops every controller and drops its subscriptions first. The controllers themselves stay in the
// map, so lookups by key still find them.
void DataContainerControllers::DeinitializeDataContainerControllers()
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::DeinitializeDataContainerControllers");
    for (const auto& [key, controller] : dataContainerControllers) {
        subscriptions.erase(controller.get());
        dataConflictController.DeinitializeConflictResolution(*controller);
        controller->Deinitialize();
    }
}

// A container that is unknown or still starting is refused with a warning and the answer false.
// Otherwise the controller itself gives the answer, possibly after this method has returned.
void DataContainerControllers::InitializeDataContainer(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::InitializeDataContainer");
    auto controller = Find(containerKey);
    if (!controller) {
        Log::WarningFormat("Cannot initialize data container '{0}'. Container with this key not found.", containerKey);
    } else if (controller->IsInitializing()) {
        Log::WarningFormat("Cannot initialize data container '{0}' while it's being initialized.", containerKey);
    } else {
        // Returning here keeps the call below for the refusals, so the caller does not get a
        // second answer.
        return StartController(controller, std::move(callback));
    }
    if (callback) callback(false);
}

// Refuses an unknown container and one that is still starting, so that a start is not cut off
// halfway.
void DataContainerControllers::DeinitializeDataContainer(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::DeinitializeDataContainer");
    auto controller = Find(containerKey);
    if (!controller) {
        Log::WarningFormat("Cannot deinitialize data container '{0}'. Container with this key not found.", containerKey);
    } else if (controller->IsInitializing()) {
        Log::WarningFormat("Cannot deinitialize data container '{0}' while it's being initialized.", containerKey);
    } else {
        // The subscriptions and the map entry stay, so a later InitializeDataContainer can start
        // the same controller again and its events are still passed on.
        controller->Deinitialize();
        if (callback) callback(true);
        return;
    }
    if (callback) callback(false);
}

// Gives null for an unknown key, so callers have to check the result.
std::shared_ptr<IDataProvider> DataContainerControllers::GetDataProvider(const std::string& dataContainerKey) const
{
    auto controller = Find(dataContainerKey);
    return controller ? controller->DataProvider() : nullptr;
}

bool DataContainerControllers::IsContainerInitialized(const std::string& containerKey) const
{
    auto controller = Find(containerKey);
    return controller && controller->IsInitialized();
}

bool DataContainerControllers::IsContainerInitializing(const std::string& containerKey) const
{
    auto controller = Find(containerKey);
    return controller && controller->IsInitializing();
}

// A container running on the fallback storage counts as not available, even though
// IsContainerInitialized can be true for it at the same time.
bool DataContainerControllers::IsContainerAvailable(const std::string& containerKey) const
{
    auto controller = Find(containerKey);
    return controller && !controller->IsFallbackProvider();
}

// Only known corruption gives false. A key without a controller counts as correct, so this cannot
// be used to test whether a container exists.
bool DataContainerControllers::IsDataFormatCorrect(const std::string& containerKey) const
{
    auto controller = Find(containerKey);
    return !controller || !controller->IsDataCorrupted();
}

void DataContainerControllers::CanSave(const std::string& containerKey,
                                       std::function<void(const std::string&, bool)> callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::CanSave");
    auto controller = Find(containerKey);
    if (!controller) {
        if (callback) callback(containerKey, false);
        return;
    }
    // The key is captured by value because the caller's string may be gone by the time the answer
    // arrives.
    controller->CanSave([containerKey, callback = std::move(callback)](bool allowed) {
        if (callback) callback(containerKey, allowed);
    });
}

// A profile is empty only if every container reports it empty. The containers are copied into a
// list first, so the walk keeps its positions even if the map changes between two answers.
void DataContainerControllers::GetProfileState(const ProfilePtr& profile, ProfileStateCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::GetProfileState");
    std::vector<std::shared_ptr<DataContainerController>> order;
    for (const auto& [key, controller] : dataContainerControllers) order.push_back(controller);
    IsProfileEmptySequential(profile, std::move(order), 0, std::move(callback));
}

// Asks the container at index and, if it is empty, calls itself for the next one. The first
// container with data ends the walk, and the rest are not asked.
void DataContainerControllers::IsProfileEmptySequential(const ProfilePtr& profile,
                                                        std::vector<std::shared_ptr<DataContainerController>> order,
                                                        std::size_t index, ProfileStateCallback callback) const
{
    // Reached when no container held data, and at once when there are no containers: the profile
    // is then empty.
    if (index == order.size()) {
        if (callback) callback(true, std::make_shared<ProfileState>(profile->Key(), true));
        return;
    }
    // Taken out before the list is moved into the callback below, since the list must not be read
    // here after that.
    auto controller = order[index];
    controller->IsProfileEmpty(profile->UniqueIdentifier(),
                               [this, profile, order = std::move(order), index, callback](bool success, bool empty) {
                                   if (!empty) {
                                       if (callback) callback(success, std::make_shared<ProfileState>(profile->Key(), false));
                                       return;
                                   }
                                   IsProfileEmptySequential(profile, order, index + 1, callback);
                               });
}

// Asks a single container. An unknown key gives success false together with an empty state, so the
// caller has to look at the success flag before trusting the state.
void DataContainerControllers::GetProfileState(const ProfilePtr& profile, const std::string& containerKey,
                                               ProfileStateCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::GetProfileState");
    auto controller = Find(containerKey);
    if (!controller) {
        Log::WarningFormat("Data Container '{0}' does not exist.", containerKey);
        if (callback) callback(false, std::make_shared<ProfileState>(profile->Key(), true));
        return;
    }
    controller->IsProfileEmpty(profile->UniqueIdentifier(), [profile, callback = std::move(callback)](bool success, bool empty) {
        if (callback) callback(success, std::make_shared<ProfileState>(profile->Key(), empty));
    });
}

// Finds the state of each profile in turn and answers once, with the states in the order of the
// given profiles. A missing callback is an error here, since the result would have nowhere to go.
void DataContainerControllers::CheckProfilesStatesSequential(std::vector<ProfilePtr> profiles,
                                                             ProfileStatesCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::CheckProfilesStatesSequential");
    if (!callback) throw ArgumentNullException("callback", "Value cannot be null.");
    // Shared by all steps. The number of states gathered so far is also the index of the next
    // profile: with one state stored, profile 1 is asked next.
    struct Walk {
        std::vector<ProfilePtr> profiles;
        std::vector<ProfileStatePtr> states;
        ProfileStatesCallback callback;
    };
    auto walk = std::make_shared<Walk>(Walk{std::move(profiles), {}, std::move(callback)});
    auto next = std::make_shared<std::function<void()>>();
    // The step refers to itself weakly; each pending answer holds the step alive.
    *next = [this, walk, weakNext = std::weak_ptr<std::function<void()>>(next)]() {
        // An empty profile list ends here on the first step, with success and no states.
        if (walk->states.size() == walk->profiles.size()) return walk->callback(true, std::move(walk->states));
        // The strong reference passes into the pending answer and keeps the step alive until that
        // answer comes. Had the step held itself strongly, it would never be freed.
        auto step = weakNext.lock();
        GetProfileState(walk->profiles[walk->states.size()], [walk, step](bool success, ProfileStatePtr state) {
            // A single failure ends the walk and discards the states gathered so far, so the
            // caller never receives a partial list.
            if (!success) return walk->callback(false, {});
            // Has to come before the next step, which picks its profile by the number of states.
            walk->states.push_back(std::move(state));
            (*step)();
        });
    };
    (*next)();
}

// Clears the profile in one container after another and stops at the first failure. Containers
// cleared before that stay cleared, so false does not mean that nothing changed.
void DataContainerControllers::ClearProfileData(const ProfilePtr& profile, ResultCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::ClearProfileData");
    std::vector<std::shared_ptr<DataContainerController>> order;
    for (const auto& [key, controller] : dataContainerControllers) order.push_back(controller);
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    *step = [profile, order, callback, weakStep = std::weak_ptr<std::function<void(std::size_t)>>(step)](
                std::size_t index) {
        auto self = weakStep.lock();
        // Passes over containers without profile support, whose data belongs to all profiles. With
        // an unprofiled Internal followed by a profiled Local, step 0 moves on to index 1 and
        // clears it, and step 2 reports success. A container without a current definition is not
        // skipped; its controller decides.
        for (; index < order.size(); ++index) {
            const DataContainerDefinition* definition = order[index]->Configuration().CurrentDataContainerDefinition();
            if (!definition || definition->enableProfileSupport) break;
        }
        // Also reached when no container supports profiles; the answer is then true, with nothing
        // cleared.
        if (index == order.size()) {
            if (callback) callback(true);
            return;
        }
        // Holding self keeps the step alive while the container works, because the step refers to
        // itself only weakly.
        order[index]->ClearProfileData(profile->UniqueIdentifier(), [self, index, callback](bool cleared) {
            if (!cleared) {
                if (callback) callback(false);
                return;
            }
            (*self)(index + 1);
        });
    };
    (*step)(0);
}

// Passes the request to one controller without the profile support check of the other overload, so
// the outcome is up to that controller.
void DataContainerControllers::ClearProfileData(const ProfilePtr& profile, const std::string& containerKey,
                                                ResultCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::ClearProfileData");
    auto controller = Find(containerKey);
    if (!controller) {
        Log::WarningFormat("Data Container '{0}' does not exist.", containerKey);
        if (callback) callback(false);
        return;
    }
    controller->ClearProfileData(profile->UniqueIdentifier(), std::move(callback));
}

// Asks every container to delete, without waiting for one before asking the next and without
// stopping at a failure. The caller gets one answer, after the last container has answered.
void DataContainerControllers::ClearAll(ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::ClearAll");
    // Without containers no answer would ever arrive to trigger the callback, so the result is
    // given here, as false.
    if (dataContainerControllers.empty()) {
        if (callback) callback(false);
        return;
    }
    struct Count {
        std::size_t answers = 0;
        bool result = true;
    };
    // Shared by the answers, because some may arrive after this method has returned.
    auto count = std::make_shared<Count>();
    // Fixed before the first request, so that an answer given at once is compared with the full
    // number. With three containers the callback runs at the third answer, and one refusal among
    // them makes the result false.
    const std::size_t expected = dataContainerControllers.size();
    // A copied list, since a callback may reach back into this registry and change the map during
    // the loop.
    std::vector<std::shared_ptr<DataContainerController>> order;
    for (const auto& [key, controller] : dataContainerControllers) order.push_back(controller);
    for (const auto& controller : order) {
        controller->DeleteAllProperties([count, expected, key = controller->Key(), callback](bool deleted) {
            ++count->answers;
            count->result = count->result && deleted;
            if (!deleted) Log::ErrorFormat("Failed to delete properties in '{0}'", key);
            if (count->answers == expected && callback) callback(count->result);
        });
    }
}

void DataContainerControllers::Clear(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::Clear");
    auto controller = Find(containerKey);
    if (!controller) {
        Log::WarningFormat("'{0}' clear failed. Data Container '{1}' not found.", "DataService", containerKey);
        if (callback) callback(false);
        return;
    }
    controller->DeleteAllProperties(std::move(callback));
}

// Sorts records by the container they belong to now, keeping the order within each group, and
// skips null records. If even one container is unknown, no groups are returned, so callers can
// check everything before they change anything.
std::optional<DataContainerControllers::Groups>
DataContainerControllers::GroupByContainer(const std::vector<std::shared_ptr<PropertyData>>& records) const
{
    Groups groups;
    for (const auto& record : records) {
        if (!record) continue;
        groups[record->CurrentDataContainerKey()].push_back(record);
    }
    for (const auto& [key, group] : groups) {
        if (!Find(key)) {
            Log::Warning("Unable to remove all properties. Trying to remove properties from non existing containers.");
            return std::nullopt;
        }
    }
    return groups;
}

// Queues the records at their containers and returns the keys of those containers. Nothing is
// saved here. No value means an unknown container and nothing queued, while an empty list means
// there was nothing to queue.
std::optional<std::vector<std::string>> DataContainerControllers::SetupContainersToToDeletePropertiesAndSave(
    const std::vector<std::shared_ptr<PropertyData>>& propertiesToDelete)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::SetupContainersToToDeletePropertiesAndSave");
    std::optional<Groups> groups = GroupByContainer(propertiesToDelete);
    if (!groups) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& [key, group] : *groups) {
        // Find cannot give null here, because grouping has already confirmed every key.
        Find(key)->SetPropertiesToDelete(group);
        keys.push_back(key);
    }
    return keys;
}

std::optional<std::string> DataContainerControllers::SetupContainersToToDeletePropertyAndSave(
    const std::shared_ptr<PropertyData>& propertyToDelete)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::SetupContainersToToDeletePropertyAndSave");
    auto keys = SetupContainersToToDeletePropertiesAndSave({propertyToDelete});
    // A null record is skipped by the grouping and leaves the list empty, which has to be caught
    // before front is read.
    if (!keys || keys->empty()) return std::nullopt;
    return keys->front();
}

// Takes records back out of the deletion queues. As with queuing, one unknown container leaves all
// the queues as they are.
void DataContainerControllers::ResetContainerPropertiesToDelete(
    const std::vector<std::shared_ptr<PropertyData>>& propertiesToDelete)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::ResetContainerPropertiesToDelete");
    std::optional<Groups> groups = GroupByContainer(propertiesToDelete);
    if (!groups) return;
    for (const auto& [key, group] : *groups) Find(key)->ResetPropertiesToDelete(group);
}

// Goes through the list version, so a null record changes nothing and an unknown container only
// logs the warning.
void DataContainerControllers::ResetContainerPropertyToDelete(const std::shared_ptr<PropertyData>& propertyToDelete)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerControllers::ResetContainerPropertyToDelete");
    ResetContainerPropertiesToDelete({propertyToDelete});
}

} // namespace Mirvalen::Data
