// DataContainerController: runs one configured data container for one start of the data service and one profile.
// It makes the data container from the current storage definition (the default container when that cannot be used),
// loads the stored records into the property registry — from an older storage definition when the current one holds
// nothing readable, with configured converters bringing old value formats up to date — and carries out the saves
// and deletes asked of it.
//
//   // given: std::shared_ptr<const DataContainerConfiguration> configuration; std::string profileIdentifier;
//   // given: std::shared_ptr<Properties> properties;
//   auto controller = std::make_shared<DataContainerController>(configuration, profileIdentifier, properties);
//   controller->Initialize([](bool started) { ... });
//   controller->SaveAllProperties(/*isImmediate=*/true, [](bool saved, auto error) { ... });
//
// Events, on the main thread: WillInitialize when a start begins; InitializationSucceeded or InitializationFailed
// before the start's callback; DataFormatError (the container key) before InitializationFailed when the stored data
// could not be read. WillCheckDataConflict, DataConflictChecked, DataConflict and DataConflictResolutionFinished
// re-raise the data container's events, the last two with the container key in front. Unreadable data mark the controller corrupted for good: it refuses every save from then on.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_container.h"
#include "data/data_container_controller_interfaces.h"
#include "platform/event.h"

namespace Mirvalen::Data {

// (container key, conflicting containers by profile identifier, use current, use alternative, failed)
using DataContainerControllerConflict = Platform::Event<const std::string&, const ConflictingDataContainersMap&,
                                                        ConflictAction, ConflictAction, ConflictAction>;
// (container key, requiresCoreRestart, error text; empty on success)
using DataContainerControllerConflictResolution = Platform::Event<const std::string&, bool, const std::string&>;

class DataContainerController : public IDataContainerController,
                                public std::enable_shared_from_this<DataContainerController> {
public:
    using SaveCallback = DataContainer::SaveCallback;
    using PropertySaveCallback = DataContainer::PropertySaveCallback;

    DataContainerController(std::shared_ptr<const DataContainerConfiguration> dataContainerConfiguration,
                            std::string profileIdentifier, std::shared_ptr<Properties> properties);

    // The container used when the configured one cannot be: chunked Binary text in the stored settings, profiled.
    static DataContainerDefinition DefaultContainerDefinition();
    // A container of the kind the definition's formatter needs, set up on its provider; null when it cannot be made.
    static std::shared_ptr<DataContainer> CreateDataContainer(const std::string& uniqueDataIdentifier,
                                                              const std::string& profileIdentifier,
                                                              const DataContainerDefinition* dataContainerDefinition);

    void Initialize(ResultCallback callback);
    void Deinitialize();

    void IsProfileEmpty(const std::string& profileIdentifier, ProfileEmptyCallback callback);
    void ClearProfileData(const std::string& profileIdentifier, ResultCallback callback);

    void SetPropertiesToDelete(const std::vector<std::shared_ptr<PropertyData>>& records);
    void ResetPropertiesToDelete(const std::vector<std::shared_ptr<PropertyData>>& records);
    void DeleteAllProperties(ResultCallback callback);

    void CanSave(ResultCallback callback);
    void SaveAllProperties(bool isImmediate, SaveCallback callback);
    void SaveProperties(const std::vector<std::shared_ptr<PropertyData>>& propertiesData,
                        bool forceSynchronousSerialization, SaveCallback callback);
    void SaveProperty(std::shared_ptr<PropertyData> propertyData, bool isImmediate, PropertySaveCallback callback);
    // Every registry record of this container that is not queued for deletion, in registry order.
    PropertyDataMap GetContainerProperties() const;

    // What a provider reports about changed stored data: everything, or one property.
    void DataContainerOnDataUpdated();
    void DataContainerOnPropertyDataUpdated(const std::string& propertyKey);

    // IDataContainerController
    const std::string& Key() const override { return configuration->key; }
    Properties& ContainerProperties() const override { return *properties; }
    void SaveProperty(const std::string& propertyKey, std::function<void(const std::string&, bool)> callback) override;

    const DataContainerConfiguration& Configuration() const { return *configuration; }
    const std::shared_ptr<DataContainer>& GetDataContainer() const { return dataContainer; }
    std::shared_ptr<IDataProvider> DataProvider() const { return dataContainer ? dataContainer->Provider() : nullptr; }
    const std::string& ProfileIdentifier() const { return profileIdentifier; }
    bool IsDataCorrupted() const { return isDataCorrupted; }
    bool IsInitializing() const { return isInitializing; }
    bool IsFallbackProvider() const { return isFallbackProvider; }
    bool IsInitialized() const
    {
        return dataContainer && !isDataCorrupted && !isLoadingProperties && dataContainer->IsInitialized();
    }
    const std::vector<std::shared_ptr<PropertyData>>& PropertiesQueuedForDelete() const
    {
        return propertiesQueuedForDelete;
    }

    Platform::Event<DataContainerController&>& WillInitialize() { return willInitialize; }
    Platform::Event<DataContainerController&>& InitializationSucceeded() { return initializationSucceeded; }
    Platform::Event<DataContainerController&>& InitializationFailed() { return initializationFailed; }
    Platform::Event<const std::string&>& DataFormatError() { return dataFormatError; }
    Platform::Event<>& WillCheckDataConflict() { return willCheckDataConflict; }
    Platform::Event<>& DataConflictChecked() { return dataConflictChecked; }
    DataContainerControllerConflict& DataConflict() { return dataConflict; }
    DataContainerControllerConflictResolution& DataConflictResolutionFinished() { return dataConflictResolutionFinished; }

private:
    using LoadAnswer = std::function<void(bool loaded)>;
    using PreviousDataAnswer = std::function<void(bool found, PropertyDataMap records)>;

    void MakeDataContainer();
    void SubscribeConflictEvents();
    void LoadProperties(bool isSuccessful, ResultCallback callback);
    void FinishStart(bool succeeded, const ResultCallback& callback);
    void TryLoadContainerDataIntoProperties(LoadAnswer answer);
    void FinishLoad(bool loaded, const PropertyDataMap& records, const LoadAnswer& answer);
    void TryLoadPreviousProviderData(int index, PreviousDataAnswer answer);
    void FireKeptSerializationErrors();
    void SetProperties(const PropertyDataMap& records);
    void SetProperty(const std::string& key, const std::shared_ptr<PropertyData>& record);
    void UpdatePropertyFormat(const std::vector<std::string>& converters, PropertyData& record) const;
    void RemoveProperties();
    bool CanSaveProperties(std::string& error) const;
    void MarkCorrupted();
    // A provider's outside updates reach the registry only while the container is running.
    void SubscribeUpdateEvents();
    void UnsubscribeUpdateEvents();

    std::shared_ptr<DataContainer> dataContainer;
    std::shared_ptr<Properties> properties;
    std::vector<std::shared_ptr<PropertyData>> propertiesQueuedForDelete;
    std::shared_ptr<const DataContainerConfiguration> configuration;
    bool isSettingProperties = false;
    bool isDataCorrupted = false;
    bool isLoadingProperties = false;
    // The error signals of unreadable current data, fired only when no older definition can be read either.
    std::vector<DataContainer::SignalAction> currentSerializationErrorResponses;
    std::string profileIdentifier;
    bool isInitializing = false;
    bool isFallbackProvider = false;
    Platform::ScopedSubscription dataUpdated;
    Platform::ScopedSubscription propertyDataUpdated;

    Platform::Event<DataContainerController&> willInitialize;
    Platform::Event<DataContainerController&> initializationSucceeded;
    Platform::Event<DataContainerController&> initializationFailed;
    Platform::Event<const std::string&> dataFormatError;
    Platform::Event<> willCheckDataConflict;
    Platform::Event<> dataConflictChecked;
    DataContainerControllerConflict dataConflict;
    DataContainerControllerConflictResolution dataConflictResolutionFinished;
};

} // namespace Mirvalen::Data
