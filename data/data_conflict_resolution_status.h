// DataConflictResolutionStatus: the outcome of one resolved data conflict, counted from the reports of the
// containers' providers; handed to the application by DataService::DataConflictResolutionFinished once the number of
// reports reaches the number of containers in the conflict.
//
//   // given: std::shared_ptr<DataService> data; void ShowError(const std::string& message);
//   data->DataConflictResolutionFinished().Add([](std::shared_ptr<const IDataConflictResolutionStatus> status) {
//       if (!status->IsSuccessful()) ShowError(status->GetDataContainerConflictResolutionError("Local").value_or(""));
//   });
//
// Reports are counted, not containers: two reports of one container count twice. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/services/data_service_interface.h"

namespace Mirvalen::Data {

class DataConflictResolutionStatus : public IDataConflictResolutionStatus {
public:
    explicit DataConflictResolutionStatus(std::vector<std::string> conflictingDataContainersKeys)
        : conflictingDataContainersKeys(std::move(conflictingDataContainersKeys))
    {
    }

    int ResolvedConflictsCount() const { return resolvedConflictsCount; }
    bool IsComplete() const
    {
        return static_cast<std::size_t>(resolvedConflictsCount) == conflictingDataContainersKeys.size();
    }
    // One container's report; a non-empty error replaces an earlier one of that container.
    void AddOutcome(const std::string& containerKey, bool requiresCoreRestart, const std::string& error);

    bool IsCoreRestartRequired() const override { return isCoreRestartRequired; }
    bool IsSuccessful() const override { return conflictResolutionErrors.empty() && IsComplete(); }
    const std::vector<std::string>& ConflictingDataContainersKeys() const override
    {
        return conflictingDataContainersKeys;
    }
    bool IsDataContainerConflictResolutionSuccessful(const std::string& containerKey) const override
    {
        return !conflictResolutionErrors.contains(containerKey);
    }
    std::optional<std::string> GetDataContainerConflictResolutionError(const std::string& containerKey) const override;

private:
    std::unordered_map<std::string, std::string> conflictResolutionErrors;
    int resolvedConflictsCount = 0;
    bool isCoreRestartRequired = false;
    std::vector<std::string> conflictingDataContainersKeys;
};

} // namespace Mirvalen::Data
