/*
 * Starts a data container, moves its stored records into the shared property registry and guards
 * the saves and deletes that follow. A start runs from Initialize through MakeDataContainer,
 * LoadProperties and FinishLoad to FinishStart, and steps may finish later in callbacks, so state
 * between them lives in the flags for initializing, loading, setting and corruption. Saves pass
 * CanSaveProperties first, which reads those flags. The controller must be owned by a shared_ptr
 * before Initialize is called, because callbacks reach it through weak_from_this and do nothing
 * for it when that pointer is empty.
 */
#include "data/data_container_controller.h"

#include <algorithm>
#include <utility>

#include "core/reflection/reflection_utility.h"
#include "data/data_container_utility.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

using Utility::ReflectionUtility;

namespace {

constexpr const char* KeepboxProviderName = "Mirvalen.Data.KeepboxDataProvider";
constexpr const char* ChunkFormatterName = "Mirvalen.Data.StringContainerToDictionaryProviderFormatter";

// A map whose entries are all null counts as empty, just like a map without entries. The load code
// relies on this to go on to older definitions when a read succeeds but brings nothing usable.
bool HoldsRecords(const PropertyDataMap& records)
{
    return std::any_of(records.begin(), records.end(), [](const auto& entry) { return entry.second != nullptr; });
}

// Sets a flag for its scope, also when the scope is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    // The flag is cleared, not put back to its earlier value, so an inner scope on the same flag
    // would end the outer one early. Do not nest two scopes on one flag.
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

} // namespace

DataContainerController::DataContainerController(std::shared_ptr<const DataContainerConfiguration> dataContainerConfiguration,
                                                 std::string profileIdentifier, std::shared_ptr<Properties> properties)
    : properties(std::move(properties)),
      configuration(std::move(dataContainerConfiguration)),
      profileIdentifier(std::move(profileIdentifier))
{
    // The assignments after Throw matter when Throw returns: an empty configuration then stands
    // in, so Key() and the other methods can dereference the member without a null check.
    if (!configuration) {
        Exceptions::Throw(ArgumentNullException("dataContainerConfiguration", "Value cannot be null."));
        configuration = std::make_shared<DataContainerConfiguration>();
    }
    // The this-> is needed here: the parameter of the same name hides the member and has already
    // been moved from, so a bare name would test the emptied parameter.
    if (!this->properties) {
        Exceptions::Throw(ArgumentNullException("properties", "Value cannot be null."));
        this->properties = std::make_shared<Properties>();
    }
}

DataContainerDefinition DataContainerController::DefaultContainerDefinition()
{
    return {KeepboxProviderName, ChunkFormatterName, SerializationFormat::Binary, true};
}

// The kind of container follows from the formatter name alone; the provider is attached afterwards
// by SetupProvider. A non-null result can still lack a provider, which is why both callers that
// try configured definitions also test Provider().
std::shared_ptr<DataContainer> DataContainerController::CreateDataContainer(const std::string& uniqueDataIdentifier,
                                                                            const std::string& profileIdentifier,
                                                                            const DataContainerDefinition* definition)
{
    if (!definition || definition->formatterTypeName.empty()) {
        Log::Error("Invalid formatter type. Check Data Config's Data Storing Config and Storing Config History of each "
                   "provider.");
        return nullptr;
    }
    std::shared_ptr<DataContainer> container = DataContainerUtility::CreateDataContainer(definition->formatterTypeName);
    if (!container) return nullptr;
    container->SetupProvider(uniqueDataIdentifier, profileIdentifier, definition);
    return container;
}

