/*
 * Routes each save request either to the batcher or straight to the DataContainerController that
 * writes it. The public entry points look up the container and test the batch condition; the
 * Explicit methods do the writing and first check whether moved properties touch the container. If
 * they do, PerformMovedPropertiesSave writes all affected containers one after another before
 * anything else goes on. The counts raised by container and grouped property saves feed back into
 * the batch condition, so requests arriving meanwhile are queued, and FlushBatched asks for them
 * once a save has been answered. Initialize has to run before any batching can take place.
 */
#include "data/data_save_controller.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/utility/extension_methods.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

namespace {

// Matches by pointer, not by property key: two distinct records with equal keys count as
// different.
bool Contains(const std::vector<std::shared_ptr<PropertyData>>& records, const std::shared_ptr<PropertyData>& record)
{
    return std::find(records.begin(), records.end(), record) != records.end();
}

} // namespace

// The controllers are held by reference and must outlive this object. A null `properties` is
// tolerated: SaveProperty then finds no property, and no container counts as touched by a move.
// Until Initialize creates the batcher, requests run directly whatever the batch condition says.
DataSaveController::DataSaveController(std::shared_ptr<Properties> properties,
                                       DataContainerControllers& dataContainerControllers)
    : properties(std::move(properties)), dataContainerControllers(dataContainerControllers)
{
}

// The batcher receives a reference to this object, which therefore has to stay at its address;
// copying is deleted for the class. An unknown `batcherTypeName` is not an error here, since a
// null result of Create is replaced before the batcher is initialized.
void DataSaveController::Initialize(const std::string& internalKey, const std::string& batcherTypeName)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::Initialize");
    internalContainerKey = internalKey;
    saveRequestBatcher = SaveRequestBatcher::Create(batcherTypeName, dataContainerControllers, *this);
    if (!saveRequestBatcher) {
        // Without a batcher no queued request could ever be answered; the default one keeps saving working.
        saveRequestBatcher = std::make_shared<TaskSaveRequestBatcher>(dataContainerControllers, *this);
    }
    saveRequestBatcher->Initialize();
}

// Does nothing when Initialize was never called. The pointer is kept, so Batcher() still returns
// the batcher afterwards.
void DataSaveController::Deinitialize()
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::Deinitialize");
    if (saveRequestBatcher) saveRequestBatcher->Deinitialize();
}

// Null for an unknown key. Callers turn that into a failed answer, except SaveSequential, which
// skips the key.
std::shared_ptr<DataContainerController> DataSaveController::Find(const std::string& containerKey) const
{
    const auto* found = dataContainerControllers.Controllers().Find(containerKey);
    return found ? *found : nullptr;
}

// Called after a save has been answered, and after its count was lowered where it took one, so
// that requests queued while the container was busy get their turn. `isImmediate` is passed on
// from the save that just ended.
void DataSaveController::FlushBatched(const std::string& containerKey, bool isImmediate)
{
    if (saveRequestBatcher) saveRequestBatcher->SaveBatchedRequestsForContainer(containerKey, isImmediate);
}

// A container with enableSaveBatching off still batches while one of its counted saves is in
// flight, which keeps a second write from being started beside the first. With no such save and
// the flag off, the request runs directly.
bool DataSaveController::CheckBatchSaveCondition(const DataContainerController& controller) const
{
    return controller.Configuration().enableSaveBatching || IsSavingContainer(controller.Key()) ||
           IsSavingPropertyInContainer(controller.Key());
}

// Adds the property's own count, which is kept per record and not per container. A record whose
// save began under one container and which now belongs to another is thus still seen as busy,
// although the new container is idle.
bool DataSaveController::CheckBatchSaveCondition(const std::shared_ptr<PropertyData>& propertyData,
                                                 const DataContainerController& controller) const
{
    return CheckBatchSaveCondition(controller) || IsSavingProperty(propertyData);
}

bool DataSaveController::IsSavingContainer(const std::string& containerKey) const
{
    return SavingContainerCount(containerKey) != 0;
}

// Entries stay in the map once created, so a finished container reads 0 just like one that was
// never saved. The count can exceed 1: during a moved-properties save, PerformMovedPropertiesSave
// holds one and SaveAllContainerProperties adds another, giving 2 while the container is being
// written and 1 while it waits.
int DataSaveController::SavingContainerCount(const std::string& containerKey) const
{
    auto found = containerSaveInfo.find(containerKey);
    return found == containerSaveInfo.end() ? 0 : found->second->saveStatus.Value();
}

