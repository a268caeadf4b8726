/*
 * Gives the program one entry point to stored data and hands the work to parts it owns:
 * properties, profiles, and the controllers for containers, conflicts, saving and automatic
 * saving. OnInitialize starts them in dependency order, the internal container first because it
 * holds the identifier of the current profile. Requests to save, move or delete need a finished
 * start and otherwise answer false at once; deletions mark records, save the containers and take
 * the marks back on failure. OnDeinitialize may save everything before the parts stop, and
 * switching profile or clearing can restart the core, which drops this instance.
 */
#include "data/data_service.h"

#include <algorithm>
#include <typeindex>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "data/data_config_node_extensions.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

namespace {
constexpr const char* ServiceName = "DataService";
constexpr const char* NodeName = "DataConfigNode";

template <typename Callback, typename... Args>
void Answer(const Callback& callback, Args&&... args)
{
    if (callback) callback(std::forward<Args>(args)...);
}
} // namespace

// Each controller is given parts built before it, down to the automatic save controller, which
// needs properties, containers and saving. Members are built in the order the class declares them,
// not in the order of this list, so the declarations have to keep this order too.
DataService::DataService()
    : properties(std::make_shared<Properties>()),
      // The conflict controller reads the current profile through the service that owns it, never through Core.
      dataConflictController(
          std::make_unique<DataConflictController>(profiles, [this] { return CurrentProfileKey(); })),
      dataContainerControllers(std::make_unique<DataContainerControllers>(properties, *dataConflictController)),
      dataSaveController(std::make_unique<DataSaveController>(properties, *dataContainerControllers)),
      automaticSaveController(
          std::make_unique<AutomaticSaveController>(properties, *dataContainerControllers, *dataSaveController))
{
}

DataService::~DataService()
{
    // The node is shared with the configuration and outlives this instance; its handler reaches the parts below.
    configUpdated.Reset();
    // The parts refer to one another: the watchers go before what they watch.
    automaticSaveController.reset();
    dataSaveController.reset();
    dataContainerControllers.reset();
    dataConflictController.reset();
}

// Runs the whole start in one call and reports true; former type names that cannot be registered
// are logged and passed over. The steps depend on one another: type names before containers, the
// internal container before the profile, and the profile before the other containers.
void DataService::OnInitialize(std::function<void(bool result)> done)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::OnInitialize");
    if (auto config = Core::Config()) dataConfigNode = config->GetDeserializedPropertyTree<DataConfigNode>(DataConfigNode::ConfigKey);
    if (!dataConfigNode) dataConfigNode = std::make_shared<DataConfigNode>();
    RegisterFormerTypeNames();

    // Subscribed before anything below can create a property, so listeners of the service also
    // hear of those made during the start, such as the current profile identifier.
    propertyCreatedSubscription = Platform::ScopedSubscription(
        properties->PropertyCreated(),
        [this](const std::shared_ptr<PropertyData>& record) { propertyCreated.Invoke(record->Key); });
    propertyRemovedSubscription = Platform::ScopedSubscription(
        properties->PropertyRemoved(), [this](const std::shared_ptr<PropertyData>& record) {
            // The copy keeps the key usable for the second event even if a handler of the first
            // one changes or releases the record. Both events are raised for each removal, in this
            // order.
            const std::string key = record->Key;
            propertyRemoved.Invoke(key);
            propertyDeleted.Invoke(key);
        });
    properties->Initialize(dataConfigNode);
    profiles.Initialize(dataConfigNode->profiles);
    // A live update of the "data" subtree may change the containers' saving modes.
    configUpdated = Platform::ScopedSubscription(dataConfigNode->UpdatedExternally,
                                                 [this] { automaticSaveController->UpdateConfigSettings(); });

    DataContainerConfigurations configurations = DataConfigNodeExtensions::GetAllDataContainers(dataConfigNode.get());
    // The internal container is taken out of the list and started alone, because the current
    // profile identifier is a property in it and the other containers are started with that
    // identifier.
    const std::optional<std::string> internalKey = InternalContainerKey();
    if (internalKey) {
        for (auto it = configurations.begin(); it != configurations.end(); ++it) {
            if ((*it)->key != *internalKey) continue;
            auto internal = *it;
            configurations.erase(it);
            dataContainerControllers->InitializeDataContainerController(internal, "");
            break;
        }
    }
    // Without the internal container: it never takes part in a conflict.
    dataConflictController->Initialize(configurations);
    const std::string identifier = CurrentProfileIdentifier();
    // A stored identifier can outlive its profile. If it says 'p2' and the configuration no longer
    // has that profile, the containers start with an empty identifier; the stored value itself is
    // left as it is.
    const std::string profileIdentifier = profiles.ProfileExistsByIdentifier(identifier) ? identifier : std::string();
    dataContainerControllers->InitializeDataContainerControllers(configurations, profileIdentifier);

    dataSaveController->Initialize(internalKey.value_or(""), dataConfigNode->saveRequestBatcherTypeName);
    automaticSaveController->AttachSaveEvents();
    done(true);
}

