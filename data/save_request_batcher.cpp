/*
 * Collects save requests per container and passes them to the save controller as merged saves. A
 * batched request starts the container's wait if needed and joins a queue; when the wait ends,
 * FinishBatch empties that container's share of the queues. Immediate requests take the same path
 * but cancel the wait first. A queued container request absorbs the queued properties of its
 * container, while properties without one are saved as a group. Initialize has to run first,
 * because the waits depend on the state it builds for each container. The two derived batchers
 * differ only in how they wait on the host object.
 */
#include "data/save_request_batcher.h"

#include <algorithm>
#include <cmath>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"
#include "data/data_save_controller.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

namespace {

// Merges the callbacks of two requests that became one. Both hear the same result, the earlier
// request first; if one is empty the other is returned unwrapped, and two empty ones give an empty
// one.
template <typename Callback, typename... Args>
Callback Combine(Callback first, Callback second)
{
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](const std::string& key, bool success) {
        first(key, success);
        second(key, success);
    };
}

// Names the delayed call per container, for example "SaveBatch:player", so that cancelling one
// container's wait leaves the waits of the others alone.
std::string BatchMethod(const std::string& containerKey) { return "SaveBatch:" + containerKey; }

} // namespace

// Both arguments are kept as references and must outlive the batcher.
SaveRequestBatcher::SaveRequestBatcher(DataContainerControllers& dataContainerControllers,
                                       DataSaveController& dataSaveController)
    : dataContainerControllers(dataContainerControllers), dataSaveController(dataSaveController)
{
}

// Requests still queued at this point are dropped without their callbacks running, so Deinitialize
// has to come before the last reference goes.
SaveRequestBatcher::~SaveRequestBatcher() = default;

std::shared_ptr<SaveRequestBatcher> SaveRequestBatcher::Create(const std::string& typeName,
                                                               DataContainerControllers& dataContainerControllers,
                                                               DataSaveController& dataSaveController)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::Create");
    // Resolved like every configured type name (short, full and former names); the registered batchers need the
    // registry and the save controller, so they are made here rather than by the registry's default factory.
    const Reflection::TypeInfo* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    if (!type) {
        Log::Error("Could not find type '" + typeName + "'.");
        return nullptr;
    }
    const auto& registry = Reflection::TypeRegistry::Current();
    // Types are compared by the address of their registry entry. A batcher missing from the
    // registry gives null here, which cannot match because `type` is known not to be null.
    if (type == registry.Find(typeid(TaskSaveRequestBatcher))) {
        return std::make_shared<TaskSaveRequestBatcher>(dataContainerControllers, dataSaveController);
    }
    if (type == registry.Find(typeid(StepletSaveRequestBatcher))) {
        return std::make_shared<StepletSaveRequestBatcher>(dataContainerControllers, dataSaveController);
    }
    // Reached when the name belongs to a registered type that is not one of the batchers above.
    Log::Error("Could not create instance of save request batcher of type '" + type->FullName() + "'.");
    return nullptr;
}

// Builds one wait state per container from the controllers known at this moment. A container added
// later has no state, so its batched requests are queued without starting a wait. Calling this
// again replaces the states together with their progress flags, so it belongs before the first
// request.
void SaveRequestBatcher::Initialize()
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::Initialize");
    containerBatchInfos.clear();
    for (const auto& [key, controller] : dataContainerControllers.Controllers()) {
        containerBatchInfos[key] = CreateBatchInfo(controller->Configuration());
    }
}

// Null for a container that had no controller at Initialize; callers treat that as a container
// without a wait.
SaveRequestBatcher::ContainerBatchInfo* SaveRequestBatcher::BatchInfo(const std::string& containerKey) const
{
    auto found = containerBatchInfos.find(containerKey);
    return found == containerBatchInfos.end() ? nullptr : found->second.get();
}

bool SaveRequestBatcher::IsBatchInProgress(const std::string& containerKey) const
{
    const ContainerBatchInfo* state = BatchInfo(containerKey);
    return state && state->isBatchInProgress;
}

// The wait is started before the request is queued, and the queue is flushed only afterwards, so
// that the flush includes this request. If no flush is due and no wait runs, as with batching
// switched off, the request stays queued until SaveBatchedRequestsForContainer or Deinitialize
// takes it.
void SaveRequestBatcher::BatchContainerSave(const DataContainerController& controller, ContainerCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::BatchContainerSave");
    const std::string key = controller.Key();
    Log::InfoFormat("Batching save container request for container '{0}'", key);
    const bool flushNow = !BeginBatchIfNotStarted(key);
    QueueContainer(key, std::move(callback));
    if (flushNow) SaveBatchedRequestsForContainer(key, false);
}