// The record's address serves only as a lookup key and is not dereferenced, so a null record
// simply reads as not saving.
bool DataSaveController::IsSavingProperty(const std::shared_ptr<PropertyData>& propertyData) const
{
    auto found = propertiesSaveInfo.find(propertyData.get());
    return found != propertiesSaveInfo.end() && found->second->IsSaving();
}

bool DataSaveController::IsSavingPropertyInContainer(const std::string& containerKey) const
{
    auto found = propertiesInContainerSave.find(containerKey);
    return found != propertiesInContainerSave.end() && found->second->IsLocked();
}

// An unknown key is answered with false at once and raises no save event. Otherwise the callback
// travels with the request, either into the batcher or into the direct save, and may be empty.
void DataSaveController::SaveContainer(const std::string& containerKey, bool isImmediate, ContainerCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SaveContainer");
    Log::InfoFormat("Save Data Container '{0}'", containerKey);
    auto controller = Find(containerKey);
    if (!controller) {
        Log::ErrorFormat("Unknown Data Container '{0}'", containerKey);
        if (callback) callback(containerKey, false);
        return;
    }
    if (!CheckBatchSaveCondition(*controller) || !saveRequestBatcher) {
        SaveContainerExplicit(*controller, isImmediate, std::move(callback));
    } else if (isImmediate) {
        saveRequestBatcher->SaveContainerImmediate(*controller, std::move(callback));
    } else {
        saveRequestBatcher->BatchContainerSave(*controller, std::move(callback));
    }
}

// Three checks can end the request early with false, before any save event: no such property, a
// property whose current container key is empty, and a container key without a controller. Only
// then is the batch condition tested, with the record included.
void DataSaveController::SaveProperty(const std::string& propertyKey, bool isImmediate, PropertyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SaveProperty");
    Log::InfoFormat("Save Data Property '{0}'", propertyKey);
    auto record = properties ? properties->GetPropertyData(propertyKey) : nullptr;
    if (!record) {
        Log::WarningFormat("Property '{0}' not found.", propertyKey);
        if (callback) callback(propertyKey, false);
        return;
    }
    const std::string containerKey = record->CurrentDataContainerKey();
    if (containerKey.empty()) {
        Log::WarningFormat("Property '{0}' is a temporary property and as such cannot be saved.", propertyKey);
        if (callback) callback(propertyKey, false);
        return;
    }
    auto controller = Find(containerKey);
    if (!controller) {
        Log::ErrorFormat("Cannot save property '{0}' because data container '{1}' does not exist.", propertyKey,
                         containerKey);
        if (callback) callback(propertyKey, false);
        return;
    }
    if (!CheckBatchSaveCondition(record, *controller) || !saveRequestBatcher) {
        SavePropertyExplicit(record, controller, isImmediate, std::move(callback));
    } else if (isImmediate) {
        saveRequestBatcher->SavePropertyImmediate(record, std::move(callback));
    } else {
        saveRequestBatcher->BatchPropertySave(record, std::move(callback));
    }
}

// Takes a reference but looks the controller up again by key, because the asynchronous save needs
// a shared pointer. A controller that is no longer registered is therefore answered with false
// rather than written.
void DataSaveController::SaveContainerExplicit(const DataContainerController& controllerRef, bool isImmediate,
                                               ContainerCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SaveContainerExplicit");
    auto controller = Find(controllerRef.Key());
    const std::string key = controllerRef.Key();
    Log::InfoFormat("Save Data Container Explicit '{0}'", key);
    if (!controller) {
        Log::ErrorFormat("Unknown Data Container '{0}'", key);
        if (callback) callback(key, false);
        return;
    }
    // When a move touches this container it cannot be written alone, as the order between the two
    // containers involved would be lost. The moved-properties save runs instead, and its overall
    // result becomes this container's result: a failure in another container of that set fails
    // this request too.
    if (!properties || !properties->WasPropertyMovedToOrFromContainer(key)) {
        SaveAllContainerProperties(controller, isImmediate, std::move(callback));
        return;
    }
    const auto guard = anchor.Handle();
    PerformMovedPropertiesSave(isImmediate, [this, guard, key, isImmediate, callback](bool success) {
        if (!guard) return;
        (success ? savingContainerSucceeded : savingContainerFailed).Invoke(key);
        if (callback) callback(key, success);
        FlushBatched(key, isImmediate);
    });
}

