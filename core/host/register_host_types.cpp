/*
 * Describes the host service to the type registry: its base, interfaces, former name and start
 * order.
 */
#include "core/host/register_host_types.h"

#include "core/host/scriptlet_host_service.h"
#include "core/services/service_attributes.h"

namespace Mirvalen::Vantle {

void RegisterHostTypes(Reflection::TypeRegistry& registry)
{
    // The type and service names are plain strings, so the compiler will not notice when a renamed
    // class no longer matches them.
    registry.Class<ScriptletHostService>("Mirvalen.Vantle.ScriptletHostService", "Core")
        .Base<CoreService>()
        .Implements<IScriptletHostService>()
        .Implements<ScriptletHost>()
        .FormerlyKnownAs("Mirvalen.Vantle.ScriptletHost")
        .Attribute(RequiredServicesAttribute{{}})
        .Attribute(InitializeAfterServicesAttribute{{"Mirvalen.Logging.ILoggerConfiguratorService"}});
}

} // namespace Mirvalen::Vantle
