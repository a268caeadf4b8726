// DataSaveController: carries out every save request of the data service — one container, one property, the set of
// properties a batch hands over, or every container. It decides whether a request runs now or joins the container's
// batch, counts the saves in flight per container and per property, writes moved properties first (the container
// they moved into before the one they left) and raises the save events.
//
//   // given: std::shared_ptr<Properties> properties; DataContainerControllers& controllers;
//   // given: std::string internalContainerKey;
//   DataSaveController saves(properties, controllers);
//   saves.Initialize(internalContainerKey, "TaskSaveRequestBatcher");
//   saves.SaveContainer("Local", /*isImmediate=*/true, [](const std::string& key, bool saved) { ... });
//
// Every request is answered exactly once. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/semaphore.h"
#include "data/data_container_controllers.h"
#include "data/save_request_batcher.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::Data {

class DataSaveController {
public:
    using ContainerCallback = SaveRequestBatcher::ContainerCallback;
    using PropertyCallback = SaveRequestBatcher::PropertyCallback;
    using ResultCallback = std::function<void(bool success)>;

    DataSaveController(std::shared_ptr<Properties> properties, DataContainerControllers& dataContainerControllers);
    DataSaveController(const DataSaveController&) = delete;
    DataSaveController& operator=(const DataSaveController&) = delete;

    void Initialize(const std::string& internalContainerKey, const std::string& batcherTypeName);
    void Deinitialize();

    void SaveContainer(const std::string& containerKey, bool isImmediate, ContainerCallback callback);
    void SaveProperty(const std::string& propertyKey, bool isImmediate, PropertyCallback callback);
    void SaveAll(bool isImmediate, ResultCallback callback);
    void SaveContainerExplicit(const DataContainerController& controller, bool isImmediate, ContainerCallback callback);
    void SavePropertiesExplicit(const std::vector<std::shared_ptr<PropertyData>>& propertiesData, bool isImmediate,
                                ResultCallback callback);
    void SavePropertyExplicit(const std::shared_ptr<PropertyData>& propertyData,
                              const std::shared_ptr<DataContainerController>& controller, bool isImmediate,
                              PropertyCallback callback);

    bool CheckBatchSaveCondition(const DataContainerController& controller) const;
    bool CheckBatchSaveCondition(const std::shared_ptr<PropertyData>& propertyData,
                                 const DataContainerController& controller) const;
    bool IsSavingContainer(const std::string& containerKey) const;
    bool IsSavingProperty(const std::shared_ptr<PropertyData>& propertyData) const;
    bool IsSavingPropertyInContainer(const std::string& containerKey) const;
    // The saves of the container in flight (0 when none).
    int SavingContainerCount(const std::string& containerKey) const;

    SaveRequestBatcher* Batcher() const { return saveRequestBatcher.get(); }

    Platform::Event<const std::string&>& WillSaveContainer() { return willSaveContainer; }
    Platform::Event<const std::string&>& SavingContainerSucceeded() { return savingContainerSucceeded; }
    Platform::Event<const std::string&>& SavingContainerFailed() { return savingContainerFailed; }
    Platform::Event<const std::string&>& WillSaveProperty() { return willSaveProperty; }
    Platform::Event<const std::string&>& SavingPropertySucceeded() { return savingPropertySucceeded; }
    Platform::Event<const std::string&>& SavingPropertyFailed() { return savingPropertyFailed; }
    Platform::Event<const std::string&>& DataSaveError() { return dataSaveError; }

private:
    struct SaveRequestInfo {
        Semaphore saveStatus;
        bool IsImmediate = false;
        bool IsSaving() const { return saveStatus.IsLocked(); }
    };
    using Records = std::vector<std::shared_ptr<PropertyData>>;

    std::shared_ptr<DataContainerController> Find(const std::string& containerKey) const;
    void SaveAllContainerProperties(std::shared_ptr<DataContainerController> controller, bool isImmediate,
                                    ContainerCallback callback);
    void SavePropertiesByGroups(const Records& records, bool isImmediate, ResultCallback callback);
    void PerformMovedPropertiesSave(bool isImmediate, ResultCallback callback);
    void SaveSequential(std::shared_ptr<std::vector<std::string>> keys, std::size_t index, bool isImmediate,
                        ResultCallback finished);
    void SetContainerSaveStatus(const std::string& containerKey, bool isImmediate, bool up);
    void SetPropertySaveStatus(const std::shared_ptr<PropertyData>& propertyData, bool isImmediate, bool up);
    void FlushBatched(const std::string& containerKey, bool isImmediate);

    std::shared_ptr<Properties> properties;
    DataContainerControllers& dataContainerControllers;
    std::shared_ptr<SaveRequestBatcher> saveRequestBatcher;
    std::unordered_map<std::string, std::unique_ptr<SaveRequestInfo>> containerSaveInfo;
    std::unordered_map<std::string, std::unique_ptr<Semaphore>> propertiesInContainerSave;
    std::unordered_map<const PropertyData*, std::unique_ptr<SaveRequestInfo>> propertiesSaveInfo;
    std::string internalContainerKey;

    Platform::Event<const std::string&> willSaveContainer;
    Platform::Event<const std::string&> savingContainerSucceeded;
    Platform::Event<const std::string&> savingContainerFailed;
    Platform::Event<const std::string&> willSaveProperty;
    Platform::Event<const std::string&> savingPropertySucceeded;
    Platform::Event<const std::string&> savingPropertyFailed;
    Platform::Event<const std::string&> dataSaveError;
    // Answers that arrive after the controller went are dropped instead of touching freed counts: they capture
    // `this` beside a handle of this anchor and look at the handle first. Last, so it goes before everything else.
    Platform::WeakAnchor<DataSaveController> anchor{this};
};

} // namespace Mirvalen::Data
