// LegacyGenericDataConverter: turns the generic data of older configuration nodes — a flat list of nodes linked by
// ids — into the generic-data tree that configuration nodes keep today.
//
//   // given: const ILegacyGenericDataProvider& node;
//   std::shared_ptr<PropertyTree> data = LegacyGenericDataConverter::ConvertLegacyGenericDataToContainer(node);
//   data->GetPropertyTree("rewards/0");   // {"core_InstanceType": ..., "core_InstanceValue": ...}
//   // each root node lands at its path; children at their names, or at 0, 1, ... when unnamed
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/json/property_tree.h"

namespace Mirvalen::Serialization::Json {

struct GenericObjectNodeChild {
    std::string name;
    std::string propertyGuid;
};

struct GenericObjectNode {
    std::string propertyGuid;
    std::string path;
    std::string value;
    std::string type;
    std::vector<GenericObjectNodeChild> children;
};

class ILegacyGenericDataProvider {
public:
    virtual ~ILegacyGenericDataProvider() = default;
    virtual const std::vector<GenericObjectNode>& GenericObjects() const = 0;
    virtual const std::vector<GenericObjectNode>& RootGenericObjects() const = 0;
};

struct LegacyGenericDataConverter {
    // Nodes linked deeper than this (a cycle of ids, most likely) are not converted further.
    static constexpr int MaxDepth = 128;

    static std::shared_ptr<PropertyTree> ConvertLegacyGenericDataToContainer(const ILegacyGenericDataProvider& provider);
};

} // namespace Mirvalen::Serialization::Json
