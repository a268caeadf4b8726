// DataContainer: turns the property records of one configured container into stored text and back, through a
// provider and its formatter made from the container's storage definition. Two kinds exist:
// StringSerializedDataContainer (the whole map is one text) and DictionaryDataContainer (one text per record).
//
//   // given: DataContainerDefinition definition; std::string profileIdentifier; PropertyDataMap records;
//   auto container = DataContainerUtility::CreateDataContainer(definition.formatterTypeName);
//   container->SetupProvider("0", profileIdentifier, &definition);
//   container->Initialize([&](bool ok) { PropertyDataMap records; container->TryLoadAll(records, nullptr); });
//   container->SaveAll(records, /*forceSynchronousSerialization=*/false, [](bool ok, auto error) { ... });
//
// Texts: Binary is the Base64 of the binary object graph (BinarySerializer), Json the framework's JSON. A Binary save
// that is not forced synchronous and has SerializeOnThread set writes its bytes on a worker and answers later, on the
// main thread; everything else answers before the call returns.
//
// Save order: every save and delete takes a number when it starts. A result that arrives after a later-started save
// or delete of the same entries has already been written (or after DeleteAll, a clear of the own profile or
// Deinitialize) is dropped and answered as a success, so an older snapshot never overwrites newer data. A serializer
// error is answered as a failed save (false, its text), never thrown past the save.
//
// Unreadable stored text is logged and dumped to "DataContainerDump/" under the persistent-data root, at once or when
// the loader fires the signal it was handed; dump names never overwrite each other.
//
// Conflicts: WillCheckDataConflict, DataConflictChecked and DataConflictResolutionFinished are the provider's own
// events (a container without provider hands out an event nobody raises). DataConflict is the container's: when the
// provider reports a conflict, it fires with, per profile identifier, the current container (this one when the current
// provider is its own) and a new container over the alternative provider, neither of them opened. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception_types.h"
#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "data/data_config_node.h"
#include "data/properties.h"
#include "data/providers/data_provider.h"
#include "data/serialization/binary_serializer.h"

namespace Mirvalen::Data {

// Stored text that cannot be read as what it should hold.
class InvalidDataException : public Exception {
public:
    using Exception::Exception;
};

// What the application may do with a container of a data conflict: open it read-only and read values.
class IReadonlyDataContainer {
public:
    virtual ~IReadonlyDataContainer() = default;
    virtual bool IsInitialized() const = 0;
    // Opens the container read-only.
    virtual void Initialize(ResultCallback callback) = 0;
    virtual bool TryLoad(const std::string& key, std::shared_ptr<PropertyData>& propertyData) = 0;

    // The stored value of `key`, or `defaultValue` (with the error "Property not found: key").
    template <typename T>
    T GetPropertyValue(const std::string& key, T defaultValue = T{})
    {
        std::shared_ptr<PropertyData> record;
        if (TryLoad(key, record) && record && record->Property()) {
            if (auto typed = std::dynamic_pointer_cast<SmartProperty<T>>(record->Property())) return typed->Value();
        }
        Log::Error("Property not found: " + key);
        return defaultValue;
    }
};

class DataContainer;

// One profile's two copies of a container's data, as containers.
struct ConflictingDataContainers {
    std::shared_ptr<DataContainer> CurrentDataContainer;
    std::shared_ptr<DataContainer> AlternativeDataContainer;
};

// Profile identifier -> its conflicting containers, in the provider's order.
using ConflictingDataContainersMap = Reflection::OrderedDictionary<std::string, ConflictingDataContainers>;
using DataContainerConflictEvent =
    Platform::Event<const ConflictingDataContainersMap&, ConflictAction, ConflictAction, ConflictAction>;

class DataContainer : public IReadonlyDataContainer, public std::enable_shared_from_this<DataContainer> {
public:
    static constexpr std::string_view ProviderSaveError = "Save failed becase of provider error.";
    static constexpr std::string_view DumpDirectory = "DataContainerDump/";