void SaveRequestBatcher::BatchPropertySave(const std::shared_ptr<PropertyData>& propertyData, PropertyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::BatchPropertySave");
    // The container key only selects the wait here. ExtractContainerBatchedProperties asks the
    // record again, so the request is saved with the container the record names at that time.
    const std::string key = propertyData->CurrentDataContainerKey();
    Log::InfoFormat("Batching save property request for property '{0}'", propertyData->Key);
    const bool flushNow = !BeginBatchIfNotStarted(key);
    QueueProperty(propertyData, std::move(callback));
    if (flushNow) SaveBatchedRequestsForContainer(key, false);
}

void SaveRequestBatcher::SaveContainerImmediate(const DataContainerController& controller, ContainerCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::SaveContainerImmediate");
    const std::string key = controller.Key();
    Log::InfoFormat("Saving all batched request immediately for container '{0}'", key);
    // Queueing before the flush merges this request with one already waiting, so a single save
    // answers both callbacks.
    QueueContainer(key, std::move(callback));
    CancelBatchAndSave(key);
}

void SaveRequestBatcher::SavePropertyImmediate(const std::shared_ptr<PropertyData>& propertyData,
                                               PropertyCallback callback)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::SavePropertyImmediate");
    Log::InfoFormat("Saving all batched request immediately for container of property '{0}'", propertyData->Key);
    // The flush covers everything queued for the container, not just this property. If a container
    // request is waiting, the whole container is saved and this property's callback is answered
    // from that save.
    QueueProperty(propertyData, std::move(callback));
    CancelBatchAndSave(propertyData->CurrentDataContainerKey());
}

bool SaveRequestBatcher::BeginBatchIfNotStarted(const std::string& containerKey)
{
    ContainerBatchInfo* state = BatchInfo(containerKey);
    // True means the request may stay in the queue: the container is unknown, does not batch by
    // itself, or already has a wait running.
    if (!state || !state->resolveAutomatically || state->isBatchInProgress) return true;
    // A wait shorter than a millisecond would end before the request joined the queue and strand it; a wait that
    // cannot start would do the same. Either way the container's queue is saved at once.
    if (state->batchDuration * 1000.0f >= 1.0f) BeginBatch(containerKey, *state);
    // BeginBatch sets the flag only if the wait really started, so it is read again here. A
    // duration of 0.0333 gives 33.3 ms and starts a wait; 0.0005 gives 0.5 ms, starts none, and
    // returns false.
    return state->isBatchInProgress;
}

void SaveRequestBatcher::CancelBatchAndSave(const std::string& containerKey)
{
    ContainerBatchInfo* state = BatchInfo(containerKey);
    // Cancelling clears the flag, so the next batched request gets a full wait of its own instead
    // of the rest of this one.
    if (state && state->isBatchInProgress) state->CancelBatch();
    SaveBatchedRequestsForContainer(containerKey, true);
}

void SaveRequestBatcher::FinishBatch(const std::string& containerKey)
{
    ContainerBatchInfo* state = BatchInfo(containerKey);
    if (!state || !state->isBatchInProgress) return;
    // Cleared before saving, so that a request made from a save callback starts a new wait rather
    // than relying on the one that has just ended.
    state->isBatchInProgress = false;
    SaveBatchedRequestsForContainer(containerKey, false);
}

// Stops the waits only; the queued requests stay where they are.
void SaveRequestBatcher::CancelAllBatches()
{
    for (auto& [key, state] : containerBatchInfos) {
        if (state->isBatchInProgress) state->CancelBatch();
    }
}

void SaveRequestBatcher::QueueContainer(const std::string& containerKey, ContainerCallback callback)
{
    for (auto& [key, queued] : batchedSaveContainerCalls) {
        // A repeated request keeps the place of the first one and only adds its callback, so the
        // container is saved once.
        if (key == containerKey) {
            queued = Combine(std::move(queued), std::move(callback));
            return;
        }
    }
    batchedSaveContainerCalls.emplace_back(containerKey, std::move(callback));
}

void SaveRequestBatcher::QueueProperty(const std::shared_ptr<PropertyData>& propertyData, PropertyCallback callback)
{
    for (auto& [record, queued] : batchedSavePropertyCalls) {
        // Records are compared by identity, so two different records with the same Key remain
        // separate requests.
        if (record == propertyData) {
            queued = Combine(std::move(queued), std::move(callback));
            return;
        }
    }
    batchedSavePropertyCalls.emplace_back(propertyData, std::move(callback));
}