void DataContainerController::Initialize(ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::Initialize");
    // A start that is under way or already done is refused with false, and no start event is
    // raised for it. The caller therefore cannot tell this refusal from a failed start by the
    // callback alone.
    if (isInitializing || IsInitialized()) {
        if (callback) callback(false);
        return;
    }
    Log::InfoFormat("Initialize Data Container Controller for Data Container '{0}'", Key());
    willInitialize(*this);
    isInitializing = true;
    // A container left from an earlier start is used again. This also keeps the conflict handlers
    // single, since they are added only when a container is made.
    if (!dataContainer) MakeDataContainer();
    if (!dataContainer) {
        isInitializing = false;
        return FinishStart(false, callback);
    }
    // A weak pointer keeps the pending callback from prolonging the controller's life. If the
    // controller is gone when the container answers, the start ends silently and the caller's
    // callback is not called.
    std::weak_ptr<DataContainerController> self = weak_from_this();
    dataContainer->Initialize(false, [self, callback = std::move(callback)](bool initialized) {
        auto controller = self.lock();
        if (!controller) return;
        // LoadProperties raises isLoadingProperties as its first step, so IsInitialized() stays
        // false from here until the records are in the registry, even though the container itself
        // may already report that it is running.
        controller->isInitializing = false;
        controller->LoadProperties(initialized, callback);
    });
}

// Tries the configured definition first and turns to the default one in three cases: creation
// threw, no container or provider came back, or the container reports itself unavailable. It
// leaves dataContainer null only when the default cannot be made either, and Initialize then ends
// the start as failed.
void DataContainerController::MakeDataContainer()
{
    const DataContainerDefinition* definition = configuration->CurrentDataContainerDefinition();
    std::shared_ptr<DataContainer> container;
    // A definition whose provider or formatter cannot be set up counts as unusable: the data still load and save
    // through the default container instead of failing the whole start.
    try {
        container = CreateDataContainer(configuration->uniqueDataIdentifier, profileIdentifier, definition);
        // Dropping a container without a provider here lets the single test below cover it
        // together with the null and exception cases.
        if (container && !container->Provider()) container.reset();
    } catch (const std::exception& error) {
        Log::Error(std::string(error.what()));
        container.reset();
    }
    if (!container || !container->IsAvailable()) {
        const DataContainerDefinition fallback = DefaultContainerDefinition();
        container = CreateDataContainer(configuration->uniqueDataIdentifier, profileIdentifier, &fallback);
        isFallbackProvider = true;
        Log::ErrorFormat("Data provider '{0}' is unavailable. Data dataContainerKey '{1}' will use default data "
                         "dataContainerKey",
                         definition ? definition->providerTypeName : std::string(), Key());
    }
    // Applied after the choice is settled, so the default container follows the configured
    // threading setting too.
    if (container) container->SetSerializeOnThread(configuration->serializeOnThread);
    dataContainer = std::move(container);
    if (dataContainer) SubscribeConflictEvents();
}

void DataContainerController::SubscribeConflictEvents()
{
    // The container and its provider may be held past this controller (a conflict hands them out): the handlers
    // hold the controller weakly.
    std::weak_ptr<DataContainerController> self = weak_from_this();
    dataContainer->WillCheckDataConflict().Add([self] {
        if (auto controller = self.lock()) controller->willCheckDataConflict();
    });
    dataContainer->DataConflictChecked().Add([self] {
        if (auto controller = self.lock()) controller->dataConflictChecked();
    });
    // The container's event carries no container key, so the controller puts its own in front. The
    // three actions are handed on unchanged, and the listener's choice goes straight back to the
    // container.
    dataContainer->DataConflict().Add([self](const ConflictingDataContainersMap& containers, ConflictAction useCurrent,
                                             ConflictAction useAlternative, ConflictAction failed) {
        if (auto controller = self.lock()) {
            controller->dataConflict(controller->Key(), containers, std::move(useCurrent), std::move(useAlternative),
                                     std::move(failed));
        }
    });
    dataContainer->DataConflictResolutionFinished().Add([self](bool requiresCoreRestart, const std::string& error) {
        if (auto controller = self.lock()) controller->dataConflictResolutionFinished(controller->Key(), requiresCoreRestart, error);
    });
}

