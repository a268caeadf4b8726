/*
 * Builds one process-wide list of shared configuration copies in a function-local static and hands
 * out references into it, so a reference is good only until the cache is reset.
 */
#include "data/data_config_node_extensions.h"

#include <optional>

namespace Mirvalen::Data {

namespace {

std::optional<DataContainerConfigurations>& AllDataContainersCache()
{
    static std::optional<DataContainerConfigurations> cache;
    return cache;
}

} // namespace

const DataContainerConfigurations& DataConfigNodeExtensions::GetAllDataContainers(const DataConfigNode* dataConfigNode)
{
    static const DataContainerConfigurations none;
    auto& cache = AllDataContainersCache();
    // Tested before the node, so a null node still gets the kept list once one exists.
    if (cache) return *cache;
    if (!dataConfigNode) return none;
    // Copies, so the list stays valid after the node that built it is gone.
    DataContainerConfigurations all;
    if (dataConfigNode->internalDataContainer) {
        all.push_back(std::make_shared<const DataContainerConfiguration>(*dataConfigNode->internalDataContainer));
    }
    for (const auto& container : dataConfigNode->dataContainers) {
        all.push_back(std::make_shared<const DataContainerConfiguration>(container));
    }
    for (const auto& container : dataConfigNode->generatedDataContainers) {
        // Copied as the generated type; as the base type its own members would be cut off.
        all.push_back(std::make_shared<const GeneratedDataContainerConfiguration>(container));
    }
    cache = std::move(all);
    return *cache;
}

void DataConfigNodeExtensions::ResetAllDataContainersCache()
{
    AllDataContainersCache().reset();
}

} // namespace Mirvalen::Data
