// IDataService: the data service as every other module sees it — typed observable values kept under keys in data
// containers, persisted by the container's save mode, profiles, clearing, saving and the conflict events. An
// asynchronous service; Core holds it as Core::Data(). Callers outside the data module use only this interface.
//
//   // given: void Report(bool ok);
//   auto data = Core::Data();
//   auto language = data->GetProperty<std::string>("localeLang", "English", data->DefaultLocalContainerKey());
//   language->SetValue("German");                                        // persisted by the data service
//   data->SaveImmediately(data->DefaultLocalContainerKey(), [](const std::string&, bool ok) { Report(ok); });
//
// Every member is main-thread only. Events are raised on the main thread by the part of the service that owns them
// (container registry, save controller, conflict controller, the service itself); they exist from construction, so
// handlers may be added before the service starts, and handlers may add and remove handlers while one is raised.
// Completion callbacks are called once, possibly inside the call; an empty one is allowed.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/ordered_dictionary.h"
#include "core/reflection/type_info.h"
#include "core/services/core_service.h"
#include "core/smart_property.h"
#include "platform/event.h"

namespace Mirvalen::Data {

// Records the data module defines and hands out only by pointer.
class IDataConflict;
class IReadonlyDataContainer;

// The container a request names, kept apart from a default value of type string.
struct ContainerKey {
    std::string key;
};

class IProfile {
public:
    virtual ~IProfile() = default;
    virtual const std::string& Key() const = 0;
    virtual const std::string& UniqueIdentifier() const = 0;
};

class IProfileState {
public:
    virtual ~IProfileState() = default;
    virtual const std::string& Key() const = 0;
    virtual bool IsEmpty() const = 0;
};

using ProfilePtr = std::shared_ptr<const IProfile>;
using ProfileStatePtr = std::shared_ptr<const IProfileState>;
using ProfileStateCallback = std::function<void(bool success, ProfileStatePtr state)>;
using ProfileStatesCallback = std::function<void(bool success, std::vector<ProfileStatePtr> states)>;

// The outcome of one conflict resolution, handed to DataConflictResolutionFinished.
class IDataConflictResolutionStatus {
public:
    virtual ~IDataConflictResolutionStatus() = default;
    // Whether a provider asked for a framework restart to take the chosen data in.
    virtual bool IsCoreRestartRequired() const = 0;
    // No error recorded, and as many reports as containers.
    virtual bool IsSuccessful() const = 0;
    virtual const std::vector<std::string>& ConflictingDataContainersKeys() const = 0;
    virtual bool IsDataContainerConflictResolutionSuccessful(const std::string& containerKey) const = 0;
    virtual std::optional<std::string> GetDataContainerConflictResolutionError(const std::string& containerKey) const = 0;
};

using ConflictAction = std::function<void()>;
// (container key, current container, alternative container, use current, use alternative)
using DataConflictLegacyEvent =
    Platform::Event<const std::string&, std::shared_ptr<IReadonlyDataContainer>, std::shared_ptr<IReadonlyDataContainer>,
                    ConflictAction, ConflictAction>;
using DataConflictDelegate = DataConflictLegacyEvent::Handler;

class IDataService : public virtual IAsyncCoreService {
public:
    using ResultCallback = std::function<void(bool success)>;
    using KeyCallback = std::function<void(const std::string& key, bool success)>;
    using KeyEvent = Platform::Event<const std::string&>;

    // ---- events: container key, property key or error text ----
    virtual KeyEvent& WillInitializeContainer() = 0;
    virtual KeyEvent& ContainerInitializationSucceeded() = 0;
    virtual KeyEvent& ContainerInitializationFailed() = 0;
    // A container's stored data could not be read.
    virtual KeyEvent& DataFormatError() = 0;
    virtual KeyEvent& WillSaveContainer() = 0;
    virtual KeyEvent& SavingContainerSucceeded() = 0;
    virtual KeyEvent& SavingContainerFailed() = 0;
    virtual KeyEvent& PropertyCreated() = 0;
    // Raised right before PropertyDeleted for the same removal.
    [[deprecated("Use PropertyDeleted")]] virtual KeyEvent& PropertyRemoved() = 0;
    virtual KeyEvent& PropertyDeleted() = 0;
    virtual KeyEvent& WillSaveProperty() = 0;
    virtual KeyEvent& SavingPropertySucceeded() = 0;
    virtual KeyEvent& SavingPropertyFailed() = 0;
    virtual KeyEvent& DataSaveError() = 0;
    virtual Platform::Event<std::shared_ptr<IDataConflict>>& DataConflict() = 0;
    virtual Platform::Event<std::shared_ptr<const IDataConflictResolutionStatus>>& DataConflictResolutionFinished() = 0;
    [[deprecated("Use DataConflict")]] virtual DataConflictLegacyEvent& DataConflictLegacy() = 0;