// Loading is attempted even when the container reported a failed initialization. Records that can
// be read still reach the registry, but the start is then reported as failed because both results
// must be true.
void DataContainerController::LoadProperties(bool isSuccessful, ResultCallback callback)
{
    isLoadingProperties = true;
    std::weak_ptr<DataContainerController> self = weak_from_this();
    TryLoadContainerDataIntoProperties([self, isSuccessful, callback = std::move(callback)](bool loaded) {
        auto controller = self.lock();
        if (!controller) return;
        // Cleared before FinishStart so that IsInitialized() no longer fails on this flag when the
        // success event and the callback run. Otherwise a handler that saves at once would be
        // refused.
        controller->isLoadingProperties = false;
        if (!loaded || !isSuccessful) return controller->FinishStart(false, callback);
        // A provider may take part in the end of the start by implementing this interface, and its
        // answer then decides success. A provider without it, or no provider at all, gives a null
        // pointer here and the start succeeds directly.
        auto* listener = dynamic_cast<IDataContainerControllerPropertiesLoadedCallback*>(controller->DataProvider().get());
        if (!listener) return controller->FinishStart(true, callback);
        listener->OnPropertiesLoaded(*controller, [self, callback](bool done) {
            if (auto alive = self.lock()) alive->FinishStart(done, callback);
        });
    });
}

// Common end of a start that got past the first check. Outside updates are subscribed only on
// success and before anyone is told, so listeners find the controller already following its
// container.
void DataContainerController::FinishStart(bool succeeded, const ResultCallback& callback)
{
    if (succeeded) {
        SubscribeUpdateEvents();
        Log::InfoFormat("Data container controller '{0}' initialization succeeded", Key());
        initializationSucceeded(*this);
    } else {
        Log::InfoFormat("Data container controller '{0}' initialization failed", Key());
        initializationFailed(*this);
    }
    if (callback) callback(succeeded);
}

// Picks the source of the records. Current data win if they hold at least one record; otherwise
// older definitions are searched. If those give nothing either, the result of the current read
// decides: a readable but empty storage is a good start with no records, an unreadable one is
// corruption.
void DataContainerController::TryLoadContainerDataIntoProperties(LoadAnswer answer)
{
    currentSerializationErrorResponses.clear();
    PropertyDataMap records;
    // Error signals are only collected during the read. Whether they must fire is not known until
    // the search through the older definitions has ended.
    const bool loaded = dataContainer->TryLoadAll(records, [this](const std::exception&, DataContainer::SignalAction signal) {
        currentSerializationErrorResponses.push_back(std::move(signal));
    });
    if (loaded && HoldsRecords(records)) return FinishLoad(true, records, answer);

    std::weak_ptr<DataContainerController> self = weak_from_this();
    // The last history entry is left out, so the search begins at the one before it. With 3
    // entries it starts at index 1; with 1 entry the result is -1 and with none -2, and both mean
    // there is nothing older to try.
    const int newestOlder = static_cast<int>(configuration->dataContainerDefinitionHistory.size()) - 2;
    TryLoadPreviousProviderData(newestOlder, [self, loaded, records, answer](bool found, PropertyDataMap older) {
        auto controller = self.lock();
        if (!controller) return;
        if (!found) return controller->FinishLoad(loaded, records, answer);
        // The unreadable newer text is about to be replaced by the older data: keep a copy of it first.
        controller->FireKeptSerializationErrors();
        // The older records are written into the current container, so the next start can find
        // them there. No callback is passed: the start goes on with the records in memory and does
        // not depend on the outcome of this save.
        controller->dataContainer->SaveAll(older, true, nullptr);
        controller->FinishLoad(true, older, answer);
    });
}

void DataContainerController::FinishLoad(bool loaded, const PropertyDataMap& records, const LoadAnswer& answer)
{
    if (loaded) {
        // Signals still held after a good load are dropped without being fired. When older data
        // were used, the list has already been emptied by then.
        currentSerializationErrorResponses.clear();
        SetProperties(records);
        answer(true);
        return;
    }
    FireKeptSerializationErrors();
    // Marked before dataFormatError is raised, so its handlers already see IsDataCorrupted() as
    // true. The answer comes last because it leads on to the failure event of the start.
    MarkCorrupted();
    Log::ErrorFormat("Unable to load data from container '{0}'. Marking container as corrupted.", Key());
    dataFormatError(Key());
    answer(false);
}