// Writes one container without looking at moved properties, which lets SaveSequential use it for
// the moved set itself without going round in circles. The controller must not be null.
void DataSaveController::SaveAllContainerProperties(std::shared_ptr<DataContainerController> controller,
                                                    bool isImmediate, ContainerCallback callback)
{
    const std::string key = controller->Key();
    willSaveContainer.Invoke(key);
    // Raised before the controller is called, since an answer given during the call would
    // otherwise release a count not yet raised.
    SetContainerSaveStatus(key, isImmediate, true);
    const auto guard = anchor.Handle();
    controller->SaveAllProperties(isImmediate, [this, guard, key, isImmediate, callback](
                                                   bool success, std::optional<std::string> error) {
        if (!guard) return;
        // Lowered before the events and the callback, so a handler that asks for another save
        // finds the container idle unless other saves still hold it.
        SetContainerSaveStatus(key, isImmediate, false);
        if (success) {
            savingContainerSucceeded.Invoke(key);
        } else {
            savingContainerFailed.Invoke(key);
            dataSaveError.Invoke("DataService failed to save data container '" + key + "' with error:\n" +
                                 error.value_or("") + ".");
        }
        if (callback) callback(key, success);
        FlushBatched(key, isImmediate);
    });
}

// Both `propertyData` and `controller` must be set. The controller is used only on the ordinary
// path; with a move involved, the whole moved set is saved and its result answers for this one
// property.
void DataSaveController::SavePropertyExplicit(const std::shared_ptr<PropertyData>& propertyData,
                                              const std::shared_ptr<DataContainerController>& controller,
                                              bool isImmediate, PropertyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SavePropertyExplicit");
    const std::string key = propertyData->Key;
    Log::InfoFormat("Save Property Explicit '{0}'", key);
    willSaveProperty.Invoke(key);
    const auto guard = anchor.Handle();
    const std::string containerKey = propertyData->CurrentDataContainerKey();
    if (properties && properties->WasPropertyMovedToOrFromContainer(containerKey)) {
        PerformMovedPropertiesSave(isImmediate, [this, guard, key, callback](bool success) {
            if (!guard) return;
            (success ? savingPropertySucceeded : savingPropertyFailed).Invoke(key);
            if (callback) callback(key, success);
        });
        return;
    }
    controller->SaveProperty(propertyData, isImmediate, [this, guard, key, containerKey, isImmediate, callback](
                                                             const std::shared_ptr<PropertyData>&, bool success,
                                                             std::optional<std::string> error) {
        if (!guard) return;
        (success ? savingPropertySucceeded : savingPropertyFailed).Invoke(key);
        if (callback) callback(key, success);
        // Depends on the error text and not on `success`: a failure without text raises
        // savingPropertyFailed but no dataSaveError.
        if (error && !error->empty()) {
            dataSaveError.Invoke("DataService failed to save property '" + key + "' with error:\n" + *error + ".");
        }
        FlushBatched(containerKey, isImmediate);
    });
}

// Splits the records by whether a move touches their current container. With two records in a
// touched "Local" and one in an untouched "Cloud", the moved-properties save runs first and covers
// the two, then the third goes through SavePropertiesByGroups, whose result becomes the answer.
void DataSaveController::SavePropertiesExplicit(const Records& records, bool isImmediate, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SavePropertiesExplicit");
    Records moved;
    for (const auto& record : records) {
        if (properties && properties->WasPropertyMovedToOrFromContainer(record->CurrentDataContainerKey())) {
            moved.push_back(record);
        }
    }
    if (moved.empty()) {
        SavePropertiesByGroups(records, isImmediate, std::move(callback));
        return;
    }
    for (const auto& record : records) willSaveProperty.Invoke(record->Key);
    const auto guard = anchor.Handle();
    PerformMovedPropertiesSave(isImmediate, [this, guard, records, moved, isImmediate, callback](bool success) {
        if (!guard) return;
        if (!success) {
            // The untouched records are reported as failed as well, because their save is not
            // attempted after this failure.
            for (const auto& record : records) savingPropertyFailed.Invoke(record->Key);
            if (callback) callback(false);
            return;
        }
        for (const auto& record : moved) savingPropertySucceeded.Invoke(record->Key);
        // Uses the `moved` list captured before the save: by now PerformMovedPropertiesSave has
        // cleared the service's own list, so asking again would not give the same split.
        Records rest;
        for (const auto& record : records) {
            if (!Contains(moved, record)) rest.push_back(record);
        }
        // Everything may already have been written with the moved containers; the request still gets its answer.
        if (rest.empty()) {
            if (callback) callback(true);
            return;
        }
        SavePropertiesByGroups(rest, isImmediate, callback);
    });
}