    // (success, the error text on failure)
    using SaveCallback = std::function<void(bool success, std::optional<std::string> error)>;
    using PropertySaveCallback =
        std::function<void(const std::shared_ptr<PropertyData>& record, bool success, std::optional<std::string> error)>;
    // Called with the reading error and a signal: signal(true) logs and dumps the text, signal(false) drops it.
    using SignalAction = std::function<void(bool signal)>;
    using DeserializationExceptionHandler = std::function<void(const std::exception& error, SignalAction signal)>;

    DataContainer() = default;
    DataContainer(const DataContainer&) = delete;
    DataContainer& operator=(const DataContainer&) = delete;

    // The class name, for dump files and logs.
    virtual std::string_view ClassName() const = 0;
    // A new container of the same kind, not yet set up.
    virtual std::shared_ptr<DataContainer> NewInstance() const = 0;

    const std::shared_ptr<IDataProvider>& Provider() const { return provider; }
    bool SerializeOnThread() const { return serializeOnThread; }
    void SetSerializeOnThread(bool value) { serializeOnThread = value; }
    bool IsInitialized() const override { return provider && provider->IsInitialized(); }
    bool IsAvailable() const { return provider && provider->IsAvailable(); }
    const std::string& FormatterTypeName() const { return formatterTypeName; }

    // Creates the provider from the definition and binds it. Errors go through Exceptions::Throw.
    void SetupProvider(const std::string& uniqueDataIdentifier, const std::string& profileIdentifier,
                       const DataContainerDefinition* dataContainerDefinition);
    // Binds a given provider with a new formatter of `formatterTypeName` (former names accepted).
    virtual void SetupProvider(std::shared_ptr<IDataProvider> providerInstance, const std::string& formatterTypeName,
                               SerializationFormat serializationFormat);

    void Initialize(ResultCallback callback) override { Initialize(true, std::move(callback)); }
    void Initialize(bool readOnly, ResultCallback callback);
    // Results of saves still on the worker are dropped.
    void Deinitialize();
    void IsProfileEmpty(const std::string& profileIdentifier, ProfileEmptyCallback callback);
    // Deletes the profile's stored data; clearing the provider's own profile also empties what this container holds
    // in memory, so that later saves do not write the cleared records back.
    void ClearProfileData(const std::string& profileIdentifier, ResultCallback callback);
    void CanSave(ResultCallback callback);
    // Deletes every stored entry of the current profile; on success the in-memory content is emptied as well.
    void DeleteAll(ResultCallback callback);

    virtual bool TryLoadAll(PropertyDataMap& propertiesData, const DeserializationExceptionHandler& handler) = 0;
    bool TryLoad(const std::string& key, std::shared_ptr<PropertyData>& propertyData) override = 0;
    virtual void SaveAll(PropertyDataMap propertiesData, bool forceSynchronousSerialization, SaveCallback callback) = 0;
    virtual void SaveProperties(PropertyDataMap propertiesData, bool forceSynchronousSerialization,
                                SaveCallback callback) = 0;
    virtual void SaveProperty(std::shared_ptr<PropertyData> propertyData, bool forceSynchronousSerialization,
                              PropertySaveCallback callback) = 0;
    virtual void DeleteProperty(const std::string& key, bool forceSynchronousSerialization, ResultCallback callback) = 0;
    virtual void DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization,
                                  ResultCallback callback) = 0;

    // A new container of this kind on `dataProvider`, with this container's formatter type and format; null when it
    // cannot be made.
    std::shared_ptr<DataContainer> CreateDataContainer(std::shared_ptr<IDataProvider> dataProvider) const;

    Platform::Event<>& DataUpdated() { return provider ? provider->DataUpdated() : detachedCheck; }
    Platform::Event<const std::string&>& PropertyDataUpdated()
    {
        return provider ? provider->PropertyDataUpdated() : detachedPropertyUpdate;
    }
    Platform::Event<>& WillCheckDataConflict() { return provider ? provider->WillCheckDataConflict() : detachedCheck; }
    Platform::Event<>& DataConflictChecked() { return provider ? provider->DataConflictChecked() : detachedCheck; }
    DataConflictResolutionEvent& DataConflictResolutionFinished()
    {
        return provider ? provider->DataConflictResolutionFinished() : detachedResolution;
    }
    DataContainerConflictEvent& DataConflict() { return dataConflict; }

