/*
 * Describes the logger's configurable types to the registry, so that a configuration document can
 * fill the node by field name, and hands the node's loader to the logger's initializer. Interfaces
 * come before the classes that implement them, and the records build up from Severity and
 * CategoryConfig to the settings and groups and then the node. The loader looks the node's type up
 * when it loads, so the registry current at that time must hold these entries.
 */
#include "core/logging/configurator/register_logger_configurator_types.h"

#include <memory>

#include "core/config/config_node.h"
#include "core/logging/configurator/logger_configurator_config_node.h"
#include "core/logging/configurator/logger_configurator_output_loader.h"
#include "core/logging/configurator/logger_configurator_service.h"
#include "core/logging/console_output.h"
#include "core/logging/logger_output_config_loader.h"
#include "core/logging/vantle_output.h"
#include "core/services/service_attributes.h"

namespace Mirvalen::FilteredLoggerConfigurator {

namespace {
constexpr const char* Module = "Core";
}

void RegisterLoggerConfiguratorTypes(Reflection::TypeRegistry& registry)
{
    using namespace FilteredLogger;

    // The outputs a configuration may name; only these can be created from a configured class name.
    registry.Interface<ILoggerOutput>("Mirvalen.FilteredLogger.ILoggerOutput", Module);
    // The default outputType of BuildFilterSettings has to equal this name; otherwise the default
    // settings find no class and give an output that cannot be created.
    registry.Class<Output::VantleOutput>(std::string(Output::VantleOutput::FullName), Module).Implements<ILoggerOutput>();
    registry.Class<Output::ConsoleOutput>(std::string(Output::ConsoleOutput::FullName), Module)
        .Implements<ILoggerOutput>();
    registry.Interface<ILoggerOutputConfig>("Mirvalen.FilteredLogger.ILoggerOutputConfig", Module);

    // Records before the records that hold them.
    registry.Enum<Severity>("Mirvalen.FilteredLogger.Severity", Module)
        .Member("None", Severity::None)
        .Member("Info", Severity::Info)
        .Member("Warning", Severity::Warning)
        .Member("Error", Severity::Error)
        .Member("All", Severity::All);
    // The quoted names are the keys used in configuration documents, such as "logTypeFilter", so
    // they must stay the same even when a member is renamed.
    registry.Class<CategoryConfig>("Mirvalen.FilteredLogger.CategoryConfig", Module)
        .Field<&CategoryConfig::category>("category")
        .Field<&CategoryConfig::logTypeFilter>("logTypeFilter")
        .Field<&CategoryConfig::minimumPriority>("minimumPriority")
        .Field<&CategoryConfig::readOnlyCategory>("readOnlyCategory");
    registry.Class<BuildFilterSettings>("Mirvalen.FilteredLoggerConfigurator.BuildFilterSettings", Module)
        .Field<&BuildFilterSettings::outputType>("outputType")
        .Field<&BuildFilterSettings::typeFilter>("typeFilter")
        .Field<&BuildFilterSettings::autogenerateCategories>("autogenerateCategories");
    // The editing hints stay out of the stored form.
    registry.Class<CategoryGroup>("Mirvalen.FilteredLoggerConfigurator.CategoryGroup", Module)
        .Field<&CategoryGroup::name>("name")
        .Field<&CategoryGroup::categories>("categories");
    // The merged category list is not a field here, because the node derives it from the three
    // category fields and can rebuild it.
    registry.Class<LoggerConfiguratorConfigNode>("Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode",
                                                 Module)
        .Base<JsonConfigNode>()
        .Implements<ILoggerOutputConfig>()
        .Field<&LoggerConfiguratorConfigNode::releaseBuildFilterSettings>("releaseBuildFilterSettings")
        .Field<&LoggerConfiguratorConfigNode::devBuildFilterSettings>("devBuildFilterSettings")
        .Field<&LoggerConfiguratorConfigNode::editorFilterSettings>("editorFilterSettings")
        .Field<&LoggerConfiguratorConfigNode::predefinedCategories>("predefinedCategories")
        .Field<&LoggerConfiguratorConfigNode::customCategories>("customCategories")
        .Field<&LoggerConfiguratorConfigNode::groupedCategories>("groupedCategories");

    // A former name finds this class through GetTypeIncludingFormerNames, so a type name written
    // without the Mirvalen prefix still works.
    registry.Class<LoggerConfiguratorService>("Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorService", Module)
        .Base<AsyncCoreService>()
        .Implements<Logging::ILoggerConfiguratorService>()
        .FormerlyKnownAs("FilteredLoggerConfigurator.LoggerConfigurator")
        .FormerlyKnownAs("FilteredLoggerConfigurator.LoggerConfiguratorService")
        .Attribute(RequiredServicesAttribute{{}});

    // Hands over a factory and not a loader. A loader created and kept here would hold the count
    // of live loaders above zero, and the shared node would then outlast the logger.
    LoggerOutputInitializer::RegisterLoader(std::string(LoggerConfiguratorOutputLoader::FullName),
                                            [] { return std::make_shared<LoggerConfiguratorOutputLoader>(); });
}

} // namespace Mirvalen::FilteredLoggerConfigurator
