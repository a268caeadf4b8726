// DataContainerUtility: picks the kind of data container a formatter needs, finds the containers of a conflict that
// are still closed, and opens containers one after another.
//
//   // given: std::string formatterTypeName; std::vector<std::shared_ptr<DataContainer>> containers;
//   std::shared_ptr<DataContainer> container = DataContainerUtility::CreateDataContainer(formatterTypeName);
//   DataContainerUtility::InitializeContainersSequentially(containers, /*readOnly=*/true, [](bool ok) { ... });
//
// Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "data/data_container.h"

namespace Mirvalen::Data {

struct DataContainerUtility {
    // A new, not yet set-up container: a string container for an IStringContainerFormatter, a dictionary container
    // for an IDictionaryContainerFormatter (the string interface is tested first); null otherwise.
    static std::shared_ptr<DataContainer> CreateDataContainer(std::string_view formatterTypeName);
    // Per entry, in map order: neither open -> alternative, then current; otherwise the one still closed.
    static std::vector<std::shared_ptr<DataContainer>> SelectUninitializedDataContainers(
        const ConflictingDataContainersMap& conflictingDataContainers);
    // Opens each container in order (null entries skipped); false at the first failure, true after the last.
    static void InitializeContainersSequentially(std::vector<std::shared_ptr<DataContainer>> containers, bool readOnly,
                                                 ResultCallback callback);
};

} // namespace Mirvalen::Data