void DataContainerController::FireKeptSerializationErrors()
{
    // The list is taken over and emptied before the first signal runs. A signal that causes new
    // entries cannot disturb this loop, and no signal is fired twice.
    std::vector<DataContainer::SignalAction> signals = std::move(currentSerializationErrorResponses);
    currentSerializationErrorResponses.clear();
    for (const auto& signal : signals) {
        if (signal) signal(true);
    }
}

// Walks the history downwards, one definition per call, until one yields records. From index 1 it
// tries 1, then 0, and at -1 answers false. A definition that cannot be created, opened or read,
// or that holds no records, just moves the search on, so callers get a single answer while the
// controller lives.
void DataContainerController::TryLoadPreviousProviderData(int index, PreviousDataAnswer answer)
{
    if (index < 0) return answer(false, {});
    const DataContainerDefinition& definition = configuration->dataContainerDefinitionHistory[static_cast<std::size_t>(index)];
    std::shared_ptr<DataContainer> older;
    try {
        older = CreateDataContainer(configuration->uniqueDataIdentifier, profileIdentifier, &definition);
    } catch (const std::exception& error) {
        Log::Error(std::string(error.what()));
    }
    if (!older || !older->Provider()) return TryLoadPreviousProviderData(index - 1, std::move(answer));
    std::weak_ptr<DataContainerController> self = weak_from_this();
    // The lambda holds the older container itself, because nothing else in this class does.
    // Without that capture it could be destroyed before its answer arrives.
    older->Initialize(true, [self, older, index, answer](bool opened) {
        auto controller = self.lock();
        if (!controller) return;
        if (opened) {
            PropertyDataMap records;
            // Unreadable old data are passed over silently: the current storage is what counts.
            const bool read = older->TryLoadAll(records, [](const std::exception&, DataContainer::SignalAction) {});
            if (read && HoldsRecords(records)) return answer(true, std::move(records));
        }
        controller->TryLoadPreviousProviderData(index - 1, answer);
    });
}

void DataContainerController::SetProperties(const PropertyDataMap& records)
{
    // While this flag is up, saving and DeleteAllProperties are refused, so code that reacts to a
    // property being set cannot write out or remove a half-filled registry.
    FlagScope settingProperties(isSettingProperties);
    Log::Info([&] {
        std::string text = "SetProperties in container '" + Key() + "':";
        for (const auto& [key, record] : records) {
            // A null record or one without a property is logged with an empty value; the log must
            // not dereference it, since null records are skipped only later in SetProperty.
            const std::string value = record && record->Property() ? record->Property()->ToString() : std::string();
            text += "\n'" + key + "' : '" + value + "'";
        }
        return text;
    });
    for (const auto& [key, record] : records) SetProperty(key, record);
}

// Prepares a loaded record and hands it to the registry as the last step, so the registry receives
// it with its keys settled and its format converted where possible. Null records are ignored and
// leave the registry as it is.
void DataContainerController::SetProperty(const std::string& key, const std::shared_ptr<PropertyData>& record)
{
    if (!record) return;
    record->Key = key;
    record->LoadingDataContainerKey = Key();
    const PropertyDefinition* definition = nullptr;
    std::shared_ptr<const DataContainerConfiguration> configured = properties->TryGetPropertyConfig(key, definition);
    // The configuration outranks the place of storage. A record read by container "A" whose
    // property is now configured for "B" gets "B" as both its requested and its loading key.
    if (configured && configured->key != Key()) {
        record->RequestDataContainerKey = configured->key;
        record->LoadingDataContainerKey = configured->key;
        Log::InfoFormat("Changing dataContainerKey for Property '{0}' from '{1}' to '{2}' based on change in config.",
                        key, Key(), configured->key);
    }
    // The version counts the converters already applied, so it is compared with the list's length.
    // A property without a definition or with an empty list is passed on unconverted.
    if (definition && record->Version() < definition->converters.size()) {
        UpdatePropertyFormat(definition->converters, *record);
    }
    properties->SetPropertyData(record);
}

