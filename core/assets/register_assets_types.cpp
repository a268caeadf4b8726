/*
 * Describes the assets types to the registry by name, base and field, so that they can be found
 * and filled at run time. Each type name and field key is a string of its own beside the C++
 * symbol: renaming a member breaks the build here, but its key stays until it is changed by hand.
 * The order runs from contained records to the config node, and from a base to the types derived
 * from it.
 */
#include "core/assets/register_assets_types.h"

#include "core/assets/asset_metadata.h"
#include "core/assets/assets_config_node.h"
#include "core/assets/assets_service.h"
#include "core/config/config_node.h"
#include "core/services/service_attributes.h"

namespace Mirvalen::Assets {

namespace {
constexpr const char* Module = "Core";
}

void RegisterAssetsTypes(Reflection::TypeRegistry& registry)
{
    // The side file's fields in the order they are written.
    registry.Class<AssetMetadata>("Mirvalen.Assets.AssetMetadata", Module)
        .Field<&AssetMetadata::fileVersion>("fileVersion")
        .Field<&AssetMetadata::mimeType>("mimeType")
        .Field<&AssetMetadata::fileExtension>("fileExtension");

    // Records before the records that hold them.
    registry.Class<AssetsServerConfig>("Mirvalen.Assets.AssetsServerConfig", Module)
        .Field<&AssetsServerConfig::url>("url");
    registry.Class<AssetsResourceVariant>("Mirvalen.Assets.AssetsResourceVariant", Module)
        .Field<&AssetsResourceVariant::identifier>("identifier")
        .Field<&AssetsResourceVariant::resourceName>("resourceName")
        .Field<&AssetsResourceVariant::requiredVersion>("requiredVersion")
        .Field<&AssetsResourceVariant::serverRelativePath>("serverRelativePath")
        .Field<&AssetsResourceVariant::customServerConfig>("customServerConfig")
        .Field<&AssetsResourceVariant::streamingAssetsPath>("streamingAssetsPath")
        .Field<&AssetsResourceVariant::versionInStreamingAssets>("versionInStreamingAssets");
    registry.Class<AssetsResource>("Mirvalen.Assets.AssetsResource", Module)
        .Field<&AssetsResource::identifier>("identifier")
        .Field<&AssetsResource::defaultVariant>("defaultVariant")
        .Field<&AssetsResource::variants>("variants");
    // The declared base is what lets Config::Prepare treat the object as a ConfigNode and run its
    // read hook, version upgrade and extensions.
    registry.Class<AssetsConfigNode>("Mirvalen.Assets.AssetsConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&AssetsConfigNode::timeout>("timeout")
        .Field<&AssetsConfigNode::temporaryResourcesRetention>("temporaryResourcesRetention")
        .Field<&AssetsConfigNode::serverConfig>("serverConfig")
        .Field<&AssetsConfigNode::resources>("resources");
    // Registers no fields of its own; the obsolete name is a derived type whose attribute names
    // the replacement.
    registry.Class<AssetsConfig>("Mirvalen.Assets.AssetsConfig", Module)
        .Base<AssetsConfigNode>()
        .Attribute(ObsoleteAttribute{"This type for Assets Config Node is obsolete. Use AssetsConfigNode instead."});

    registry.Class<AssetsService>("Mirvalen.Assets.AssetsService", Module)
        .Base<CoreService>()
        .Implements<IAssetsService>()
        .Attribute(RequiredServicesAttribute{{"Mirvalen.Vantle.IScriptletHostService"}});
    // Carries its own copy of the required-service attribute, so a change to the service's
    // requirements has to be made in both registrations.
    registry.Class<AssetsModule>("Mirvalen.Assets.AssetsModule", Module)
        .Base<AssetsService>()
        .Attribute(RequiredServicesAttribute{{"Mirvalen.Vantle.IScriptletHostService"}})
        .Attribute(ObsoleteAttribute{"AssetsModule is obsolete. Use AssetsService instead."});
}

} // namespace Mirvalen::Assets