// Gathers the records so that each container gets one SaveProperties call, groups standing in
// order of first appearance: records in "Local", "Cloud", "Local" give a "Local" group of two and
// a "Cloud" group of one. One failing group does not stop the others; it only turns the common
// result to false.
void DataSaveController::SavePropertiesByGroups(const Records& records, bool isImmediate, ResultCallback callback)
{
    std::vector<std::pair<std::string, Records>> groups;
    for (const auto& record : records) {
        const std::string& key = record->CurrentDataContainerKey();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end()) {
            groups.emplace_back(key, Records{record});
        } else {
            group->second.push_back(record);
        }
    }
    // Shared by the answers of all groups, which may arrive after this method has returned; the
    // last one to arrive calls the callback.
    struct Progress {
        std::size_t pending = 0;
        std::size_t done = 0;
        bool result = true;
        ResultCallback callback;
    };
    auto progress = std::make_shared<Progress>();
    progress->callback = std::move(callback);
    std::vector<std::pair<std::string, Records>> runnable;
    for (auto& group : groups) {
        if (Find(group.first)) {
            runnable.push_back(std::move(group));
        } else {
            Log::Error("Data container with key '" + group.first + "' does not exist.");
            progress->result = false;
        }
    }
    // A group without container fails the whole request, which is answered once, after the other groups.
    progress->pending = runnable.size();
    // Also reached with an empty `records`, which is therefore answered with false.
    if (runnable.empty()) {
        if (progress->callback) progress->callback(false);
        return;
    }
    // All groups are marked before the first one starts, so a request made from an event handler
    // during the first group already sees the later containers as busy.
    for (const auto& [key, group] : runnable) {
        for (const auto& record : group) SetPropertySaveStatus(record, isImmediate, true);
    }
    const auto guard = anchor.Handle();
    for (const auto& [key, group] : runnable) {
        for (const auto& record : group) willSaveProperty.Invoke(record->Key);
        Log::InfoFormat("Saving '{0}' {1} in container '{2}'", group.size(),
                        group.size() == 1 ? "property" : "properties", key);
        Find(key)->SaveProperties(group, isImmediate, [this, guard, key, group, isImmediate, progress](
                                                          bool success, std::optional<std::string>) {
            if (!guard) return;
            for (const auto& record : group) {
                SetPropertySaveStatus(record, isImmediate, false);
                (success ? savingPropertySucceeded : savingPropertyFailed).Invoke(record->Key);
            }
            progress->result = progress->result && success;
            // `pending` was fixed before the first call, so an answer given at once cannot end the
            // request early: with two groups, the first brings `done` to 1 of 2 and only the
            // second calls back.
            if (++progress->done == progress->pending && progress->callback) progress->callback(progress->result);
            FlushBatched(key, isImmediate);
        });
    }
}