void DataContainerController::UpdatePropertyFormat(const std::vector<std::string>& converters,
                                                   PropertyData& record) const
{
    std::shared_ptr<ISmartProperty> holder = record.Property();
    // Converters run in list order, each on the result of the one before. A record at version 1
    // with 3 converters runs those at index 1 and 2 and ends at version 3. New converters must
    // therefore be appended: inserting or reordering would shift what stored versions mean.
    for (std::size_t i = record.Version(); i < converters.size(); ++i) {
        std::shared_ptr<ISmartPropertyConverter> converter =
            ReflectionUtility::CreateInstance<ISmartPropertyConverter>(converters[i]);
        if (!converter) {
            Log::ErrorFormat("Unable to create converter '{0}'. Data of property '{1}' will not be updated",
                             converters[i], record.Key);
            // Leaving here skips both setters below, so the record keeps its former property
            // holder and version together. A version raised without its conversion would make
            // later loads skip the missing step.
            return;
        }
        holder = converter->ConvertSmartProperty(std::move(holder));
    }
    record.SetProperty(std::move(holder));
    record.SetVersion(static_cast<std::uint32_t>(converters.size()));
}

void DataContainerController::MarkCorrupted()
{
    // No method here sets this back to false. It blocks saves through CanSaveProperties and also
    // makes IsInitialized() false.
    isDataCorrupted = true;
}

void DataContainerController::Deinitialize()
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::Deinitialize");
    if (isInitializing || !IsInitialized()) return;
    // Subscriptions end before the container shuts down, so an update raised during the shutdown
    // does not reach the registry. The container object is kept for a later Initialize.
    UnsubscribeUpdateEvents();
    dataContainer->Deinitialize();
}

void DataContainerController::SubscribeUpdateEvents()
{
    // A new subscription replaces the one held, which ends on the event it was made on.
    std::weak_ptr<DataContainerController> self = weak_from_this();
    dataUpdated = Platform::ScopedSubscription(dataContainer->DataUpdated(), [self] {
        if (auto controller = self.lock()) controller->DataContainerOnDataUpdated();
    });
    propertyDataUpdated =
        Platform::ScopedSubscription(dataContainer->PropertyDataUpdated(), [self](const std::string& propertyKey) {
            if (auto controller = self.lock()) controller->DataContainerOnPropertyDataUpdated(propertyKey);
        });
}

void DataContainerController::UnsubscribeUpdateEvents()
{
    dataUpdated.Reset();
    propertyDataUpdated.Reset();
}

void DataContainerController::IsProfileEmpty(const std::string& identifier, ProfileEmptyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::IsProfileEmpty");
    const DataContainerDefinition* definition = configuration->CurrentDataContainerDefinition();
    // Tested before the container, so this answer is available even before the first start. A
    // missing definition does not count as disabled support and goes on to the container.
    if (definition && !definition->enableProfileSupport) {
        Log::InfoFormat("Is Profile Empty Profile support disabled for container '{0}'.", Key());
        if (callback) callback(true, true);
        return;
    }
    if (!dataContainer) {
        if (callback) callback(false, true);
        return;
    }
    dataContainer->IsProfileEmpty(identifier, std::move(callback));
}

// Only forwards to the container: registry records and the delete queue are left as they are.
void DataContainerController::ClearProfileData(const std::string& identifier, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::ClearProfileData");
    if (!dataContainer) {
        if (callback) callback(false);
        return;
    }
    dataContainer->ClearProfileData(identifier, std::move(callback));
}

// Queued records stay in the registry but are left out of full saves, and they are removed once
// such a save succeeds. The queue is not checked for duplicates.
void DataContainerController::SetPropertiesToDelete(const std::vector<std::shared_ptr<PropertyData>>& records)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::SetPropertiesToDelete");
    propertiesQueuedForDelete.insert(propertiesQueuedForDelete.end(), records.begin(), records.end());
}

