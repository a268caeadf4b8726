/*
 * Gathers the conflicts that container controllers report during their checks into one pending
 * conflict and signals it when the check lock is free again. Before signaling, containers of
 * configurations that ask for it are opened, and a status object is set up to collect outcomes.
 * The legacy path is started first, then the current event is raised; each container's later
 * report goes into the status, and the one that completes it raises the finished event. Opening
 * may end later, so its callbacks carry the conflict and a liveness handle.
 */
#include "data/data_conflict_controller.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "core/logging/log.h"
#include "data/data_container_utility.h"
#include "platform/main_thread.h"

namespace Mirvalen::Data {

namespace {
// Filled with three values, the third used twice: with DataService, SignalPendingDataConflict and
// DataConflict it names DataConflict as the event nobody listens to.
constexpr const char* NotSubscribedError =
    "{0} {1} Data Conflict occured, but {2} event is not subscribed to. This will cause unexpected behaviour of data. "
    "Make sure you subscribe to {2} event at initialization.";
constexpr const char* LegacySignalName = "SignalDataConflictLegacy";
constexpr const char* ResolutionFinishedName = "DataContainerControllerOnDataConflictResolutionFinished";

void AppendUninitialized(std::vector<std::shared_ptr<DataContainer>>& closed, const DataContainerConflict& conflict)
{
    auto selected = DataContainerUtility::SelectUninitializedDataContainers(conflict.ConflictingDataContainers());
    closed.insert(closed.end(), selected.begin(), selected.end());
}
} // namespace

DataConflictController::DataConflictController(const Profiles& profiles, CurrentProfileKeySource currentProfileKey)
    : profiles(profiles), currentProfileKey(std::move(currentProfileKey))
{
}

// The map is keyed by the controller's address, which DeinitializeConflictResolution uses again to
// find the handlers; a null controller is ignored.
void DataConflictController::InitializeConflictResolution(const std::shared_ptr<DataContainerController>& controller)
{
    PLATFORM_CHECK_MAIN_THREAD("DataConflictController::InitializeConflictResolution");
    if (!controller) return;
    // A controller handed in twice keeps one set of handlers.
    DeinitializeConflictResolution(*controller);
    Subscriptions handlers;
    // `this` outlives the handlers: DeinitializeConflictResolution and the destruction of `subscriptions` end them.
    handlers.emplace_back(controller->WillCheckDataConflict(), [this] { DataContainerControllerOnWillCheckDataConflict(); });
    handlers.emplace_back(controller->DataConflictChecked(), [this] { DataContainerControllerOnDataConflictChecked(); });
    handlers.emplace_back(
        controller->DataConflict(),
        [this](const std::string& key, const ConflictingDataContainersMap& containers, ConflictAction useCurrent,
               ConflictAction useAlternative, ConflictAction failed) {
            DataContainerControllerOnDataConflict(key, containers, std::move(useCurrent), std::move(useAlternative),
                                                  std::move(failed));
        });
    handlers.emplace_back(controller->DataConflictResolutionFinished(),
                          [this](const std::string& key, bool requiresCoreRestart, const std::string& error) {
                              DataContainerControllerOnDataConflictResolutionFinished(key, requiresCoreRestart, error);
                          });
    subscriptions[controller.get()] = std::move(handlers);
}

// Erasing the entry drops its handlers. A controller that was never registered is fine, which
// InitializeConflictResolution relies on.
void DataConflictController::DeinitializeConflictResolution(DataContainerController& controller)
{
    PLATFORM_CHECK_MAIN_THREAD("DataConflictController::DeinitializeConflictResolution");
    subscriptions.erase(&controller);
}

void DataConflictController::DataContainerControllerOnWillCheckDataConflict()
{
    dataConflictCheck.Raise();
}

// Controllers may check at the same time, so the end of one check is not enough: the pending
// conflict waits until the lock is free. The release has to come before the question, or this
// check would hold back its own signal.
void DataConflictController::DataContainerControllerOnDataConflictChecked()
{
    dataConflictCheck.Release();
    if (dataConflictCheck.IsUnlocked() && pendingDataConflict) SignalPendingDataConflict();
}

void DataConflictController::DataContainerControllerOnDataConflict(const std::string& containerKey,
                                                                   const ConflictingDataContainersMap& containers,
                                                                   ConflictAction useCurrent,
                                                                   ConflictAction useAlternative, ConflictAction failed)
{
    // Created by the first report, so a check without conflicts leaves it null and signals
    // nothing. Reports from other containers join the same object; a second report for a key
    // replaces the first.
    if (!pendingDataConflict) pendingDataConflict = std::make_shared<Data::DataConflict>();
    pendingDataConflict->SetContainerConflict(
        containerKey, std::make_shared<DataContainerConflict>(profiles, containers, std::move(useCurrent),
                                                              std::move(useAlternative), std::move(failed)));
}

void DataConflictController::SignalPendingDataConflict()
{
    std::shared_ptr<Data::DataConflict> conflict = pendingDataConflict;
    std::vector<std::shared_ptr<DataContainer>> closed;
    for (const auto& configuration : dataContainerConfigurations) {
        // Only configurations with the flag have their conflicting containers opened at this
        // point; the others are passed on as they are.
        if (!configuration || !configuration->initializeConflictingContainers) continue;
        if (const auto* containerConflict = conflict->Conflicts().Find(configuration->key)) {
            AppendUninitialized(closed, **containerConflict);
        }
    }
    DataContainerUtility::InitializeContainersSequentially(std::move(closed), true,
                                                           [this, alive = anchor.Handle(), conflict](bool opened) {
        // Must come before any use of `this`: the opening can end after the controller is gone.
        if (!alive) return;
        FinishSignal(conflict, opened);
    });
}

void DataConflictController::FinishSignal(const std::shared_ptr<Data::DataConflict>& conflict, bool opened)
{
    // The status has to exist before the failure actions or the handlers run, because a choice may
    // report its outcome at once, and a report without a status is dropped.
    std::vector<std::string> keys;
    for (const auto& [key, containerConflict] : conflict->Conflicts()) keys.push_back(key);
    // A resolution still tracked from an earlier conflict gives way to this one.
    pendingDataConflictResolutionStatus = std::make_shared<DataConflictResolutionStatus>(std::move(keys));
    if (!opened) {
        Log::Error("Failed to initialize container during conflict resolution.");
        conflict->ConflictResolutionFailed();
        return;
    }
    SignalDataConflictLegacy(conflict);
    // Cleared before the handlers of the event run, so that a conflict reported from inside one
    // starts a new object; `conflict` keeps this one alive.
    pendingDataConflict.reset();
    if (dataConflict.Empty()) {
        Log::ErrorFormat(NotSubscribedError, "DataService", "SignalPendingDataConflict", "DataConflict");
        return;
    }
    dataConflict(conflict);
}

// Leaving early, for want of a subscriber or on an error, only skips the legacy event:
// FinishSignal goes on to the current one.
void DataConflictController::SignalDataConflictLegacy(const std::shared_ptr<Data::DataConflict>& conflict)
{
    if (dataConflictLegacy.Empty()) return;
    Log::Info(LegacySignalName);
    // Read once and carried along, so the check and the later calls use the same profile even if
    // the current one changes while containers open.
    const std::string profileKey = currentProfileKey ? currentProfileKey().value_or(std::string()) : std::string();
    for (const auto& [key, containerConflict] : conflict->Conflicts()) {
        // The legacy event passes one pair per container and no profile, so every conflict must
        // cover the current profile; a single one that does not cancels the call for all of them.
        if (!containerConflict->ProfileConflictExists(profileKey)) {
            Log::Error("Unable to resolve conflict. DataConflictLegacy does not support projects with multiple profiles. "
                       "Use DataConflict instead.");
            return;
        }
    }
    std::vector<std::shared_ptr<DataContainer>> closed;
    // Unlike SignalPendingDataConflict, this takes in the containers of all conflicts, whatever
    // their configuration says.
    for (const auto& [key, containerConflict] : conflict->Conflicts()) AppendUninitialized(closed, *containerConflict);
    Log::InfoFormat("{0} initialize '{1}' before signaling DataConflictLegacy.", LegacySignalName,
                    static_cast<std::int64_t>(closed.size()));
    DataContainerUtility::InitializeContainersSequentially(
        std::move(closed), true, [this, alive = anchor.Handle(), conflict, profileKey](bool opened) {
            if (!alive) return;
            Log::InfoFormat("{0} initialize result is '{1}'.", LegacySignalName, opened);
            if (!opened) conflict->ConflictResolutionFailed();
            CallDataConflictLegacy(conflict, profileKey);
        });
}

void DataConflictController::CallDataConflictLegacy(const std::shared_ptr<Data::DataConflict>& conflict,
                                                    const std::string& profileKey)
{
    for (const auto& [key, containerConflict] : conflict->Conflicts()) {
        // An own shared pointer for the callbacks: they stay usable after the loop has moved on
        // and the conflict as a whole is released.
        std::shared_ptr<DataContainerConflict> chosen = containerConflict;
        dataConflictLegacy(key, chosen->GetCurrentReadOnlyDataContainer(profileKey),
                           chosen->GetAlternativeReadOnlyDataContainer(profileKey),
                           [chosen] { chosen->UseCurrentData(); }, [chosen] { chosen->UseAlternativeData(); });
    }
}

void DataConflictController::DataContainerControllerOnDataConflictResolutionFinished(const std::string& containerKey,
                                                                                     bool requiresCoreRestart,
                                                                                     const std::string& error)
{
    Log::InfoFormat("{0} called for data container '{1}' with error = '{2}'", ResolutionFinishedName, containerKey, error);
    // The copy keeps the status alive after the member is cleared below, so it can still be handed
    // to the handlers.
    const std::shared_ptr<DataConflictResolutionStatus> status = pendingDataConflictResolutionStatus;
    if (!status) {
        // Nothing to count it against: a report of no resolution in progress is dropped.
        Log::ErrorFormat("{0} status object is null. This should never happen", ResolutionFinishedName);
        return;
    }
    status->AddOutcome(containerKey, requiresCoreRestart, error);
    Log::InfoFormat("{0} status object updated. Resolution status is '{1}/{2}'.", ResolutionFinishedName,
                    status->ResolvedConflictsCount(),
                    static_cast<std::int64_t>(status->ConflictingDataContainersKeys().size()));
    if (!status->IsComplete()) return;
    // Cleared before the event, so that a handler which starts another conflict does not have its
    // new status wiped afterwards.
    pendingDataConflictResolutionStatus.reset();
    if (dataConflictResolutionFinished.Empty()) {
        Log::ErrorFormat(NotSubscribedError, "DataService", ResolutionFinishedName, "DataConflictResolutionFinished");
        return;
    }
    dataConflictResolutionFinished(status);
}

} // namespace Mirvalen::Data
