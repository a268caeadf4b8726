// DataConflict: what the application gets when providers report that containers disagree with another copy of their
// data — one DataContainerConflict per container key, each with the current and the alternative container per
// profile, to be compared read-only and then resolved by a choice.
//
//   // given: std::shared_ptr<DataService> data;
//   data->DataConflict().Add([](std::shared_ptr<IDataConflict> conflict) {
//       auto other = conflict->GetAlternativeReadOnlyDataContainer("Local");   // opened read-only already or later
//       other && other->GetPropertyValue<int>("coins") > 100 ? conflict->UseAlternativeData() : conflict->UseCurrentData();
//   });
//
// A choice runs the provider's action of a container conflict once; later choices on it do nothing. The providers
// report the outcome of each container afterwards (DataService::DataConflictResolutionFinished). A profile key that
// names no configured profile is logged as an error and gives no container. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/reflection/ordered_dictionary.h"
#include "data/data_container.h"
#include "data/profiles.h"

namespace Mirvalen::Data {

class IDataContainerConflict {
public:
    virtual ~IDataContainerConflict() = default;
    virtual bool IsResolved() const = 0;
    virtual void UseCurrentData() = 0;
    virtual void UseAlternativeData() = 0;
    virtual void ConflictResolutionFailed() = 0;
    // Without a profile key: the default profile's containers.
    virtual std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer() const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& profileKey) const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer() const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(
        const std::string& profileKey) const = 0;
    virtual bool ProfileConflictExists(const std::string& profileKey) const = 0;
};

using DataContainerConflictMap = Reflection::OrderedDictionary<std::string, std::shared_ptr<IDataContainerConflict>>;

class IDataConflict {
public:
    virtual ~IDataConflict() = default;
    // True when every container conflict is resolved (also when there is none).
    virtual bool IsResolved() const = 0;
    virtual DataContainerConflictMap DataContainersConflicts() const = 0;
    // Applied to every container conflict not resolved yet.
    virtual void UseCurrentData() = 0;
    virtual void UseAlternativeData() = 0;
    virtual void ConflictResolutionFailed() = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& containerKey) const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& containerKey,
                                                                                    const std::string& profileKey) const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(
        const std::string& containerKey) const = 0;
    virtual std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(
        const std::string& containerKey, const std::string& profileKey) const = 0;
};

class DataContainerConflict : public IDataContainerConflict {
public:
    // The profiles are copied: the conflict may be held past the data service that made it.
    DataContainerConflict(Profiles profiles, ConflictingDataContainersMap conflictingDataContainers,
                          ConflictAction useCurrentContainer, ConflictAction useAlternativeContainer,
                          ConflictAction conflictResolutionFailed);

    const ConflictingDataContainersMap& ConflictingDataContainers() const { return conflictingDataContainers; }

    bool IsResolved() const override { return isResolved; }
    void UseCurrentData() override { Resolve(useCurrentContainer); }
    void UseAlternativeData() override { Resolve(useAlternativeContainer); }
    void ConflictResolutionFailed() override { Resolve(conflictResolutionFailed); }
    std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer() const override;
    std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& profileKey) const override;
    std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer() const override;
    std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(const std::string& profileKey) const override;
    bool ProfileConflictExists(const std::string& profileKey) const override;

private:
    using Side = std::shared_ptr<DataContainer> Data::ConflictingDataContainers::*;

    void Resolve(const ConflictAction& action);
    std::shared_ptr<IReadonlyDataContainer> ContainerOf(const std::string& profileIdentifier, Side side) const;
    std::shared_ptr<IReadonlyDataContainer> ContainerOfProfile(const std::string& profileKey, Side side) const;
    // The identifier of the profile with that key; none (with the error) when no profile has it.
    std::optional<std::string> ProfileIdentifierOf(const std::string& profileKey) const;

    Profiles profiles;
    ConflictAction useCurrentContainer;
    ConflictAction useAlternativeContainer;
    ConflictAction conflictResolutionFailed;
    ConflictingDataContainersMap conflictingDataContainers;
    bool isResolved = false;
};

class DataConflict : public IDataConflict {
public:
    using ContainerConflicts = Reflection::OrderedDictionary<std::string, std::shared_ptr<DataContainerConflict>>;

    // Stores the container's conflict, replacing an earlier one of the same key in its place.
    void SetContainerConflict(const std::string& containerKey, std::shared_ptr<DataContainerConflict> conflict)
    {
        conflicts[containerKey] = std::move(conflict);
    }
    const ContainerConflicts& Conflicts() const { return conflicts; }

    bool IsResolved() const override;
    DataContainerConflictMap DataContainersConflicts() const override;
    void UseCurrentData() override;
    void UseAlternativeData() override;
    void ConflictResolutionFailed() override;
    std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& containerKey) const override;
    std::shared_ptr<IReadonlyDataContainer> GetCurrentReadOnlyDataContainer(const std::string& containerKey,
                                                                            const std::string& profileKey) const override;
    std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(const std::string& containerKey) const override;
    std::shared_ptr<IReadonlyDataContainer> GetAlternativeReadOnlyDataContainer(
        const std::string& containerKey, const std::string& profileKey) const override;

private:
    const DataContainerConflict* Find(const std::string& containerKey) const;

    ContainerConflicts conflicts;
};

} // namespace Mirvalen::Data