void DataContainerController::ResetPropertiesToDelete(const std::vector<std::shared_ptr<PropertyData>>& records)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::ResetPropertiesToDelete");
    for (const auto& record : records) {
        // Records are matched by pointer, not by key, and one entry is erased per record passed
        // in. A record queued twice needs two resets before it is saved again.
        const auto found = std::find(propertiesQueuedForDelete.begin(), propertiesQueuedForDelete.end(), record);
        if (found != propertiesQueuedForDelete.end()) propertiesQueuedForDelete.erase(found);
    }
}

void DataContainerController::RemoveProperties()
{
    // Keys are collected first because RemoveProperty changes the registry, which must not happen
    // while its records are being iterated.
    std::vector<std::string> keys;
    for (const auto& [key, record] : properties->PropertyDataRecords()) {
        if (record->CurrentDataContainerKey() == Key()) keys.push_back(key);
    }
    for (const std::string& key : keys) {
        Log::InfoFormat("Remove property '{0}' of container '{1}'.", key, Key());
        properties->RemoveProperty(key);
    }
}

void DataContainerController::DeleteAllProperties(ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::DeleteAllProperties");
    if (isSettingProperties) {
        Log::Warning("Deleting properties is not possible while properties are being set up.");
        if (callback) callback(false);
        return;
    }
    if (!dataContainer) {
        if (callback) callback(false);
        return;
    }
    RemoveProperties();
    std::weak_ptr<DataContainerController> self = weak_from_this();
    dataContainer->DeleteAll([self, callback = std::move(callback)](bool deleted) {
        // The second pass catches records that entered the registry for this container while the
        // deletion was running.
        if (auto controller = self.lock(); controller && deleted) controller->RemoveProperties();
        // Outside the controller check, so the caller gets its answer even if the controller has
        // been destroyed meanwhile.
        if (callback) callback(deleted);
    });
}

bool DataContainerController::CanSaveProperties(std::string& error) const
{
    // Corruption is tested first because it also makes IsInitialized() false; in the other order
    // the caller would get the misleading message about a missing start. The error text is written
    // only when the result is false.
    if (isDataCorrupted) {
        error = "Trying to save properties of data container '" + Key() +
                "'. Saving is not possible after data has been corrupted.";
        Log::Error(error);
        return false;
    }
    if (!IsInitialized()) {
        error = "Trying to save data container '" + Key() + "' before it is initialized.";
        Log::Warning(error);
        return false;
    }
    if (isSettingProperties) {
        error = "Trying to save properties of data container '" + Key() +
                "'. Saving is not possible while properties are being set up.";
        Log::Warning(error);
        return false;
    }
    return true;
}

// Asks the container alone and does not look at the flags of this class, so a true answer does not
// replace the check that each save makes through CanSaveProperties.
void DataContainerController::CanSave(ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::CanSave");
    if (!dataContainer) {
        if (callback) callback(false);
        return;
    }
    dataContainer->CanSave(std::move(callback));
}

void DataContainerController::SaveAllProperties(bool isImmediate, SaveCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::SaveAllProperties");
    // An empty callback is replaced by one that does nothing, so every path below can call it
    // without testing.
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    Log::InfoFormat("Saving data container '{0}'", Key());
    std::string error;
    if (!CanSaveProperties(error)) return callback(false, std::move(error));
    std::weak_ptr<DataContainerController> self = weak_from_this();
    dataContainer->SaveAll(GetContainerProperties(), isImmediate,
                           [self, callback = std::move(callback)](bool saved, std::optional<std::string> failure) {
                               // The queue is settled only after a successful save. After a
                               // failure it stays as it was, so the next full save leaves the same
                               // records out again.
                               if (auto controller = self.lock(); controller && saved) {
                                   // Moved into a local list first, so changes to the queue caused
                                   // by RemoveProperty do not affect this loop.
                                   std::vector<std::shared_ptr<PropertyData>> queued =
                                       std::move(controller->propertiesQueuedForDelete);
                                   controller->propertiesQueuedForDelete.clear();
                                   for (const auto& record : queued) controller->properties->RemoveProperty(record->Key);
                               }
                               callback(saved, std::move(failure));
                           });
}