    // Logs the error and dumps the text.
    void SignalSerialziationError(const std::exception& error, const std::string& serializedData);
    // Writes the text to a new file under "DataContainerDump/"; failures are logged, never raised.
    void DumpInvalidData(const std::string& data);

protected:
    using SerializeCallback = std::function<void(bool success, std::string textOrError)>;
    using SaveNumber = std::uint64_t;

    // Called after a successful DeleteAll or clear of the own profile: forget what is held in memory.
    virtual void OnStoredDataCleared() = 0;

    // Serializes `object` in the provider's format; answers (true, text) or (false, error). Never throws.
    template <typename T>
    void TrySerialize(const T& object, bool forceSynchronousSerialization, SerializeCallback callback)
    {
        TrySerializeObject(Reflection::RefOf(object), forceSynchronousSerialization, std::move(callback));
    }
    void TrySerializeObject(Reflection::ObjectRef object, bool forceSynchronousSerialization,
                            SerializeCallback callback);

    // Reads `serializedData` in the provider's format; false for an empty text (silently) or an unreadable one
    // (handler, or the error signal at once without handler).
    template <typename T>
    bool TryDeserialize(const std::string& serializedData, std::shared_ptr<T>& deserializedObject,
                        const DeserializationExceptionHandler& handler)
    {
        deserializedObject = nullptr;
        if (serializedData.empty()) return false;
        try {
            deserializedObject = Deserialize<T>(serializedData);
            if (!deserializedObject) throw InvalidDataException("The stored text holds no object.");
            return true;
        } catch (const std::exception& error) {
            deserializedObject = nullptr;
            HandleDeserializationError(error, serializedData, handler);
            return false;
        }
    }

    // Save numbering: NextSaveNumber when a save or delete starts; Invalidate makes every result of a save started
    // before it stale.
    SaveNumber NextSaveNumber() { return ++lastStartedSave; }
    void InvalidatePendingSaves() { invalidatedBefore = NextSaveNumber(); }
    bool IsInvalidated(SaveNumber number) const { return number <= invalidatedBefore; }

    // Keeps the container alive only as long as someone else does: posted results are dropped once it is gone.
    std::weak_ptr<DataContainer> WeakSelf() { return weak_from_this(); }

    SerializationFormat Format() const;

    std::shared_ptr<IDataProvider> provider;

private:
    template <typename T>
    std::shared_ptr<T> Deserialize(const std::string& text) const
    {
        switch (Format()) {
        case SerializationFormat::Binary: return BinarySerializer::Deserialize<T>(std::string_view(text));
        case SerializationFormat::Json: return Mirvalen::Serialization::Json::DeserializeFromString<T>(text);
        }
        throw InvalidDataException("Unknown serialization format.");
    }
    void HandleDeserializationError(const std::exception& error, const std::string& serializedData,
                                    const DeserializationExceptionHandler& handler);
    std::string UniqueDumpPath() const;
    void ProviderOnDataUpdateConflict(const ConflictingDataProvidersMap& conflictingProviders,
                                      ConflictAction useCurrent, ConflictAction useAlternative, ConflictAction failed);

    bool serializeOnThread = false;
    std::string formatterTypeName;
    SaveNumber lastStartedSave = 0;
    SaveNumber invalidatedBefore = 0;
    // The provider's conflict report, re-raised as DataConflict.
    Platform::ScopedSubscription providerConflict;
    DataContainerConflictEvent dataConflict;
    // Handed out while there is no provider; never raised.
    Platform::Event<> detachedCheck;
    DataConflictResolutionEvent detachedResolution;
    Platform::Event<const std::string&> detachedPropertyUpdate;
};

} // namespace Mirvalen::Data
