/*
 * Holds one conflict per container key and settles it by running a provider's stored action at
 * most once. Lookups go in two steps: DataConflict finds the container's conflict by key, then
 * DataContainerConflict turns a profile key into a profile identifier and picks one side of that
 * profile's pair. A miss at either step ends in a null pointer or false, so callers test the
 * result instead of catching an error.
 */
#include "data/data_conflict.h"

#include <utility>

#include "core/logging/log.h"

namespace Mirvalen::Data {

DataContainerConflict::DataContainerConflict(Profiles profiles, ConflictingDataContainersMap conflictingDataContainers,
                                             ConflictAction useCurrentContainer, ConflictAction useAlternativeContainer,
                                             ConflictAction conflictResolutionFailed)
    : profiles(std::move(profiles)),
      useCurrentContainer(std::move(useCurrentContainer)),
      useAlternativeContainer(std::move(useAlternativeContainer)),
      conflictResolutionFailed(std::move(conflictResolutionFailed)),
      conflictingDataContainers(std::move(conflictingDataContainers))
{
}

// The three choices share this one gate, so the first wins: after UseCurrentData, a call to
// UseAlternativeData runs nothing. An empty action still marks the conflict resolved.
void DataContainerConflict::Resolve(const ConflictAction& action)
{
    if (isResolved) return;
    // Marked before the provider's action runs, so that a choice made again from inside it does nothing.
    isResolved = true;
    if (action) action();
}

// `side` is a pointer to member that selects the current or the alternative container, so one
// lookup serves both. Null means the profile has no conflict here, or that side is unset.
std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::ContainerOf(const std::string& profileIdentifier,
                                                                           Side side) const
{
    const auto* entry = conflictingDataContainers.Find(profileIdentifier);
    if (!entry) return nullptr;
    return (*entry).*side;
}

// The map is keyed by unique identifiers while callers know profile keys, so each lookup by key
// passes through here, and through its error log.
std::optional<std::string> DataContainerConflict::ProfileIdentifierOf(const std::string& profileKey) const
{
    const ProfilePtr profile = profiles.GetProfile(profileKey);
    if (!profile) {
        Log::ErrorFormat("Profile with id '{0}' not found. Unable to get container.", profileKey);
        return std::nullopt;
    }
    return profile->UniqueIdentifier();
}

std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::ContainerOfProfile(const std::string& profileKey,
                                                                                  Side side) const
{
    const std::optional<std::string> identifier = ProfileIdentifierOf(profileKey);
    return identifier ? ContainerOf(*identifier, side) : nullptr;
}

std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::GetCurrentReadOnlyDataContainer() const
{
    // Uses the first profile's fixed identifier directly, so no profile is looked up and no
    // unknown-profile error is logged.
    return ContainerOf(std::string(Profiles::FirstProfileUniqueId), &Data::ConflictingDataContainers::CurrentDataContainer);
}

std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::GetCurrentReadOnlyDataContainer(
    const std::string& profileKey) const
{
    return ContainerOfProfile(profileKey, &Data::ConflictingDataContainers::CurrentDataContainer);
}

std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::GetAlternativeReadOnlyDataContainer() const
{
    return ContainerOf(std::string(Profiles::FirstProfileUniqueId),
                       &Data::ConflictingDataContainers::AlternativeDataContainer);
}

std::shared_ptr<IReadonlyDataContainer> DataContainerConflict::GetAlternativeReadOnlyDataContainer(
    const std::string& profileKey) const
{
    return ContainerOfProfile(profileKey, &Data::ConflictingDataContainers::AlternativeDataContainer);
}

bool DataContainerConflict::ProfileConflictExists(const std::string& profileKey) const
{
    // False covers two cases: a known profile without a conflict, silently, and an unknown key,
    // which is also logged.
    const std::optional<std::string> identifier = ProfileIdentifierOf(profileKey);
    return identifier && conflictingDataContainers.Contains(*identifier);
}

bool DataConflict::IsResolved() const
{
    for (const auto& [key, conflict] : conflicts) {
        if (!conflict->IsResolved()) return false;
    }
    return true;
}

DataContainerConflictMap DataConflict::DataContainersConflicts() const
{
    // Maps of derived and of base pointers do not convert into each other, so this one is rebuilt
    // entry by entry. The entries are shared: resolving one through the view resolves it here,
    // while adding to the view changes nothing here.
    DataContainerConflictMap view;
    for (const auto& [key, conflict] : conflicts) view.Add(key, conflict);
    return view;
}

// Resolving a container conflict twice does nothing, so each choice can simply go to all of them.
void DataConflict::UseCurrentData()
{
    // With two containers of which one was already settled as alternative, this runs one action
    // and leaves the earlier choice standing.
    for (const auto& [key, conflict] : conflicts) conflict->UseCurrentData();
}

void DataConflict::UseAlternativeData()
{
    for (const auto& [key, conflict] : conflicts) conflict->UseAlternativeData();
}

void DataConflict::ConflictResolutionFailed()
{
    for (const auto& [key, conflict] : conflicts) conflict->ConflictResolutionFailed();
}

// The raw pointer borrows from the map and is good only while that entry keeps its conflict; an
// unknown container key gives null without a log.
const DataContainerConflict* DataConflict::Find(const std::string& containerKey) const
{
    const auto* found = conflicts.Find(containerKey);
    return found ? found->get() : nullptr;
}

std::shared_ptr<IReadonlyDataContainer> DataConflict::GetCurrentReadOnlyDataContainer(const std::string& containerKey) const
{
    const auto* conflict = Find(containerKey);
    return conflict ? conflict->GetCurrentReadOnlyDataContainer() : nullptr;
}

std::shared_ptr<IReadonlyDataContainer> DataConflict::GetCurrentReadOnlyDataContainer(const std::string& containerKey,
                                                                                      const std::string& profileKey) const
{
    const auto* conflict = Find(containerKey);
    return conflict ? conflict->GetCurrentReadOnlyDataContainer(profileKey) : nullptr;
}

std::shared_ptr<IReadonlyDataContainer> DataConflict::GetAlternativeReadOnlyDataContainer(
    const std::string& containerKey) const
{
    const auto* conflict = Find(containerKey);
    return conflict ? conflict->GetAlternativeReadOnlyDataContainer() : nullptr;
}

std::shared_ptr<IReadonlyDataContainer> DataConflict::GetAlternativeReadOnlyDataContainer(
    const std::string& containerKey, const std::string& profileKey) const
{
    const auto* conflict = Find(containerKey);
    return conflict ? conflict->GetAlternativeReadOnlyDataContainer(profileKey) : nullptr;
}

} // namespace Mirvalen::Data