void DataService::RegisterFormerTypeNames() const
{
    for (const auto& definition : dataConfigNode->formerTypeNameDefinitions) {
        // The target may itself be given by a former name. With the pairs B to C and then A to B,
        // looking up B finds C and A is registered for C; in the other order A would find no type
        // B and be skipped.
        const auto* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(definition.typeName);
        if (!type) {
            Log::WarningFormat("Data Service unable to load type '{0}' from former type name definition. Check '{1}'.",
                               definition.typeName, NodeName);
            continue;
        }
        // Every start of the framework registers the configured pairs again; the same pair is a no-op, and a
        // former name already taken by another type keeps its first mapping instead of failing the start.
        const auto result =
            Reflection::TypeRegistry::Current().AddFormerName(definition.formerTypeName, type->ModuleQualifiedName());
        if (result == Reflection::TypeRegistry::FormerNameResult::Conflict) {
            Log::WarningFormat("Former type name '{0}' already names another type; '{1}' is not added. Check '{2}'.",
                               definition.formerTypeName, definition.typeName, NodeName);
        }
    }
}

// Stops the service and calls done when finished, which may be later if the final save has to
// wait. The property subscriptions go first, so changes made during shutdown are not passed on to
// listeners.
void DataService::OnDeinitialize(std::function<void()> done)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::OnDeinitialize");
    propertyCreatedSubscription.Reset();
    propertyRemovedSubscription.Reset();
    if (dataConfigNode && dataConfigNode->saveAllDataOnDeinitialization) {
        // The save result is ignored, so a failed save does not block shutdown. Containers that
        // batch may still have requests waiting when this answer comes; FinishDeinitialize flushes
        // them. The callback keeps a plain pointer to this service, so the owner must keep it
        // alive until done has run.
        dataSaveController->SaveAll(false, [this, done = std::move(done)](bool) mutable { FinishDeinitialize(std::move(done)); });
        return;
    }
    FinishDeinitialize(std::move(done));
}

// Automatic saving is detached first so it queues nothing new. The batcher is stopped next, while
// the containers its waiting requests have to be written to still exist, and only then are the
// containers closed. Swapping the last two would lose the queued saves.
void DataService::FinishDeinitialize(std::function<void()> done)
{
    automaticSaveController->DetachSaveEvents();
    if (auto* batcher = dataSaveController->Batcher()) batcher->Deinitialize();
    configUpdated.Reset();
    dataContainerControllers->DeinitializeDataContainerControllers();
    done();
}

std::string DataService::DefaultLocalContainerKey() const
{
    return dataConfigNode ? dataConfigNode->defaultLocalDataContainerKey : std::string();
}
std::string DataService::DefaultContainerKey() const
{
    return dataConfigNode ? dataConfigNode->defaultDataContainerKey : std::string();
}
std::string DataService::DefaultCloudContainerKey() const
{
    return dataConfigNode ? dataConfigNode->defaultCloudDataContainerKey : std::string();
}
std::optional<std::string> DataService::InternalContainerKey() const
{
    if (!dataConfigNode || !dataConfigNode->internalDataContainer) return std::nullopt;
    return dataConfigNode->internalDataContainer->key;
}

