// GetAllDataContainers: every container configuration the data service knows, the internal container first, then the
// listed containers, then the generated ones. The list is built on the first call that passes a node and kept for the
// whole process, whatever node later calls pass: containers already running keep the configuration they were made
// with, across profile switches and configuration updates.
//
//   // given: std::shared_ptr<DataConfigNode> node; std::string wanted;
//   for (const auto& container : DataConfigNodeExtensions::GetAllDataContainers(node.get()))
//       if (container->key == wanted) return container;
//   DataConfigNodeExtensions::ResetAllDataContainersCache();  // tests: the next call builds the list again
//
// Main thread, like the data service that calls it.
#pragma once

#include <memory>
#include <vector>

#include "data/data_config_node.h"

namespace Mirvalen::Data {

using DataContainerConfigurations = std::vector<std::shared_ptr<const DataContainerConfiguration>>;

struct DataConfigNodeExtensions {
    // Without a node: an empty list, and nothing is kept.
    static const DataContainerConfigurations& GetAllDataContainers(const DataConfigNode* dataConfigNode);
    static void ResetAllDataContainersCache();
};

} // namespace Mirvalen::Data