    // ---- keys; the node-based ones are empty (or none) until the service has read its configuration ----
    // The key of the profile whose identifier is the current one; none when no profile has it.
    virtual std::optional<std::string> CurrentProfileKey() const = 0;
    virtual std::string DefaultContainerKey() const = 0;
    virtual std::string DefaultLocalContainerKey() const = 0;
    virtual std::string DefaultCloudContainerKey() const = 0;
    virtual std::optional<std::string> InternalContainerKey() const = 0;
    virtual bool IsResolvingConflict() const = 0;

    // ---- containers ----
    virtual bool IsContainerInitialized(const std::string& containerKey) const = 0;
    virtual bool IsContainerInitializing(const std::string& containerKey) const = 0;
    // Before the service has started: a warning and callback(false).
    virtual void InitializeDataContainer(const std::string& containerKey, ResultCallback callback = {}) = 0;
    virtual void DeinitializeDataContainer(const std::string& containerKey, ResultCallback callback = {}) = 0;
    // A controller exists and does not run on the fallback container.
    virtual bool IsContainerAvailable(const std::string& containerKey) const = 0;
    [[deprecated("Use IsContainerAvailable")]] bool IsPersistanceSupported(const std::string& persistence) const
    {
        return IsContainerAvailable(persistence);
    }
    // Whether any configured container (internal, listed or generated) has the key.
    virtual bool HasContainer(const std::string& containerKey) const = 0;
    // False only when that container's data was found corrupted.
    virtual bool IsDataFormatCorrect(const std::string& containerKey) const = 0;
    virtual void CanSave(const std::string& containerKey, KeyCallback callback) const = 0;

    // ---- properties ----
    // The property kept under `key`, made with T's default value (or `defaultValue`) in the default container (or
    // `dataContainerKey`; a property definition of the data configuration may name another container) when none
    // exists yet. Null, with an error, when the key holds another type.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key)
    {
        return Typed<T>(GetOrAddProperty(key, std::make_shared<SmartProperty<T>>(T{}), std::nullopt));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const ContainerKey& dataContainerKey)
    {
        return Typed<T>(GetOrAddProperty(key, std::make_shared<SmartProperty<T>>(T{}), dataContainerKey.key));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, T defaultValue)
    {
        return Typed<T>(GetOrAddProperty(key, std::make_shared<SmartProperty<T>>(std::move(defaultValue)), std::nullopt));
    }
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, T defaultValue, std::string_view dataContainerKey)
    {
        return Typed<T>(
            GetOrAddProperty(key, std::make_shared<SmartProperty<T>>(std::move(defaultValue)), dataContainerKey));
    }
    // The untyped form: the holder is a SmartProperty of `propertyType` (a value type registered for holders).
    virtual std::shared_ptr<ISmartProperty> GetProperty(const std::string& key, const Reflection::TypeInfo* propertyType,
                                                        const std::any& defaultValue,
                                                        std::optional<std::string> dataContainerKey = std::nullopt) = 0;
    // The properties currently assigned to that container, in registry order.
    virtual Reflection::OrderedDictionary<std::string, std::shared_ptr<ISmartProperty>>
    GetProperties(const std::string& dataContainerKey) const = 0;
    // A property that is never saved.
    template <typename T>
    std::shared_ptr<SmartProperty<T>> GetTemporaryProperty(std::string_view key, T defaultValue = T{})
    {
        return Typed<T>(GetOrAddTemporaryProperty(key, std::make_shared<SmartProperty<T>>(std::move(defaultValue))));
    }
    template <typename T>
    [[deprecated("Use GetProperty and the holder's Value")]] void
    SetPropertyValue(std::string_view key, T value, const std::string& dataContainerKey)
    {
        if (auto property = GetProperty<T>(key, ContainerKey{dataContainerKey})) property->SetValue(std::move(value));
    }
    virtual bool ContainsPropertyKey(const std::string& key) const = 0;
    [[deprecated("Use GetPropertyValueType")]] virtual const Reflection::TypeInfo*
    GetPropertyType(const std::string& key) const = 0;
    // The stored holder's value type; null when the key holds nothing.
    virtual const Reflection::TypeInfo* GetPropertyValueType(const std::string& key) const = 0;

