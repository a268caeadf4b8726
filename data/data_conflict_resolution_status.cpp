/*
 * Tallies reports and keeps failure texts by container key, so a lookup needs no list of
 * successes.
 */
#include "data/data_conflict_resolution_status.h"

namespace Mirvalen::Data {

void DataConflictResolutionStatus::AddOutcome(const std::string& containerKey, bool requiresCoreRestart,
                                              const std::string& error)
{
    ++resolvedConflictsCount;
    // A later report without an error leaves the stored failure of that key in place.
    if (!error.empty()) conflictResolutionErrors[containerKey] = error;
    if (requiresCoreRestart) isCoreRestartRequired = true;
}

std::optional<std::string> DataConflictResolutionStatus::GetDataContainerConflictResolutionError(
    const std::string& containerKey) const
{
    const auto found = conflictResolutionErrors.find(containerKey);
    // A key that never reported gets nullopt too.
    if (found == conflictResolutionErrors.end()) return std::nullopt;
    return found->second;
}

} // namespace Mirvalen::Data
