/*
 * Describes the input types to the reflection registry with their base classes, interfaces and
 * service attributes; both service classes get the same two attribute values.
 */
#include "core/input/register_input_types.h"

#include "core/input/input_config.h"
#include "core/input/input_service.h"
#include "core/services/service_attributes.h"

namespace Mirvalen::Input {

namespace {
constexpr const char* Module = "Core";
}

void RegisterInputTypes(Reflection::TypeRegistry& registry)
{
    registry.Class<InputConfig>("Mirvalen.Input.InputConfig", Module)
        .Base<ConfigNode>()
        .Field<&InputConfig::createEventSystem>("createEventSystem");

    // The requirement list is empty, while the ordering attribute names the logger configurator:
    // the service asks to start after it without listing it as required.
    const RequiredServicesAttribute nothing{{}};
    const InitializeAfterServicesAttribute after{{"Mirvalen.Logging.ILoggerConfiguratorService"}};
    registry.Class<InputService>("Mirvalen.Input.InputService", Module)
        .Base<CoreService>()
        .Implements<IInputService>()
        .Implements<IInputModule>()
        .Attribute(nothing)
        .Attribute(after);
    registry.Class<DefaultInputModule>("Mirvalen.Input.DefaultInputModule", Module)
        .Base<InputService>()
        .Attribute(nothing)
        .Attribute(after)
        .Attribute(ObsoleteAttribute{"DefaultInputModule is obsolete. Use InputService instead."});
}

} // namespace Mirvalen::Input