    // ---- deleting: a deleted property leaves its container's stored data and the registry ----
    [[deprecated("Use DeletePropertyAndSave: removing from the registry alone leaves the stored value")]]
    virtual bool RemoveProperty(const std::string& key) = 0;
    virtual void DeletePropertyAndSave(const std::string& key, ResultCallback callback = {}) = 0;
    virtual void DeletePropertyAndSaveImmediately(const std::string& key, ResultCallback callback = {}) = 0;
    virtual void DeletePropertiesAndSave(const std::vector<std::string>& keys, ResultCallback callback = {}) = 0;
    virtual void DeletePropertiesAndSaveImmediately(const std::vector<std::string>& keys,
                                                    ResultCallback callback = {}) = 0;
    [[deprecated("Use DeletePropertyAndSave")]] void DeleteProperty(const std::string& key, ResultCallback callback = {})
    {
        DeletePropertyAndSave(key, std::move(callback));
    }
    [[deprecated("Use DeletePropertiesAndSave")]] void DeleteProperties(const std::vector<std::string>& keys,
                                                                          ResultCallback callback = {})
    {
        DeletePropertiesAndSave(keys, std::move(callback));
    }
    // The registry only: the stored value stays until the container is written again.
    virtual void DeletePropertyWithoutSave(const std::string& key) = 0;
    virtual void DeletePropertiesWithoutSave(const std::vector<std::string>& keys) = 0;

    // ---- saving; "immediately" writes without batching and without a worker thread ----
    virtual void SaveAll(ResultCallback callback = {}) = 0;
    virtual void SaveAllImmediately(ResultCallback callback = {}) = 0;
    virtual void Save(const std::string& containerKey, KeyCallback callback = {}) = 0;
    virtual void SaveImmediately(const std::string& containerKey, KeyCallback callback = {}) = 0;
    virtual void SaveProperty(const std::string& propertyKey, KeyCallback callback = {}) = 0;
    virtual void SavePropertyImmediately(const std::string& propertyKey, KeyCallback callback = {}) = 0;
    // Re-targets every property of the source container to the target, then saves the target.
    virtual void MoveProperties(const std::string& sourceContainerKey, const std::string& targetContainerKey,
                                ResultCallback callback = {}) = 0;

    // ---- profiles ----
    // With reinitializeCoreOnProfileSwitch the framework restarts (Core::Deinitialize, then Core::Initialize).
    virtual void SwitchProfile(const std::string& profileKey) = 0;
    virtual ProfilePtr GetProfile(const std::string& profileKey) const = 0;
    virtual std::vector<ProfilePtr> GetProfiles() const = 0;
    virtual std::vector<std::string> GetProfilesKeys() const = 0;
    virtual void GetProfileState(const std::string& profileKey, ProfileStateCallback callback) const = 0;
    virtual void GetProfileState(const std::string& profileKey, const std::string& containerKey,
                                 ProfileStateCallback callback) const = 0;
    virtual void GetProfilesStates(ProfileStatesCallback callback) const = 0;
    virtual void ClearProfileData(const std::string& profileKey, ResultCallback callback = {}) = 0;
    virtual void ClearProfileData(const std::string& profileKey, const std::string& containerKey,
                                  ResultCallback callback = {}) = 0;

    // ---- clearing ----
    virtual void ClearAll(ResultCallback callback = {}) = 0;
    virtual void Clear(const std::string& containerKey, ResultCallback callback = {}) = 0;
    // Clear, then restart the framework; the callback gets the clearing's result once the start-up has answered.
    [[deprecated("Use ClearAll, then restart the framework")]] virtual void
    ClearAllAndReinitialize(ResultCallback callback = {}) = 0;
    [[deprecated("Use Clear, then restart the framework")]] virtual void
    ClearAndReinitialize(const std::string& containerKey, ResultCallback callback = {}) = 0;
    // The application is not quit: these are the restart forms without a callback.
    [[deprecated("Use ClearAllAndReinitialize")]] virtual void ClearAllAndQuit() = 0;
    [[deprecated("Use ClearAndReinitialize")]] virtual void ClearAndQuit(const std::string& containerKey) = 0;

protected:
    // The type-erased forms behind the typed getters: `created` is stored when the key holds nothing yet; no
    // container key stands for the default container. A holder of another value type gives null, with an error.
    virtual std::shared_ptr<ISmartProperty> GetOrAddProperty(std::string_view key,
                                                             std::shared_ptr<ISmartProperty> created,
                                                             std::optional<std::string_view> dataContainerKey) = 0;
    virtual std::shared_ptr<ISmartProperty> GetOrAddTemporaryProperty(std::string_view key,
                                                                      std::shared_ptr<ISmartProperty> created) = 0;

private:
    template <typename T>
    static std::shared_ptr<SmartProperty<T>> Typed(std::shared_ptr<ISmartProperty> holder)
    {
        return std::dynamic_pointer_cast<SmartProperty<T>>(std::move(holder));
    }
};

} // namespace Mirvalen::Data
