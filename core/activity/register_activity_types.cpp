/*
 * Describes the activity configuration and both service names to the reflection registry, which
 * lets them be found by type name. The two services share one pair of attributes, built once.
 */
#include "core/activity/register_activity_types.h"

#include "core/activity/activity_config.h"
#include "core/activity/activity_service.h"
#include "core/services/service_attributes.h"

namespace Mirvalen {

namespace {
constexpr const char* Module = "Core";
}

void RegisterActivityTypes(Reflection::TypeRegistry& registry)
{
    // Registers the field under its configuration key.
    registry.Class<ActivityConfig>("Mirvalen.ActivityConfig", Module)
        .Base<ConfigNode>()
        .Field<&ActivityConfig::activityStateKey>("activityStateKey");

    // Needs nothing, but starts after the states and the windows it drives when they are present.
    const RequiredServicesAttribute nothing{{}};
    const InitializeAfterServicesAttribute after{
        {"Mirvalen.Logging.ILoggerConfiguratorService", "Mirvalen.States.IStateService", "Mirvalen.UI.IUIService"}};
    registry.Class<ActivityService>("Mirvalen.ActivityService", Module)
        .Base<AsyncCoreService>()
        .Implements<IActivityService>()
        .Implements<IActivityModule>()
        .Attribute(nothing)
        .Attribute(after);
    // Carries both attributes itself, so a configuration that still uses the old name gets the
    // same start order. The obsolete attribute supplies the message that points to the new name.
    registry.Class<ActivityModule>("Mirvalen.ActivityModule", Module)
        .Base<ActivityService>()
        .Attribute(nothing)
        .Attribute(after)
        .Attribute(ObsoleteAttribute{"ActivityModule is obsolete. Use ActivityService instead."});
}

} // namespace Mirvalen