// Splits the property queue in two, each part keeping its order. The remaining part is put back
// before anything is saved, so requests that callbacks add later join a consistent queue.
SaveRequestBatcher::PropertyRequests SaveRequestBatcher::ExtractContainerBatchedProperties(
    const std::string& containerKey)
{
    PropertyRequests taken;
    PropertyRequests kept;
    for (auto& request : batchedSavePropertyCalls) {
        (request.first->CurrentDataContainerKey() == containerKey ? taken : kept).push_back(std::move(request));
    }
    batchedSavePropertyCalls = std::move(kept);
    return taken;
}

void SaveRequestBatcher::SaveBatchedRequestsForContainer(const std::string& containerKey, bool isImmediate)
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::SaveBatchedRequestsForContainer");
    auto queued = std::find_if(batchedSaveContainerCalls.begin(), batchedSaveContainerCalls.end(),
                               [&](const auto& entry) { return entry.first == containerKey; });
    // A container request takes precedence, because its save also answers the queued properties of
    // that container. If neither kind is queued, the call does nothing.
    if (queued != batchedSaveContainerCalls.end()) {
        // The callback is moved out and the entry erased before the save starts. A callback may
        // queue new requests, which can reallocate the vector and invalidate `queued`.
        ContainerCallback callback = std::move(queued->second);
        batchedSaveContainerCalls.erase(queued);
        SaveBatchedContainerRequests(containerKey, isImmediate, std::move(callback));
        return;
    }
    PropertyRequests requests = ExtractContainerBatchedProperties(containerKey);
    if (!requests.empty()) SaveBatchedPropertyRequests(std::move(requests), isImmediate);
}

void SaveRequestBatcher::SaveBatchedContainerRequests(const std::string& containerKey, bool isImmediate,
                                                      ContainerCallback callback)
{
    Log::InfoFormat("Executing batched save call for container '{0}'", containerKey);
    PropertyRequests riders = ExtractContainerBatchedProperties(containerKey);
    const auto& controllers = dataContainerControllers.Controllers();
    const auto* controller = controllers.Find(containerKey);
    // One result answers everyone: first the properties in queueing order, then the container.
    // With "coins" and "name" queued beside container "player", the callbacks run for coins, name
    // and player, each with its own key.
    auto done = [riders = std::move(riders), callback = std::move(callback)](const std::string& key, bool success) {
        for (const auto& [record, riderCallback] : riders) {
            if (riderCallback) riderCallback(record->Key, success);
        }
        if (callback) callback(key, success);
    };
    // An unknown container still goes through `done`, so that its callers and the properties taken
    // with it get a false result instead of no answer.
    if (!controller) {
        Log::ErrorFormat("Unknown Data Container '{0}'", containerKey);
        done(containerKey, false);
        return;
    }
    dataSaveController.SaveContainerExplicit(**controller, isImmediate, std::move(done));
}

void SaveRequestBatcher::SaveBatchedPropertyRequests(PropertyRequests requests, bool isImmediate)
{
    std::vector<std::shared_ptr<PropertyData>> records;
    records.reserve(requests.size());
    // The records have to be copied out before `requests` is moved into the callback below. The
    // callback's copy of the pointers keeps the records alive until the result arrives.
    for (const auto& request : requests) records.push_back(request.first);
    dataSaveController.SavePropertiesExplicit(records, isImmediate, [requests = std::move(requests)](bool success) {
        for (const auto& [record, callback] : requests) {
            if (callback) callback(record->Key, success);
        }
    });
}

void SaveRequestBatcher::SaveAllBatchedRequests()
{
    PLATFORM_CHECK_MAIN_THREAD("SaveRequestBatcher::Deinitialize");
    // The queue is moved to a local so that callbacks can add requests without disturbing the
    // loop. The clear() gives the moved-from vector a defined empty state.
    auto containers = std::move(batchedSaveContainerCalls);
    batchedSaveContainerCalls.clear();
    // Containers go first, since each one takes its own properties out of the property queue. What
    // is left may belong to several containers and is saved in one call. Running waits are not
    // cancelled here; when they end they find nothing of these requests left to save.
    for (auto& [key, callback] : containers) SaveBatchedContainerRequests(key, true, std::move(callback));
    PropertyRequests rest = std::move(batchedSavePropertyCalls);
    batchedSavePropertyCalls.clear();
    if (!rest.empty()) SaveBatchedPropertyRequests(std::move(rest), true);
}

// --- waits ---