// Gets the property on the first call and keeps the holder, so later calls read its current value
// without a lookup. CurrentProfileKey relies on this having run: it reads the same holder and does
// not create it.
std::string DataService::CurrentProfileIdentifier()
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::CurrentProfileIdentifier");
    if (!currentProfileIdentifierProperty) {
        currentProfileIdentifierProperty = properties->GetProperty<std::string>(
            CurrentProfileIdentifierPropertyKey, std::string(), ContainerKey{InternalContainerKey().value_or("")});
    }
    return currentProfileIdentifierProperty ? currentProfileIdentifierProperty->Value() : std::string();
}

void DataService::SetCurrentProfileIdentifier(const std::string& value)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SetCurrentProfileIdentifier");
    // Called for its side effect: it makes sure the holder exists before the value is set.
    CurrentProfileIdentifier();
    if (currentProfileIdentifierProperty) currentProfileIdentifierProperty->SetValue(value);
    SaveProperty(CurrentProfileIdentifierPropertyKey);
}

// Translates the stored identifier into the key that callers use for a profile. It gives no value
// until CurrentProfileIdentifier has fetched the property, and also when the identifier matches no
// configured profile.
std::optional<std::string> DataService::CurrentProfileKey() const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::CurrentProfileKey");
    if (!currentProfileIdentifierProperty) return std::nullopt;
    auto profile = profiles.GetProfileByIdentifier(currentProfileIdentifierProperty->Value());
    if (!profile) return std::nullopt;
    return profile->Key();
}

bool DataService::IsContainerInitialized(const std::string& containerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::IsContainerInitialized");
    return dataContainerControllers->IsContainerInitialized(containerKey);
}
bool DataService::IsContainerInitializing(const std::string& containerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::IsContainerInitializing");
    return dataContainerControllers->IsContainerInitializing(containerKey);
}

void DataService::InitializeDataContainer(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::InitializeDataContainer");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot initialize data container '{0}'. Data module is not yet initialized.", containerKey);
        Answer(callback, false);
        return;
    }
    dataContainerControllers->InitializeDataContainer(containerKey, std::move(callback));
}

void DataService::DeinitializeDataContainer(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::DeinitializeDataContainer");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot deinitialize data container '{0}'. Data module is not initialized.", containerKey);
        Answer(callback, false);
        return;
    }
    dataContainerControllers->DeinitializeDataContainer(containerKey, std::move(callback));
}

bool DataService::IsContainerAvailable(const std::string& containerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::IsContainerAvailable");
    return dataContainerControllers->IsContainerAvailable(containerKey);
}

// Looks in the configuration, not among the running containers, so a configured container counts
// even when it is closed or not yet started. The internal container counts as well.
bool DataService::HasContainer(const std::string& containerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::HasContainer");
    if (!dataConfigNode) return false;
    for (const auto& configuration : DataConfigNodeExtensions::GetAllDataContainers(dataConfigNode.get())) {
        if (configuration->key == containerKey) return true;
    }
    return false;
}

bool DataService::IsDataFormatCorrect(const std::string& containerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::IsDataFormatCorrect");
    return dataContainerControllers->IsDataFormatCorrect(containerKey);
}

void DataService::CanSave(const std::string& containerKey, KeyCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::CanSave");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot save data of data container '{0}' until all data containers are initialized",
                           containerKey);
        Answer(callback, containerKey, false);
        return;
    }
    dataContainerControllers->CanSave(containerKey, std::move(callback));
}

std::shared_ptr<IDataProvider> DataService::GetDataProvider(const std::string& dataContainerKey) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetDataProvider");
    return dataContainerControllers->GetDataProvider(dataContainerKey);
}

// Removes the record without asking for a save, unlike DeletePropertyInternal, which also has the
// container written. There is no check here for a finished start.
bool DataService::RemoveProperty(const std::string& key)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::RemoveProperty");
    return properties->RemoveProperty(key);
}

void DataService::SaveAllInternal(bool isImmediate, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SaveAll");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot save all data until '{0}' is initialized.", ServiceName);
        Answer(callback, false);
        return;
    }
    dataSaveController->SaveAll(isImmediate, std::move(callback));
}

void DataService::Save(const std::string& containerKey, KeyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::Save");
    SaveContainerInternal(containerKey, false, std::move(callback));
}
void DataService::SaveImmediately(const std::string& containerKey, KeyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SaveImmediately");
    SaveContainerInternal(containerKey, true, std::move(callback));
}

