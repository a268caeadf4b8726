/*
 * Finds resources and variants by linear scan and hands out pointers into the node's own records,
 * so a result is valid only until those vectors change or the node is destroyed.
 */
#include "core/assets/assets_config_node.h"

#include <algorithm>

namespace Mirvalen::Assets {

std::vector<const AssetsResourceVariant*> AssetsResource::GetVariants() const
{
    if (!HasVariants()) return {&defaultVariant};
    std::vector<const AssetsResourceVariant*> all;
    all.reserve(variants.size());
    for (const auto& variant : variants) all.push_back(&variant);
    return all;
}

const AssetsResourceVariant* AssetsResource::FindVariant(std::string_view variantIdentifier) const
{
    // When variants are configured the default one is not among the candidates.
    for (const AssetsResourceVariant* variant : GetVariants()) {
        if (variant->identifier == variantIdentifier) return variant;
    }
    return nullptr;
}

const AssetsResource* AssetsConfigNode::FindResource(std::string_view resourceIdentifier) const
{
    auto found = std::find_if(resources.begin(), resources.end(),
                              [&](const AssetsResource& resource) { return resource.identifier == resourceIdentifier; });
    return found == resources.end() ? nullptr : &*found;
}

std::chrono::seconds AssetsConfigNode::TemporaryResourcesRetentionTime() const
{
    // Later changes of temporaryResourcesRetention have no effect once this has run; 7 days gives
    // 604800 seconds.
    if (!retentionTime) retentionTime = std::chrono::days(temporaryResourcesRetention);
    return *retentionTime;
}

} // namespace Mirvalen::Assets