namespace {

struct TaskContainerBatchInfo final : SaveRequestBatcher::ContainerBatchInfo {
    Vantle::CallbackKey pending;
    void CancelBatch() override
    {
        // Without a host there is no delayed call to cancel, but the flag is still cleared below.
        if (auto host = Core::ScriptletHost()) {
            host->CancelInvokeAfter(pending);
            // Nothing is thrown here. The warning accompanies ordinary cancels as well, such as
            // the one an immediate save makes, so it does not mean that a save failed.
            Log::WarningFormat("The batching task cancellation exception occured: '{0}'",
                               "A task was canceled.");
        }
        ContainerBatchInfo::CancelBatch();
    }
};

struct StepletContainerBatchInfo final : SaveRequestBatcher::ContainerBatchInfo {
    Platform::RoutineHandle steplet;
    void CancelBatch() override
    {
        if (auto host = Core::ScriptletHost()) host->StopSteplet(steplet);
        // The handle is emptied so that it no longer refers to the stopped routine.
        steplet = {};
        ContainerBatchInfo::CancelBatch();
    }
};

// Copies the batching settings, so a later change to the configuration takes effect only after
// another Initialize.
template <typename Info>
std::unique_ptr<SaveRequestBatcher::ContainerBatchInfo> MakeBatchInfo(const DataContainerConfiguration& configuration)
{
    auto state = std::make_unique<Info>();
    state->resolveAutomatically = configuration.enableSaveBatching;
    state->batchDuration = configuration.saveBatchingDuration;
    return state;
}

} // namespace

// The delayed calls are keyed by this object's address, so they have to be cancelled before that
// address can be used by another object.
TaskSaveRequestBatcher::~TaskSaveRequestBatcher() { CancelAllBatches(); }

std::unique_ptr<SaveRequestBatcher::ContainerBatchInfo> TaskSaveRequestBatcher::CreateBatchInfo(
    const DataContainerConfiguration& configuration)
{
    return MakeBatchInfo<TaskContainerBatchInfo>(configuration);
}

void TaskSaveRequestBatcher::BeginBatch(const std::string& containerKey, ContainerBatchInfo& state)
{
    auto host = Core::ScriptletHost();
    // A stopped host schedules nothing: a batch marked as waiting would then keep its requests until Deinitialize.
    if (!host || !host->IsInitialized()) {
        Log::Error("Exception while starting data save batch:\nThe host object is not running.");
        return;
    }
    // The cast relies on CreateBatchInfo of this class, which makes states of this type only.
    auto& taskState = static_cast<TaskContainerBatchInfo&>(state);
    taskState.isBatchInProgress = true;
    // Kept in the state because CancelBatch has to name exactly the call that was scheduled.
    taskState.pending = Vantle::CallbackKey{this, BatchMethod(containerKey)};
    // Whole milliseconds, as the wait is measured.
    const float seconds = std::trunc(state.batchDuration * 1000.0f) / 1000.0f;
    // A weak reference keeps the scheduled call from prolonging the batcher's life. It works only
    // for a batcher owned by a shared_ptr, as Create makes it; otherwise the lock fails and the
    // wait ends without a save. The truncation above turns 0.0333 s, or 33.3 ms, into 33 ms.
    std::weak_ptr<SaveRequestBatcher> self = weak_from_this();
    host->InvokeAfterRealtime(taskState.pending, [self, containerKey] {
        if (auto batcher = self.lock()) static_cast<TaskSaveRequestBatcher&>(*batcher).FinishBatch(containerKey);
    }, seconds);
}

StepletSaveRequestBatcher::~StepletSaveRequestBatcher() { CancelAllBatches(); }

std::unique_ptr<SaveRequestBatcher::ContainerBatchInfo> StepletSaveRequestBatcher::CreateBatchInfo(
    const DataContainerConfiguration& configuration)
{
    return MakeBatchInfo<StepletContainerBatchInfo>(configuration);
}

// Static and with its arguments by value, because the routine goes on after BeginBatch has
// returned: a reference to the key could dangle by then, and a `this` could outlive its batcher.
Platform::Routine StepletSaveRequestBatcher::BeginBatchEnumerable(std::weak_ptr<SaveRequestBatcher> batcher,
                                                                  std::string containerKey, float duration)
{
    co_await Platform::WaitForSecondsRealtime{duration};
    if (auto alive = batcher.lock()) static_cast<StepletSaveRequestBatcher&>(*alive).FinishBatch(containerKey);
}

void StepletSaveRequestBatcher::BeginBatch(const std::string& containerKey, ContainerBatchInfo& state)
{
    auto host = Core::ScriptletHost();
    // Returning with the flag unset makes BeginBatchIfNotStarted report false, so the caller saves
    // the request at once instead of leaving it to a wait that does not exist.
    if (!host) return;
    auto& stepletState = static_cast<StepletContainerBatchInfo&>(state);
    std::weak_ptr<SaveRequestBatcher> self = weak_from_this();
    stepletState.steplet = host->StartSteplet(BeginBatchEnumerable(self, containerKey, state.batchDuration));
    // A host that is not running starts nothing: the container must not read as waiting then.
    stepletState.isBatchInProgress = stepletState.steplet.IsRunning();
}

} // namespace Mirvalen::Data