void DataContainerController::SaveProperties(const std::vector<std::shared_ptr<PropertyData>>& propertiesData,
                                             bool forceSynchronousSerialization, SaveCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::SaveProperties");
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    std::string error;
    if (!CanSaveProperties(error)) return callback(false, std::move(error));
    PropertyDataMap records;
    for (const auto& record : propertiesData) {
        // Null records are skipped, and for records sharing a key the last one wins: two records
        // with key "a" lead to one saved entry, the second. Neither the container key nor the
        // delete queue is checked here.
        if (record) records[record->Key] = record;
    }
    dataContainer->SaveProperties(std::move(records), forceSynchronousSerialization, std::move(callback));
}

void DataContainerController::SaveProperty(std::shared_ptr<PropertyData> propertyData, bool isImmediate,
                                           PropertySaveCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::SaveProperty");
    if (!callback) callback = [](const std::shared_ptr<PropertyData>&, bool, const std::optional<std::string>&) {};
    Log::InfoFormat("Saving property '{0}' in data container '{1}'", propertyData ? propertyData->Key : std::string(),
                    Key());
    std::string error;
    if (!CanSaveProperties(error)) return callback(propertyData, false, std::move(error));
    dataContainer->SaveProperty(std::move(propertyData), isImmediate, std::move(callback));
}

void DataContainerController::SaveProperty(const std::string& propertyKey,
                                           std::function<void(const std::string&, bool)> callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::SaveProperty");
    std::shared_ptr<PropertyData> record = properties->GetPropertyData(propertyKey);
    if (!record) {
        if (callback) callback(propertyKey, false);
        return;
    }
    SaveProperty(record, true,
                 [callback = std::move(callback)](const std::shared_ptr<PropertyData>& saved, bool success,
                                                  const std::optional<std::string>& error) {
                     // Logged here because the caller's callback has only a key and a flag, so the
                     // error text would otherwise be lost.
                     if (!success) Log::ErrorFormat("Failed to save property. Error: {0}", error.value_or(""));
                     if (callback) callback(saved->Key, success);
                 });
}

PropertyDataMap DataContainerController::GetContainerProperties() const
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::GetContainerProperties");
    PropertyDataMap records;
    for (const auto& [key, record] : properties->PropertyDataRecords()) {
        // The registry is shared between containers, so this comparison is what keeps records of
        // other containers out of a full save.
        if (record->CurrentDataContainerKey() != Key()) continue;
        if (std::find(propertiesQueuedForDelete.begin(), propertiesQueuedForDelete.end(), record) !=
            propertiesQueuedForDelete.end()) {
            continue;
        }
        records.Add(key, record);
    }
    return records;
}

void DataContainerController::DataContainerOnDataUpdated()
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::DataContainerOnDataUpdated");
    if (!dataContainer) return;
    PropertyDataMap records;
    // Unlike a start, a reload does not search older definitions. Records missing from the reload
    // stay in the registry, because SetProperties only sets the ones it is given.
    if (dataContainer->TryLoadAll(records, nullptr)) {
        SetProperties(records);
        return;
    }
    MarkCorrupted();
    Log::ErrorFormat("Unable to load data from container '{0}' on data update. Marking container as corrupted.", Key());
    dataFormatError(Key());
}

void DataContainerController::DataContainerOnPropertyDataUpdated(const std::string& propertyKey)
{
    PLATFORM_CHECK_MAIN_THREAD("DataContainerController::DataContainerOnPropertyDataUpdated");
    if (!dataContainer) return;
    std::shared_ptr<PropertyData> record;
    // A load that reports success but yields no record is treated like a failed one, and either
    // marks the whole container corrupted, not just this property.
    if (dataContainer->TryLoad(propertyKey, record) && record) {
        Log::InfoFormat("Set Property data '{0}' in Data Container '{1}'", record->Key, record->CurrentDataContainerKey());
        SetProperty(propertyKey, record);
        return;
    }
    MarkCorrupted();
    Log::ErrorFormat("Unable to load data of property '{0}' from container '{1}'. Marking container as corrupted.",
                     propertyKey, Key());
    dataFormatError(Key());
}

} // namespace Mirvalen::Data
