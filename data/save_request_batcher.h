// SaveRequestBatcher: holds, per data container, the save requests that must not run at once — requests for a
// container with batching switched on, and requests that arrive while the container (or a batched property save in
// it) is being saved. Requests of one container merge into one save, each keeping its own callback; the merged save
// runs when the container's batch wait ends, when an immediate request arrives, when a save of that container ends,
// or at Deinitialize.
//
//   // given: std::string typeName; DataContainerControllers& controllers; DataSaveController& saveController;
//   // given: const DataContainerController& controller;
//   auto batcher = SaveRequestBatcher::Create(typeName, controllers, saveController);
//   batcher->Initialize();
//   batcher->BatchContainerSave(controller, [](const std::string& key, bool saved) { ... });
//
// TaskSaveRequestBatcher waits with a cancellable delayed call of the host object, StepletSaveRequestBatcher with a
// routine on it; both wait in real time. Waits still pending when the batcher goes are cancelled. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/data_container_controllers.h"
#include "platform/engine/routine.h"

namespace Mirvalen::Data {

class DataSaveController;

class SaveRequestBatcher : public std::enable_shared_from_this<SaveRequestBatcher> {
public:
    using ContainerCallback = std::function<void(const std::string& containerKey, bool success)>;
    using PropertyCallback = std::function<void(const std::string& propertyKey, bool success)>;

    struct ContainerBatchInfo {
        virtual ~ContainerBatchInfo() = default;
        bool resolveAutomatically = false;
        float batchDuration = 0.0333f;
        bool isBatchInProgress = false;
        virtual void CancelBatch() { isBatchInProgress = false; }
    };

    SaveRequestBatcher(DataContainerControllers& dataContainerControllers, DataSaveController& dataSaveController);
    virtual ~SaveRequestBatcher();
    SaveRequestBatcher(const SaveRequestBatcher&) = delete;
    SaveRequestBatcher& operator=(const SaveRequestBatcher&) = delete;

    // The batcher named `typeName` (a registered short, full or former name); null, with an error log, when the name
    // names no registered batcher.
    static std::shared_ptr<SaveRequestBatcher> Create(const std::string& typeName,
                                                      DataContainerControllers& dataContainerControllers,
                                                      DataSaveController& dataSaveController);

    void Initialize();
    void Deinitialize() { SaveAllBatchedRequests(); }
    void BatchContainerSave(const DataContainerController& controller, ContainerCallback callback);
    void BatchPropertySave(const std::shared_ptr<PropertyData>& propertyData, PropertyCallback callback);
    void SaveContainerImmediate(const DataContainerController& controller, ContainerCallback callback);
    void SavePropertyImmediate(const std::shared_ptr<PropertyData>& propertyData, PropertyCallback callback);
    void SaveBatchedRequestsForContainer(const std::string& containerKey, bool isImmediate);

    bool IsBatchInProgress(const std::string& containerKey) const;

protected:
    virtual void BeginBatch(const std::string& containerKey, ContainerBatchInfo& state) = 0;
    virtual std::unique_ptr<ContainerBatchInfo> CreateBatchInfo(const DataContainerConfiguration& configuration) = 0;
    // What a wait calls when it ends by itself: a no-op once the batch was cancelled.
    void FinishBatch(const std::string& containerKey);
    ContainerBatchInfo* BatchInfo(const std::string& containerKey) const;
    void CancelAllBatches();

private:
    using PropertyRequests = std::vector<std::pair<std::shared_ptr<PropertyData>, PropertyCallback>>;

    // False when the container batches but no wait is running for it, so its queue must be saved now.
    bool BeginBatchIfNotStarted(const std::string& containerKey);
    void CancelBatchAndSave(const std::string& containerKey);
    void QueueContainer(const std::string& containerKey, ContainerCallback callback);
    void QueueProperty(const std::shared_ptr<PropertyData>& propertyData, PropertyCallback callback);
    PropertyRequests ExtractContainerBatchedProperties(const std::string& containerKey);
    void SaveBatchedContainerRequests(const std::string& containerKey, bool isImmediate, ContainerCallback callback);
    void SaveBatchedPropertyRequests(PropertyRequests requests, bool isImmediate);
    void SaveAllBatchedRequests();

    DataContainerControllers& dataContainerControllers;
    DataSaveController& dataSaveController;
    std::unordered_map<std::string, std::unique_ptr<ContainerBatchInfo>> containerBatchInfos;
    // Both queues in queueing order, one entry per container and per record.
    std::vector<std::pair<std::string, ContainerCallback>> batchedSaveContainerCalls;
    PropertyRequests batchedSavePropertyCalls;
};

class TaskSaveRequestBatcher final : public SaveRequestBatcher {
public:
    using SaveRequestBatcher::SaveRequestBatcher;
    ~TaskSaveRequestBatcher() override;

protected:
    void BeginBatch(const std::string& containerKey, ContainerBatchInfo& state) override;
    std::unique_ptr<ContainerBatchInfo> CreateBatchInfo(const DataContainerConfiguration& configuration) override;
};

class StepletSaveRequestBatcher final : public SaveRequestBatcher {
public:
    using SaveRequestBatcher::SaveRequestBatcher;
    ~StepletSaveRequestBatcher() override;

protected:
    void BeginBatch(const std::string& containerKey, ContainerBatchInfo& state) override;
    std::unique_ptr<ContainerBatchInfo> CreateBatchInfo(const DataContainerConfiguration& configuration) override;

private:
    static Platform::Routine BeginBatchEnumerable(std::weak_ptr<SaveRequestBatcher> batcher, std::string containerKey,
                                                  float duration);
};

} // namespace Mirvalen::Data
