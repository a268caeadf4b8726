#include "core/logging/configurator/build_filter_settings.h"

#include <exception>
#include <memory>

#include "core/reflection/reflection_utility.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::FilteredLoggerConfigurator {

using FilteredLogger::ILoggerOutput;
using FilteredLogger::LoggerOutputType;

LoggerOutputType BuildFilterSettings::OutputProviderType() const
{
    const Reflection::TypeInfo* type = nullptr;
    try {
        if (!outputType.empty()) type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(outputType);
    } catch (const std::exception&) {
        // A malformed name (from a patch, say) names no class, like an unknown one.
        type = nullptr;
    }
    const Reflection::TypeInfo* output = Reflection::TypeRegistry::Current().TypeOf<ILoggerOutput>();
    if (!type || !output || !type->IsAssignableTo(output) || !type->CanCreate()) return {outputType, {}};
    // The logger creates the output while it adds the configuration, from the registry current then.
    return {type->FullName(), [type, output]() -> std::shared_ptr<ILoggerOutput> {
                std::shared_ptr<void> made = type->Create();
                return {made, static_cast<ILoggerOutput*>(type->UpcastTo(made.get(), output))};
            }};
}

void BuildFilterSettings::SetOutputProviderType(const Reflection::TypeInfo* type)
{
    outputType = type ? type->FullName() : std::string();
}

} // namespace Mirvalen::FilteredLoggerConfigurator