void DataService::SaveContainerInternal(const std::string& containerKey, bool isImmediate, KeyCallback callback)
{
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot save data container '{0}' until '{1}' is initialized.", containerKey, ServiceName);
        Answer(callback, containerKey, false);
        return;
    }
    dataSaveController->SaveContainer(containerKey, isImmediate, std::move(callback));
}

void DataService::SaveProperty(const std::string& propertyKey, KeyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SaveProperty");
    SavePropertyInternal(propertyKey, false, std::move(callback));
}
void DataService::SavePropertyImmediately(const std::string& propertyKey, KeyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SavePropertyImmediately");
    SavePropertyInternal(propertyKey, true, std::move(callback));
}

void DataService::SavePropertyInternal(const std::string& propertyKey, bool isImmediate, KeyCallback callback)
{
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot save property '{0}' until '{1}' is initialized.", propertyKey, ServiceName);
        Answer(callback, propertyKey, false);
        return;
    }
    dataSaveController->SaveProperty(propertyKey, isImmediate, std::move(callback));
}

void DataService::MoveProperties(const std::string& sourceContainerKey, const std::string& targetContainerKey,
                                 ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::MoveProperties");
    // Only the target is checked: without it the properties would be moved to a container that
    // cannot be written. The source is not looked up here.
    if (!IsInitialized() || !dataContainerControllers->Controllers().Contains(targetContainerKey)) {
        Log::WarningFormat("Cannot move properties from '{0}' to '{1}': the target container is not available.",
                           sourceContainerKey, targetContainerKey);
        Answer(callback, false);
        return;
    }
    properties->MoveProperties(sourceContainerKey, targetContainerKey);
    // The move has already happened in memory and a false answer does not undo it. It stays
    // recorded as pending, and a later save of an affected container tries again to write target
    // and source.
    dataSaveController->SaveContainer(targetContainerKey, false,
                                      [callback = std::move(callback)](const std::string&, bool saved) {
                                          Answer(callback, saved);
                                      });
}

// Deletes in two steps: the record is marked for deletion in its container, then the container is
// saved without it. If that save fails the mark is taken back, so the property stays as it was.
void DataService::DeletePropertyInternal(const std::string& key, bool isImmediate, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::DeletePropertyAndSave");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot delete property '{0}' until '{1}' is initialized.", key, ServiceName);
        Answer(callback, false);
        return;
    }
    auto record = properties->GetPropertyData(key);
    if (!record) {
        Log::WarningFormat("Unable to remove property '{0}'.Properties does not exist.", key);
        Answer(callback, false);
        return;
    }
    const auto containerKey = dataContainerControllers->SetupContainersToToDeletePropertyAndSave(record);
    if (!containerKey) {
        Answer(callback, false);
        return;
    }
    std::weak_ptr<PropertyData> weak = record;
    dataSaveController->SaveContainer(
        *containerKey, isImmediate,
        [self = weak_from_this(), weak, callback = std::move(callback)](const std::string&, bool saved) {
            // weak_from_this needs the service to be owned by a shared_ptr. If the service went
            // before the answer, the reset is skipped but the caller still gets the result.
            const auto service = self.lock();
            if (!saved && service) {
                if (auto live = weak.lock()) service->dataContainerControllers->ResetContainerPropertyToDelete(live);
            }
            Answer(callback, saved);
        });
}

void DataService::DeletePropertiesInternal(const std::vector<std::string>& keys, bool isImmediate,
                                           ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::DeletePropertiesAndSave");
    if (!IsInitialized()) {
        Log::WarningFormat("Cannot delete properties until '{0}' is initialized.", ServiceName);
        Answer(callback, false);
        return;
    }
    // Walking the records gives each one at most once, in their own order. Asking for {a, a} finds
    // one record, and 1 is less than 2, so the request is refused before anything is marked.
    auto found = std::make_shared<std::vector<std::shared_ptr<PropertyData>>>();
    for (const auto& [key, record] : properties->PropertyDataRecords()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) found->push_back(record);
    }
    // A key listed twice counts as missing: the list cannot be deleted as asked.
    if (found->size() < keys.size()) {
        Log::Warning("Unable to remove all properties. Trying to remove properties that do not exist.");
        Answer(callback, false);
        return;
    }
    auto containers = dataContainerControllers->SetupContainersToToDeletePropertiesAndSave(*found);
    if (!containers) {
        Answer(callback, false);
        return;
    }
    auto order = std::make_shared<std::vector<std::string>>(std::move(*containers));
    SaveContainersSequential(std::move(order), 0, isImmediate, std::move(found), std::move(callback));
}

