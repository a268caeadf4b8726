// DataService: the framework's persistent-data service (Core::Data()). It owns the property registry, the profiles,
// the container controllers, the save controller and the automatic saving of one start of the framework, wires them
// from the "data" configuration node, and is the only data object the rest of the system talks to.
//
//   // given: std::shared_ptr<DataService> data;
//   auto coins = Core::Data()->GetProperty<int>("coins", 0, "Local");
//   coins->SetValue(coins->Value() + 5);                  // saved by the container's saving mode
//   data->SaveImmediately("Local", [](const std::string& key, bool saved) { ... });
//
// Requests that reach storage are refused with a warning (and a false answer) until the start has called back; the
// start always succeeds, failed containers report through the container events. A profile switch and the
// clear-and-reinitialize operations restart the whole framework, which makes a new instance. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/data_service_interface.h"
#include "data/automatic_save_controller.h"
#include "data/data_conflict_controller.h"
#include "data/data_container_controllers.h"
#include "data/data_save_controller.h"
#include "data/profiles.h"
#include "data/properties.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

// Always owned by a shared_ptr (Core holds it; the registry makes it with make_shared): save answers that arrive
// after the service went find it through weak_from_this and touch nothing of it.
class DataService : public AsyncCoreService,
                    public virtual IDataService,
                    public std::enable_shared_from_this<DataService> {
public:
    static constexpr const char* CurrentProfileIdentifierPropertyKey = "dataServiceCurrentProfileId";
    using IDataService::ResultCallback;
    using IDataService::KeyCallback;

    DataService();
    ~DataService() override;

    // The members of IDataService. Its deprecated ones are marked there only: the compiler reports a mark on an
    // override wherever the class's vtable is made.

    // Configuration keys; empty (none) before the start has read the node.
    std::string DefaultLocalContainerKey() const override;
    std::string DefaultContainerKey() const override;
    std::string DefaultCloudContainerKey() const override;
    std::optional<std::string> InternalContainerKey() const override;
    std::optional<std::string> CurrentProfileKey() const override;
    std::string CurrentProfileIdentifier();
    void SetCurrentProfileIdentifier(const std::string& value);

    bool IsContainerInitialized(const std::string& containerKey) const override;
    bool IsContainerInitializing(const std::string& containerKey) const override;
    void InitializeDataContainer(const std::string& containerKey, ResultCallback callback = {}) override;
    void DeinitializeDataContainer(const std::string& containerKey, ResultCallback callback = {}) override;
    bool IsContainerAvailable(const std::string& containerKey) const override;
    bool HasContainer(const std::string& containerKey) const override;
    bool IsDataFormatCorrect(const std::string& containerKey) const override;
    void CanSave(const std::string& containerKey, KeyCallback callback) const override;
    std::shared_ptr<IDataProvider> GetDataProvider(const std::string& dataContainerKey) const;

    Properties& PropertyRegistry() { return *properties; }
    bool RemoveProperty(const std::string& key) override;
    bool ContainsPropertyKey(const std::string& key) const override { return properties->ContainsPropertyKey(key); }

    // The property under `key`, made when absent in the container the configuration assigns, else the requested one,
    // else the configuration's default container; a missing default is T's own. Null (logged) when the key holds
    // another value type. The container forms take a ContainerKey so that a string default is never read as one.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key)
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
        return properties->GetProperty<T>(key);
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, ContainerKey dataContainerKey)
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
        return properties->GetProperty<T>(key, std::move(dataContainerKey));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, T defaultValue)
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
        return properties->GetProperty<T>(key, std::move(defaultValue));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(const std::string& key, T defaultValue,
                                                  const std::string& dataContainerKey)
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
        return properties->GetProperty<T>(key, std::move(defaultValue), ContainerKey{dataContainerKey});
    }
    // The untyped form: a SmartProperty of `propertyType`, returned without a type check; null (reported) when it
    // cannot be made or `defaultValue` is not exactly of that type. No container: the default container.
    std::shared_ptr<ISmartProperty> GetProperty(const std::string& key, const Reflection::TypeInfo* propertyType,
                                                const std::any& defaultValue,
                                                std::optional<std::string> dataContainerKey = std::nullopt) override
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
        return properties->GetProperty(key, propertyType, defaultValue, std::move(dataContainerKey));
    }
    // The properties whose current container is `dataContainerKey`, in registry order.
    Reflection::OrderedDictionary<std::string, std::shared_ptr<ISmartProperty>>
    GetProperties(const std::string& dataContainerKey) const override
    {
        return properties->GetProperties(dataContainerKey);
    }
    // A property of no container: never saved.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetTemporaryProperty(const std::string& key, T defaultValue = T{})
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::GetTemporaryProperty");
        return properties->GetTemporaryProperty<T>(key, std::move(defaultValue));
    }
    // The holder's registered type (SmartProperty`1[[T]]) and its value type; null without a record.
    const Reflection::TypeInfo* GetPropertyType(const std::string& key) const override
    {
        return properties->GetPropertyType(key);
    }
    const Reflection::TypeInfo* GetPropertyValueType(const std::string& key) const override
    {
        return properties->GetPropertyValueType(key);
    }

    void SaveAll(ResultCallback callback = {}) override { SaveAllInternal(false, std::move(callback)); }
    void SaveAllImmediately(ResultCallback callback = {}) override { SaveAllInternal(true, std::move(callback)); }
    void Save(const std::string& containerKey, KeyCallback callback = {}) override;
    void SaveImmediately(const std::string& containerKey, KeyCallback callback = {}) override;
    void SaveProperty(const std::string& propertyKey, KeyCallback callback = {}) override;
    void SavePropertyImmediately(const std::string& propertyKey, KeyCallback callback = {}) override;
    // Refused (false, nothing moved) before the start or when the target has no controller: the moved records would
    // otherwise leave the source's stored data and reach no storage at all.
    void MoveProperties(const std::string& sourceContainerKey, const std::string& targetContainerKey,
                        ResultCallback callback = {}) override;

    // A successful save of the container takes the property out of storage and the registry; a failed one leaves it.
    void DeletePropertyAndSave(const std::string& key, ResultCallback callback = {}) override
    {
        DeletePropertyInternal(key, false, std::move(callback));
    }
    void DeletePropertyAndSaveImmediately(const std::string& key, ResultCallback callback = {}) override
    {
        DeletePropertyInternal(key, true, std::move(callback));
    }
    void DeletePropertiesAndSave(const std::vector<std::string>& keys, ResultCallback callback = {}) override
    {
        DeletePropertiesInternal(keys, false, std::move(callback));
    }
    void DeletePropertiesAndSaveImmediately(const std::vector<std::string>& keys, ResultCallback callback = {}) override
    {
        DeletePropertiesInternal(keys, true, std::move(callback));
    }
    void DeletePropertyWithoutSave(const std::string& key) override
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::DeletePropertyWithoutSave");
        properties->RemoveProperty(key);
    }
    void DeletePropertiesWithoutSave(const std::vector<std::string>& keys) override
    {
        PLATFORM_CHECK_MAIN_THREAD("DataService::DeletePropertiesWithoutSave");
        for (const auto& key : keys) properties->RemoveProperty(key);
    }

    void ClearAll(ResultCallback callback = {}) override;
    void Clear(const std::string& containerKey, ResultCallback callback = {}) override;
    // Clears, then restarts the framework; the callback gets the clear's result once the restart has finished.
    void ClearAllAndReinitialize(ResultCallback callback = {}) override
    {
        ClearAllThenRestart(std::move(callback));
    }
    void ClearAndReinitialize(const std::string& containerKey,
                                                                                      ResultCallback callback = {}) override
    {
        ClearThenRestart(containerKey, std::move(callback));
    }
    // The same restart: the application is not quit.
    void ClearAllAndQuit() override { ClearAllThenRestart({}); }
    void ClearAndQuit(const std::string& containerKey) override
    {
        ClearThenRestart(containerKey, {});
    }

    void SwitchProfile(const std::string& profileKey) override;
    ProfilePtr GetProfile(const std::string& profileKey) const override { return profiles.GetProfile(profileKey); }
    std::vector<ProfilePtr> GetProfiles() const override { return profiles.GetProfiles(); }
    std::vector<std::string> GetProfilesKeys() const override { return profiles.GetProfilesKeys(); }
    // Whether the profile has stored data, in every container (stopping at the first that has) or in one. An unknown
    // profile answers false with IsEmpty false for all containers, IsEmpty true for one; an unknown container false.
    // The answers come once the containers answered, on the main thread.
    void GetProfileState(const std::string& profileKey, ProfileStateCallback callback) const override;
    void GetProfileState(const std::string& profileKey, const std::string& containerKey,
                         ProfileStateCallback callback) const override;
    // Every profile's state, in configured order; false and no states when one check fails. An empty callback
    // throws ArgumentNullException.
    void GetProfilesStates(ProfileStatesCallback callback) const override;
    // Deletes the profile's stored data (values in memory stay until the next start). Containers without profile
    // support hold what all profiles share, the current profile's identifier among it, and are left alone.
    void ClearProfileData(const std::string& profileKey, ResultCallback callback = {}) override;
    void ClearProfileData(const std::string& profileKey, const std::string& containerKey, ResultCallback callback = {}) override;

    Platform::Event<const std::string&>& WillInitializeContainer() override { return dataContainerControllers->WillInitializeContainer(); }
    Platform::Event<const std::string&>& ContainerInitializationSucceeded() override
    {
        return dataContainerControllers->ContainerInitializationSucceeded();
    }
    Platform::Event<const std::string&>& ContainerInitializationFailed() override
    {
        return dataContainerControllers->ContainerInitializationFailed();
    }
    Platform::Event<const std::string&>& DataFormatError() override { return dataContainerControllers->DataFormatError(); }
    Platform::Event<const std::string&>& WillSaveContainer() override { return dataSaveController->WillSaveContainer(); }
    Platform::Event<const std::string&>& SavingContainerSucceeded() override { return dataSaveController->SavingContainerSucceeded(); }
    Platform::Event<const std::string&>& SavingContainerFailed() override { return dataSaveController->SavingContainerFailed(); }
    Platform::Event<const std::string&>& WillSaveProperty() override { return dataSaveController->WillSaveProperty(); }
    Platform::Event<const std::string&>& SavingPropertySucceeded() override { return dataSaveController->SavingPropertySucceeded(); }
    Platform::Event<const std::string&>& SavingPropertyFailed() override { return dataSaveController->SavingPropertyFailed(); }
    Platform::Event<const std::string&>& DataSaveError() override { return dataSaveController->DataSaveError(); }
    Platform::Event<const std::string&>& PropertyCreated() override { return propertyCreated; }
    Platform::Event<const std::string&>& PropertyRemoved() override { return propertyRemoved; }
    Platform::Event<const std::string&>& PropertyDeleted() override { return propertyDeleted; }

    // Data conflicts reported by providers: the gathered conflict, the outcome once every container reported, and
    // the older per-container form. See DataConflictController for when each fires.
    Platform::Event<std::shared_ptr<IDataConflict>>& DataConflict() override { return dataConflictController->DataConflict(); }
    Platform::Event<std::shared_ptr<const IDataConflictResolutionStatus>>& DataConflictResolutionFinished() override
    {
        return dataConflictController->DataConflictResolutionFinished();
    }
    DataConflictLegacyEvent& DataConflictLegacy() override
    {
        return dataConflictController->DataConflictLegacy();
    }
    // True while the outcome of a signalled conflict is still being counted.
    bool IsResolvingConflict() const override { return dataConflictController->IsResolvingConflict(); }