// Sorts all containers but the internal one into three sets: batched, touched by a move, and the
// rest. Take one batched, one moved and two others: `pending` is 3, and the moved save is tracked
// by its flag. If it succeeds, the two others run and the third completion answers. If it fails,
// `pending` drops to 1 and the answer, false, waits only for the batched one.
void DataSaveController::SaveAll(bool isImmediate, ResultCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("DataSaveController::SaveAll");
    std::vector<std::shared_ptr<DataContainerController>> list;
    for (const auto& [key, controller] : dataContainerControllers.Controllers()) {
        if (key != internalContainerKey) list.push_back(controller);
    }
    // The request is answered once, after every counted save and the moved-properties save have ended: a batched
    // save that answers at once must neither answer before the moved containers are written nor leave the answer
    // to a count that is lowered afterwards.
    struct Progress {
        std::size_t pending = 0;
        std::size_t done = 0;
        bool result = true;
        bool movedSaveRunning = false;
        bool answered = false;
        ResultCallback callback;
        // Can be called any number of times. With nothing counted, 0 < 0 is false and it answers
        // straight away. `answered` is set before the callback runs, so a call made from within it
        // cannot answer again.
        void AnswerWhenDone()
        {
            if (answered || movedSaveRunning || done < pending) return;
            answered = true;
            if (callback) callback(result);
        }
    };
    auto progress = std::make_shared<Progress>();
    progress->callback = std::move(callback);
    const auto guard = anchor.Handle();
    auto completion = [this, guard, progress, isImmediate](const std::string& key, bool success) {
        if (!guard) return;
        progress->result = progress->result && success;
        ++progress->done;
        progress->AnswerWhenDone();
        FlushBatched(key, isImmediate);
    };
    std::vector<std::shared_ptr<DataContainerController>> batched;
    // Walks backwards, so batched containers are requested in reverse order, while the others keep
    // the order of the controllers.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (saveRequestBatcher && CheckBatchSaveCondition(**it)) batched.push_back(*it);
    }
    // Taking the batched ones out first leaves each container in one set only; a container that is
    // both batched and touched by a move counts as batched.
    std::erase_if(list, [&](const auto& c) { return std::find(batched.begin(), batched.end(), c) != batched.end(); });
    std::vector<std::shared_ptr<DataContainerController>> moved;
    for (const auto& controller : list) {
        if (properties && properties->WasPropertyMovedToOrFromContainer(controller->Key())) moved.push_back(controller);
    }
    std::erase_if(list, [&](const auto& c) { return std::find(moved.begin(), moved.end(), c) != moved.end(); });
    // Both values are set before the first request below, because the batcher may call
    // `completion` before it returns.
    progress->pending = batched.size() + list.size();
    progress->movedSaveRunning = !moved.empty();
    for (const auto& controller : batched) {
        if (isImmediate) {
            saveRequestBatcher->SaveContainerImmediate(*controller, completion);
        } else {
            saveRequestBatcher->BatchContainerSave(*controller, completion);
        }
    }
    auto saveRest = [this, progress, completion, isImmediate](const std::vector<std::shared_ptr<DataContainerController>>& rest) {
        Log::Info("Save all properties");
        for (const auto& controller : rest) SaveAllContainerProperties(controller, isImmediate, completion);
        // Nothing counted (no container, or all of them written with the moved properties): answer anyway.
        progress->AnswerWhenDone();
    };
    if (moved.empty()) {
        saveRest(list);
        return;
    }
    PerformMovedPropertiesSave(isImmediate, [guard, progress, list, saveRest](bool success) {
        if (!guard) return;
        progress->movedSaveRunning = false;
        if (!success) {
            // The rest is not saved after a failed moved-properties save, so only the batched saves are awaited.
            progress->result = false;
            // These containers were counted in advance but will send no completion, so without the
            // subtraction the request would never be answered.
            progress->pending -= list.size();
            progress->AnswerWhenDone();
            return;
        }
        saveRest(list);
    });
}

// Saves each container that a moved property came from or went to, in dependency order, as one
// unit. `properties` is dereferenced unchecked: callers get here only after finding a touched
// container, which requires it to be set.
void DataSaveController::PerformMovedPropertiesSave(bool isImmediate, ResultCallback callback)
{
    auto& movedProperties = properties->MovedProperties();
    std::vector<std::string> keys;
    for (const auto& [key, controller] : dataContainerControllers.Controllers()) {
        for (const auto& record : movedProperties) {
            if (record->LoadingDataContainerKey == key || record->RequestDataContainerKey == key) {
                keys.push_back(key);
                // One match is enough, so a container involved in several moves is listed once and
                // its count is raised and released once.
                break;
            }
        }
    }
    // All containers are marked up front, so those still waiting for their turn already send new
    // requests to the batch.
    for (const auto& key : keys) SetContainerSaveStatus(key, isImmediate, true);
    // The container a property moved into is written before the one it left, so the property is never missing
    // from both.
    Records snapshot = movedProperties;
    auto ordered = std::make_shared<std::vector<std::string>>(ExtensionMethods::TopologicalSort<std::string>(
        keys,
        [snapshot](const std::string& key) {
            std::vector<std::string> dependencies;
            for (const auto& record : snapshot) {
                // The container left behind depends on the one moved into: for a move from "Local"
                // to "Cloud", "Local" names "Cloud" and the order becomes "Cloud", "Local". An
                // empty request key means there is no target container to wait for.
                if (record->LoadingDataContainerKey == key && !record->RequestDataContainerKey.empty()) {
                    dependencies.push_back(record->RequestDataContainerKey);
                }
            }
            return dependencies;
        },
        false));
    const auto guard = anchor.Handle();
    SaveSequential(ordered, 0, isImmediate, [this, guard, keys, isImmediate, callback](bool success) {
        if (!guard) return;
        // Cleared only after every container was written. After a failure the records stay, so a
        // later save touching these containers goes through the moved set again.
        if (success) properties->MovedProperties().clear();
        for (const auto& key : keys) SetContainerSaveStatus(key, isImmediate, false);
        if (callback) callback(success);
    });
}