// Saves one container, then calls itself with index + 1 from the answer, so each save starts after
// the one before it has succeeded. The key list and the records are shared pointers because they
// must last from one answer to the next.
void DataService::SaveContainersSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index,
                                           bool isImmediate,
                                           std::shared_ptr<std::vector<std::shared_ptr<PropertyData>>> found,
                                           ResultCallback callback)
{
    if (index >= keys->size()) {
        Answer(callback, true);
        return;
    }
    const std::string key = (*keys)[index];
    dataSaveController->SaveContainer(
        key, isImmediate,
        [self = weak_from_this(), keys, index, isImmediate, found,
         callback = std::move(callback)](const std::string&, bool saved) mutable {
            const auto service = self.lock();
            // With the service gone, the remaining containers cannot be saved, so the answer is
            // false even if this save succeeded.
            if (!service) {
                Answer(callback, false);
                return;
            }
            // The first failure ends the chain. With {A, B, C} and B failing, A stays written, C
            // is not saved, and the reset is asked for all found records, those of A included.
            if (!saved) {
                service->dataContainerControllers->ResetContainerPropertiesToDelete(*found);
                Answer(callback, false);
                return;
            }
            service->SaveContainersSequential(std::move(keys), index + 1, isImmediate, std::move(found),
                                              std::move(callback));
        });
}

// A false return means the callback has been answered already, so callers just return. With no
// node loaded clearing is allowed.
bool DataService::CanClear(const ResultCallback& callback) const
{
    if (!dataConfigNode || dataConfigNode->allowClear) return true;
    Log::WarningFormat("'{0}' clearing properties is disabled in '{1}'. Check remote config to change this.", ServiceName,
                       NodeName);
    Answer(callback, false);
    return false;
}

void DataService::ClearAll(ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::ClearAll");
    if (CanClear(callback)) dataContainerControllers->ClearAll(std::move(callback));
}

void DataService::Clear(const std::string& containerKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::Clear");
    if (CanClear(callback)) dataContainerControllers->Clear(containerKey, std::move(callback));
}

// Works without the instance, which the restart drops, so all it needs travels in the lambdas. The
// caller hears the result of the clear made before; the result of Core::Initialize is not passed
// on.
void DataService::Restart(bool result, ResultCallback callback)
{
    Core::Deinitialize([result, callback = std::move(callback)]() mutable {
        Core::Initialize([result, callback = std::move(callback)](bool) { Answer(callback, result); });
    });
}

// The restart follows whatever the clear answers. Even when clearing is disabled, CanClear answers
// false and the core is restarted with that false passed to the caller.
void DataService::ClearAllThenRestart(ResultCallback callback)
{
    ClearAll([callback = std::move(callback)](bool cleared) mutable { Restart(cleared, std::move(callback)); });
}

void DataService::ClearThenRestart(const std::string& containerKey, ResultCallback callback)
{
    Clear(containerKey, [callback = std::move(callback)](bool cleared) mutable { Restart(cleared, std::move(callback)); });
}

void DataService::SwitchProfile(const std::string& profileKey)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::SwitchProfile");
    if (CurrentProfileKey() == profileKey) {
        Log::WarningFormat("Profile already set to '{0}'", profileKey);
        return;
    }
    auto profile = FindProfile(profileKey);
    if (!profile) return;
    SetCurrentProfileIdentifier(profile->UniqueIdentifier());
    // Without this setting the switch ends with the identifier stored; the containers were given
    // theirs at the start and are not restarted here.
    if (!dataConfigNode || !dataConfigNode->reinitializeCoreOnProfileSwitch) return;
    // The restart drops this instance; what changed since the last pause would be lost with it, so the containers
    // that save on their own are saved now, as a pause would. The identifier's own save is queued above.
    automaticSaveController->SaveContainer();
    // The identifier's save may still be waiting in a batch. Saving the internal container at once
    // asks for it to be written before the core goes down.
    if (auto internalKey = InternalContainerKey()) dataSaveController->SaveContainer(*internalKey, true, {});
    Core::Deinitialize([] { Core::Initialize(); });
}