protected:
    void OnInitialize(std::function<void(bool result)> done) override;
    void OnDeinitialize(std::function<void()> done) override;
    std::shared_ptr<ISmartProperty> GetOrAddProperty(std::string_view key, std::shared_ptr<ISmartProperty> created,
                                                     std::optional<std::string_view> dataContainerKey) override;
    std::shared_ptr<ISmartProperty> GetOrAddTemporaryProperty(std::string_view key,
                                                              std::shared_ptr<ISmartProperty> created) override;

private:
    void RegisterFormerTypeNames() const;
    void SaveAllInternal(bool isImmediate, ResultCallback callback);
    void SaveContainerInternal(const std::string& containerKey, bool isImmediate, KeyCallback callback);
    void SavePropertyInternal(const std::string& propertyKey, bool isImmediate, KeyCallback callback);
    void FinishDeinitialize(std::function<void()> done);
    void DeletePropertyInternal(const std::string& key, bool isImmediate, ResultCallback callback);
    void DeletePropertiesInternal(const std::vector<std::string>& keys, bool isImmediate, ResultCallback callback);
    void SaveContainersSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index, bool isImmediate,
                                  std::shared_ptr<std::vector<std::shared_ptr<PropertyData>>> found,
                                  ResultCallback callback);
    bool CanClear(const ResultCallback& callback) const;
    void ClearAllThenRestart(ResultCallback callback);
    void ClearThenRestart(const std::string& containerKey, ResultCallback callback);
    static void Restart(bool result, ResultCallback callback);
    // The profile under `profileKey`, or null with the warning that it does not exist.
    ProfilePtr FindProfile(const std::string& profileKey) const;

    std::shared_ptr<Properties> properties;
    Profiles profiles;
    std::unique_ptr<DataConflictController> dataConflictController;
    std::unique_ptr<DataContainerControllers> dataContainerControllers;
    std::unique_ptr<DataSaveController> dataSaveController;
    std::unique_ptr<AutomaticSaveController> automaticSaveController;
    std::shared_ptr<SmartProperty<std::string>> currentProfileIdentifierProperty;
    std::shared_ptr<DataConfigNode> dataConfigNode;
    Platform::Event<const std::string&> propertyCreated;
    Platform::Event<const std::string&> propertyRemoved;
    Platform::Event<const std::string&> propertyDeleted;
    // The registry's property events, re-raised by key, from the start to the stop.
    Platform::ScopedSubscription propertyCreatedSubscription;
    Platform::ScopedSubscription propertyRemovedSubscription;
    // The automatic saving's subscription to updates of the live configuration node.
    Platform::ScopedSubscription configUpdated;
};

} // namespace Mirvalen::Data
