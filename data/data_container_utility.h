// DataContainerUtility: picks the kind of data container a formatter needs, binds a configured container's data
// container to a provider of the caller's, finds the containers of a conflict that are still closed, and opens
// containers one after another.
//
//   // given: std::string formatterTypeName; std::vector<std::shared_ptr<DataContainer>> containers; std::shared_ptr<IDataProvider> provider;
//   std::shared_ptr<DataContainer> container = DataContainerUtility::CreateDataContainer(formatterTypeName);
//   DataContainerUtility::InitializeContainersSequentially(containers, /*readOnly=*/true, [](bool ok) { ... });
//   auto readable = DataContainerUtility::CreateAndSetupDataContainer("Local", provider);   // null when unknown
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_container.h"

namespace Mirvalen::Data {

struct DataContainerUtility {
    // A new, not yet set-up container: a string container for an IStringContainerFormatter, a dictionary container
    // for an IDictionaryContainerFormatter (the string interface is tested first); null otherwise.
    static std::shared_ptr<DataContainer> CreateDataContainer(std::string_view formatterTypeName);
    // The data container of the configured container `dataContainerKey` (read from the "data" node of the running
    // configuration), of the kind its current formatter needs and bound to `provider`; null, with an error, when no
    // such container is configured or no data container can be made for it.
    static std::shared_ptr<IReadonlyDataContainer> CreateAndSetupDataContainer(const std::string& dataContainerKey,
                                                                               std::shared_ptr<IDataProvider> provider);
    // Per entry, in map order: neither open -> alternative, then current; otherwise the one still closed.
    static std::vector<std::shared_ptr<DataContainer>> SelectUninitializedDataContainers(
        const ConflictingDataContainersMap& conflictingDataContainers);
    // Opens each container in order (null entries skipped); false at the first failure, true after the last.
    static void InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers, bool readOnly,
                                                 ResultCallback callback);
    // The same without a read-only flag: the containers open for writing.
    static void InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers,
                                                 ResultCallback callback);
    // Opens each container read-only, in order, the same way.
    static void InitializeContainersSequentially(std::vector<std::shared_ptr<IReadonlyDataContainer>> containers,
                                                 ResultCallback callback);
};

} // namespace Mirvalen::Data