ProfilePtr DataService::FindProfile(const std::string& profileKey) const
{
    auto profile = profiles.GetProfile(profileKey);
    if (!profile) Log::WarningFormat("Profile does not exist '{0}'", profileKey);
    return profile;
}

void DataService::GetProfileState(const std::string& profileKey, ProfileStateCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetProfileState");
    auto profile = FindProfile(profileKey);
    if (!profile) {
        Answer(callback, false, std::make_shared<ProfileState>(profileKey, false));
        return;
    }
    dataContainerControllers->GetProfileState(profile, std::move(callback));
}

void DataService::GetProfileState(const std::string& profileKey, const std::string& containerKey,
                                  ProfileStateCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetProfileState");
    auto profile = FindProfile(profileKey);
    if (!profile) {
        Answer(callback, false, std::make_shared<ProfileState>(profileKey, true));
        return;
    }
    dataContainerControllers->GetProfileState(profile, containerKey, std::move(callback));
}

void DataService::GetProfilesStates(ProfileStatesCallback callback) const
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetProfilesStates");
    dataContainerControllers->CheckProfilesStatesSequential(profiles.GetProfiles(), std::move(callback));
}

void DataService::ClearProfileData(const std::string& profileKey, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::ClearProfileData");
    auto profile = FindProfile(profileKey);
    if (!profile) {
        Answer(callback, false);
        return;
    }
    dataContainerControllers->ClearProfileData(profile, std::move(callback));
}

void DataService::ClearProfileData(const std::string& profileKey, const std::string& containerKey,
                                   ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::ClearProfileData");
    auto profile = FindProfile(profileKey);
    if (!profile) {
        Answer(callback, false);
        return;
    }
    // Asked by name, a container without profile support is still shared by all profiles: nothing of this profile
    // alone lies there, as the walk over all containers also finds.
    if (const auto* controller = dataContainerControllers->Controllers().Find(containerKey)) {
        const DataContainerDefinition* definition = (*controller)->Configuration().CurrentDataContainerDefinition();
        // Here true means there was nothing to clear: emptying the container would have removed
        // the data of the other profiles too. An unknown container or one without a definition
        // falls through to the call below.
        if (definition && !definition->enableProfileSupport) {
            Answer(callback, true);
            return;
        }
    }
    dataContainerControllers->ClearProfileData(profile, containerKey, std::move(callback));
}

// 'created' only supplies the type and the first value; the holder returned comes from properties
// and may be an older one with another value. A null 'created' or a value type missing from the
// registry gives null.
std::shared_ptr<ISmartProperty> DataService::GetOrAddProperty(std::string_view key, std::shared_ptr<ISmartProperty> created,
                                                              std::optional<std::string_view> dataContainerKey)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetProperty");
    if (!created) return nullptr;
    const std::any value = created->UntypedValue();
    const auto* valueType = Reflection::TypeRegistry::Current().Find(std::type_index(value.type()));
    if (!valueType) return nullptr;
    std::optional<std::string> container;
    if (dataContainerKey) container.emplace(*dataContainerKey);
    const std::string name(key);
    auto holder = properties->GetProperty(name, valueType, value, std::move(container));
    // The core's view is typed for its callers: a holder of another type is reported as the typed forms report it.
    if (holder && holder->ValueType() != created->ValueType()) {
        // Returning the holder would let the caller cast it to the wrong type. The existing
        // property stays untouched, and the name in the log is empty if its type is not known.
        const auto* holderType = properties->GetPropertyType(name);
        Log::ErrorFormat("Property with Key '{0}' was already created with different type '{1}'.", name,
                         holderType ? holderType->FullName() : std::string());
        return nullptr;
    }
    return holder;
}

std::shared_ptr<ISmartProperty> DataService::GetOrAddTemporaryProperty(std::string_view key,
                                                                       std::shared_ptr<ISmartProperty> created)
{
    PLATFORM_CHECK_MAIN_THREAD("DataService::GetTemporaryProperty");
    // Unlike GetOrAddProperty, this passes 'created' itself on and no container key. SaveProperty
    // refuses such properties, so their values are not saved that way.
    return properties->GetTemporaryProperty(std::string(key), std::move(created));
}

} // namespace Mirvalen::Data