// Writes keys[index], then calls itself with the next index once that save has succeeded, so no
// two containers are written at the same time. For "Cloud", "Local" it runs at 0, 1 and 2, and the
// last call reports true. Empty keys and keys without a controller are skipped, and an empty list
// succeeds. `finished` must be set, as it is called unchecked.
void DataSaveController::SaveSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index,
                                        bool isImmediate, ResultCallback finished)
{
    while (index < keys->size() && (*keys)[index].empty()) ++index;
    if (index >= keys->size()) {
        finished(true);
        return;
    }
    auto controller = Find((*keys)[index]);
    if (!controller) {
        SaveSequential(keys, index + 1, isImmediate, std::move(finished));
        return;
    }
    const auto guard = anchor.Handle();
    // Asked for each container just before its turn. A refusal or a failed save ends the chain,
    // leaving later containers unwritten: if "Cloud" cannot be saved, "Local" is not overwritten
    // and its stored copy of the property remains.
    controller->CanSave([this, guard, keys, index, isImmediate, finished, controller](bool canSave) {
        if (!guard) return;
        if (!canSave) {
            finished(false);
            return;
        }
        SaveAllContainerProperties(controller, isImmediate,
                                   [this, guard, keys, index, isImmediate, finished](const std::string&, bool saved) {
                                       if (!guard) return;
                                       if (!saved) {
                                           finished(false);
                                           return;
                                       }
                                       SaveSequential(keys, index + 1, isImmediate, finished);
                                   });
    });
}

// Each call with `up` true needs one later call with false, or the container stays busy and its
// requests keep going to the batcher. The entry is created on first use, and IsImmediate holds the
// flag of the latest call, whichever direction it had.
void DataSaveController::SetContainerSaveStatus(const std::string& containerKey, bool isImmediate, bool up)
{
    auto& info = containerSaveInfo[containerKey];
    if (!info) info = std::make_unique<SaveRequestInfo>();
    info->IsImmediate = isImmediate;
    if (up) {
        info->saveStatus.Raise();
    } else {
        info->saveStatus.Release();
    }
    Log::InfoFormat("Set save status of '{0}' to '{1}'. Total '{2}'.", containerKey, up ? "True" : "False",
                    info->saveStatus.Value());
}

// Moves two counts together: one for the record and one for its current container. Two records of
// "Local" being saved give each record 1 and the container 2, so IsSavingPropertyInContainer stays
// true until both are released.
void DataSaveController::SetPropertySaveStatus(const std::shared_ptr<PropertyData>& propertyData, bool isImmediate,
                                               bool up)
{
    auto& info = propertiesSaveInfo[propertyData.get()];
    if (!info) info = std::make_unique<SaveRequestInfo>();
    info->IsImmediate = isImmediate;
    auto& inContainer = propertiesInContainerSave[propertyData->CurrentDataContainerKey()];
    if (!inContainer) inContainer = std::make_unique<Semaphore>();
    if (up) {
        info->saveStatus.Raise();
        inContainer->Raise();
    } else {
        info->saveStatus.Release();
        inContainer->Release();
    }
    Log::InfoFormat("Set save status of '{0}' to '{1}'. Total '{2}'.", propertyData->Key, up ? "True" : "False",
                    info->saveStatus.Value());
}

} // namespace Mirvalen::Data
