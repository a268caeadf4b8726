// DataConflictController: gathers the conflicts that the containers' providers report into one DataConflict, opens
// the containers involved read-only, hands the conflict to the application, and counts the containers' outcome
// reports into a DataConflictResolutionStatus. The data service owns it and re-exposes its events.
//
//   // given: Profiles profiles; DataService& data; DataContainerConfigurations configurations;
//   // given: std::shared_ptr<DataContainerController> controller;
//   DataConflictController conflicts(profiles, [&] { return data.CurrentProfileKey(); });
//   conflicts.Initialize(configurations);                     // which containers open before the signal
//   conflicts.InitializeConflictResolution(controller);       // for every container controller made
//
// Events, on the main thread:
// - DataConflict: once after the last of overlapping conflict checks has ended and the containers of every
//   configuration with initializeConflictingContainers have opened; holds the conflicts of all containers.
// - DataConflictLegacy: before DataConflict when the current profile's containers are already open (later when they
//   first have to open), once per container conflict; refused for conflicts that lack the current profile.
// - DataConflictResolutionFinished: when the number of outcome reports reaches the number of conflicting containers.
// Handlers may choose, subscribe and unsubscribe while they run. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/semaphore.h"
#include "data/data_config_node_extensions.h"
#include "data/data_conflict.h"
#include "data/data_conflict_resolution_status.h"
#include "data/data_container_controller.h"
#include "data/profiles.h"
#include "platform/event.h"
#include "platform/main_thread.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::Data {


class DataConflictController {
public:
    // The key of the data service's current profile; none when the stored identifier names no profile.
    using CurrentProfileKeySource = std::function<std::optional<std::string>()>;

    // `profiles` must outlive the controller.
    DataConflictController(const Profiles& profiles, CurrentProfileKeySource currentProfileKey = {});
    DataConflictController(const DataConflictController&) = delete;
    DataConflictController& operator=(const DataConflictController&) = delete;

    void Initialize(DataContainerConfigurations configurations)
    {
        PLATFORM_CHECK_MAIN_THREAD("DataConflictController::Initialize");
        dataContainerConfigurations = std::move(configurations);
    }
    bool IsResolvingConflict() const { return pendingDataConflictResolutionStatus != nullptr; }

    void InitializeConflictResolution(const std::shared_ptr<DataContainerController>& controller);
    void DeinitializeConflictResolution(DataContainerController& controller);

    Platform::Event<std::shared_ptr<IDataConflict>>& DataConflict() { return dataConflict; }
    Platform::Event<std::shared_ptr<const IDataConflictResolutionStatus>>& DataConflictResolutionFinished()
    {
        return dataConflictResolutionFinished;
    }
    DataConflictLegacyEvent& DataConflictLegacy() { return dataConflictLegacy; }

private:
    // A controller's four conflict events; each ends with this controller, or with the controller's event when that
    // goes first (a controller may outlive this one in someone else's hands, or go before it).
    using Subscriptions = std::vector<Platform::ScopedSubscription>;

    void DataContainerControllerOnWillCheckDataConflict();
    void DataContainerControllerOnDataConflictChecked();
    void DataContainerControllerOnDataConflict(const std::string& containerKey,
                                               const ConflictingDataContainersMap& containers,
                                               ConflictAction useCurrent, ConflictAction useAlternative,
                                               ConflictAction failed);
    void DataContainerControllerOnDataConflictResolutionFinished(const std::string& containerKey,
                                                                 bool requiresCoreRestart, const std::string& error);
    void SignalPendingDataConflict();
    void FinishSignal(const std::shared_ptr<Data::DataConflict>& conflict, bool opened);
    void SignalDataConflictLegacy(const std::shared_ptr<Data::DataConflict>& conflict);
    void CallDataConflictLegacy(const std::shared_ptr<Data::DataConflict>& conflict, const std::string& profileKey);

    Semaphore dataConflictCheck;
    const Profiles& profiles;
    CurrentProfileKeySource currentProfileKey;
    DataContainerConfigurations dataContainerConfigurations;
    std::shared_ptr<Data::DataConflict> pendingDataConflict;
    std::shared_ptr<DataConflictResolutionStatus> pendingDataConflictResolutionStatus;

    Platform::Event<std::shared_ptr<IDataConflict>> dataConflict;
    Platform::Event<std::shared_ptr<const IDataConflictResolutionStatus>> dataConflictResolutionFinished;
    DataConflictLegacyEvent dataConflictLegacy;
    // After what the handlers reach: they end before it goes.
    std::unordered_map<const DataContainerController*, Subscriptions> subscriptions;
    // Containers may answer their opening after this controller is gone; the answers look at a handle of this
    // anchor before they touch `this`. Last, so it goes before everything else.
    Platform::WeakAnchor<DataConflictController> anchor{this};
};

} // namespace Mirvalen::Data
