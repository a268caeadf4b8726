// The "CoreAssets" configuration node: the assets server, the download time-out, how long temporary files are kept,
// and the configured resources with their variants, each with its required version, its path on the server and
// optionally a copy inside the application package.
//
//   auto node = Core::Config()->GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::ConfigKey);
//   const AssetsResource* logo = node->FindResource("logo");
//   for (const AssetsResourceVariant* variant : logo->GetVariants()) Use(variant->serverRelativePath);
//
// Plain values with the defaults of a new record, so keys missing from the document keep them. Every identifier and
// path here may come from a remote patch: the service checks them before it builds a cache path or a URL from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"

namespace Mirvalen::Assets {

struct AssetsServerConfig {
    // Base URL of the assets server.
    std::string url;

    friend bool operator==(const AssetsServerConfig&, const AssetsServerConfig&) = default;
};

struct AssetsResourceVariant {
    // Empty for a resource's default variant.
    std::string identifier;
    // The name of an engine asset bundle that may already be loaded.
    std::string resourceName;
    std::uint32_t requiredVersion = 1;
    // Path under the server's URL; also the file's place under the cache's older layout.
    std::string serverRelativePath;
    // Used instead of the node's server when its url is not empty.
    AssetsServerConfig customServerConfig;
    // Relative path of the copy in the streaming-assets folder of the package; empty when there is none.
    std::string streamingAssetsPath;
    std::uint32_t versionInStreamingAssets = 1;

    friend bool operator==(const AssetsResourceVariant&, const AssetsResourceVariant&) = default;
};

struct AssetsResource {
    std::string identifier;
    // Used when `variants` is empty.
    AssetsResourceVariant defaultVariant;
    std::vector<AssetsResourceVariant> variants;

    bool HasVariants() const { return !variants.empty(); }
    // The variants, or the default variant alone.
    std::vector<const AssetsResourceVariant*> GetVariants() const;
    const AssetsResourceVariant* FindVariant(std::string_view variantIdentifier) const;

    friend bool operator==(const AssetsResource&, const AssetsResource&) = default;
};

class AssetsConfigNode : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "CoreAssets";
    // The node's editor asset name.
    static constexpr std::string_view DefaultNodeFileName = "Assets Config Node";
    static constexpr int DefaultTimeout = 60000;
    static constexpr int DefaultTemporaryResourcesRetention = 7;

    // Milliseconds without progress after which a download fails.
    int timeout = DefaultTimeout;
    // Days a temporary file may go unread before the start-up removes it.
    int temporaryResourcesRetention = DefaultTemporaryResourcesRetention;
    AssetsServerConfig serverConfig;
    std::vector<AssetsResource> resources;

    std::string Key() const override { return std::string(ConfigKey); }

    const AssetsResource* FindResource(std::string_view resourceIdentifier) const;
    // The retention as a duration, computed from the days on first use and kept from then on.
    std::chrono::seconds TemporaryResourcesRetentionTime() const;

private:
    mutable std::optional<std::chrono::seconds> retentionTime;
};

// The former name of the node's type, registered as obsolete so that old documents and declarations still match.
class AssetsConfig : public AssetsConfigNode {};

} // namespace Mirvalen::Assets
