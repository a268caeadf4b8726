// DataContainerControllers: the container controllers of one start of the data service, by container key in the
// order keys were first added. It makes and starts them, turns their start events into events keyed by container,
// answers container questions, and runs clears, profile walks and the set-up of deletion queues.
//
//   // given: std::shared_ptr<Properties> properties; DataConflictController& dataConflictController;
//   // given: DataContainerConfigurations configurations; std::string currentProfileIdentifier;
//   DataContainerControllers controllers(properties, dataConflictController);
//   controllers.InitializeDataContainerControllers(configurations, currentProfileIdentifier);
//   controllers.ClearAll([](bool cleared) { ... });
//
// Events (container key), on the main thread, for one start: WillInitializeContainer, then
// ContainerInitializationSucceeded or ContainerInitializationFailed (DataFormatError before a failure caused by
// unreadable data), then the start's callback. Every controller made is handed to the conflict controller, and taken
// back from it when the controllers are stopped or a controller is replaced. Walks over several controllers ask them one after another, each after
// the previous answered; ClearAll asks all at once and counts the answers. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "core/reflection/ordered_dictionary.h"
#include "data/data_conflict_controller.h"
#include "data/data_container_controller.h"
#include "data/profiles.h"

namespace Mirvalen::Data {

using ControllerMap = Reflection::OrderedDictionary<std::string, std::shared_ptr<DataContainerController>>;

class DataContainerControllers {
public:
    // `dataConflictController` must outlive the registry.
    DataContainerControllers(std::shared_ptr<Properties> properties, DataConflictController& dataConflictController);
    DataContainerControllers(const DataContainerControllers&) = delete;
    DataContainerControllers& operator=(const DataContainerControllers&) = delete;

    const ControllerMap& Controllers() const { return dataContainerControllers; }

    void InitializeDataContainerControllers(const DataContainerConfigurations& dataContainerConfigurations,
                                            const std::string& profileIdentifier);
    void InitializeDataContainerController(std::shared_ptr<const DataContainerConfiguration> configuration,
                                           const std::string& profileIdentifier);
    void DeinitializeDataContainerControllers();
    void InitializeDataContainer(const std::string& containerKey, ResultCallback callback);
    void DeinitializeDataContainer(const std::string& containerKey, ResultCallback callback);

    std::shared_ptr<IDataProvider> GetDataProvider(const std::string& dataContainerKey) const;
    bool IsContainerInitialized(const std::string& containerKey) const;
    bool IsContainerInitializing(const std::string& containerKey) const;
    bool IsContainerAvailable(const std::string& containerKey) const;
    bool IsDataFormatCorrect(const std::string& containerKey) const;
    void CanSave(const std::string& containerKey, std::function<void(const std::string&, bool)> callback) const;

    // Whether every container holds nothing of the profile (containers without profile support count as empty).
    void GetProfileState(const ProfilePtr& profile, ProfileStateCallback callback) const;
    void GetProfileState(const ProfilePtr& profile, const std::string& containerKey,
                         ProfileStateCallback callback) const;
    void CheckProfilesStatesSequential(std::vector<ProfilePtr> profiles, ProfileStatesCallback callback) const;
    // Deletes the profile's stored data in every profiled container. Containers without profile support are shared
    // by all profiles (the internal container among them) and are left alone.
    void ClearProfileData(const ProfilePtr& profile, ResultCallback callback) const;
    void ClearProfileData(const ProfilePtr& profile, const std::string& containerKey, ResultCallback callback) const;

    void ClearAll(ResultCallback callback);
    void Clear(const std::string& containerKey, ResultCallback callback);

    // Queues the records for deletion in their containers; the keys of the containers in first-record order, or none
    // (nothing queued) when a record's container has no controller.
    std::optional<std::vector<std::string>> SetupContainersToToDeletePropertiesAndSave(
        const std::vector<std::shared_ptr<PropertyData>>& propertiesToDelete);
    std::optional<std::string> SetupContainersToToDeletePropertyAndSave(const std::shared_ptr<PropertyData>& propertyToDelete);
    void ResetContainerPropertiesToDelete(const std::vector<std::shared_ptr<PropertyData>>& propertiesToDelete);
    void ResetContainerPropertyToDelete(const std::shared_ptr<PropertyData>& propertyToDelete);

    Platform::Event<const std::string&>& WillInitializeContainer() { return willInitializeContainer; }
    Platform::Event<const std::string&>& ContainerInitializationSucceeded() { return containerInitializationSucceeded; }
    Platform::Event<const std::string&>& ContainerInitializationFailed() { return containerInitializationFailed; }
    Platform::Event<const std::string&>& DataFormatError() { return dataFormatError; }

private:
    // A controller's start events, re-raised by container key; they end when the controller is stopped or replaced,
    // with this registry, or with the controller's event when that goes first.
    using Subscriptions = std::vector<Platform::ScopedSubscription>;
    using Groups = Reflection::OrderedDictionary<std::string, std::vector<std::shared_ptr<PropertyData>>>;

    std::shared_ptr<DataContainerController> Find(const std::string& containerKey) const;
    void Subscribe(const std::shared_ptr<DataContainerController>& controller);
    void StartController(const std::shared_ptr<DataContainerController>& controller, ResultCallback callback);
    std::optional<Groups> GroupByContainer(const std::vector<std::shared_ptr<PropertyData>>& records) const;
    void IsProfileEmptySequential(const ProfilePtr& profile, std::vector<std::shared_ptr<DataContainerController>> order,
                                  std::size_t index, ProfileStateCallback callback) const;

    ControllerMap dataContainerControllers;
    DataConflictController& dataConflictController;
    std::shared_ptr<Properties> properties;

    Platform::Event<const std::string&> willInitializeContainer;
    Platform::Event<const std::string&> containerInitializationSucceeded;
    Platform::Event<const std::string&> containerInitializationFailed;
    Platform::Event<const std::string&> dataFormatError;
    // Last: the handlers end before anything they reach goes.
    std::unordered_map<const DataContainerController*, Subscriptions> subscriptions;
};

} // namespace Mirvalen::Data
