/*
 * Supplies the data configuration's built-in containers and renames outdated provider types in a
 * configuration of an older version. The constructor takes both containers from one helper, which
 * gives each a history of a single definition, so that definition is also the current one. The
 * upgrade edits names in place and covers the histories in dataContainers only.
 */
#include "data/data_config_node.h"

#include "core/reflection/reflection_utility.h"
#include "core/utility/simple_guid.h"

namespace Mirvalen::Data {

namespace {

constexpr const char* KeepboxProvider = "Mirvalen.Data.KeepboxDataProvider";

// Fields not passed in keep the struct's defaults, such as initializeAutomatically true and save
// batching off.
DataContainerConfiguration BuiltInContainer(std::string key, std::string identifier, SavingMode mode,
                                            bool serializeOnThread, DataContainerDefinition definition)
{
    DataContainerConfiguration container;
    container.key = std::move(key);
    container.uniqueDataIdentifier = std::move(identifier);
    container.savingMode = mode;
    container.serializeOnThread = serializeOnThread;
    container.dataContainerDefinitionHistory.push_back(std::move(definition));
    return container;
}

} // namespace

DataContainerConfiguration DataConfigNode::DefaultLocalContainer()
{
    return BuiltInContainer("Local", Utility::SimpleGuid::FirstGuid(1), SavingMode::Minimal, true,
                            {KeepboxProvider, "Mirvalen.Data.StringContainerToDictionaryProviderFormatter",
                             SerializationFormat::Binary, true});
}

DataContainerConfiguration DataConfigNode::DefaultInternalContainer()
{
    return BuiltInContainer("Internal", "-1", SavingMode::ManualOnly, false,
                            {KeepboxProvider, "Mirvalen.Data.DictionaryContainerFormatter", SerializationFormat::Json,
                             false});
}

// Both keys become "Local". They are assigned in the body because they are declared before
// dataContainers, so in the initializer list they would read a list not yet constructed.
DataConfigNode::DataConfigNode()
    : dataContainers{DefaultLocalContainer()}, internalDataContainer(DefaultInternalContainer())
{
    // Taken once from the built-in list: a configuration that replaces the list keeps these unless it sets them.
    defaultDataContainerKey = dataContainers.front().key;
    defaultLocalDataContainerKey = dataContainers.front().key;
}

bool DataConfigNode::UpgradeVersion()
{
    if (version >= 1) return false;
    bool changed = false;
    for (DataContainerConfiguration& container : dataContainers) {
        for (DataContainerDefinition& definition : container.dataContainerDefinitionHistory) {
            // The current name is tried first, so a name that still resolves is kept even if it is
            // also some type's former name.
            if (Utility::ReflectionUtility::GetType(definition.providerTypeName)) continue;
            const Reflection::TypeInfo* current =
                Utility::ReflectionUtility::GetTypeIncludingFormerNames(definition.providerTypeName);
            // A name unknown in both lookups stays as it is and does not count as a change.
            if (!current) continue;
            definition.providerTypeName = current->FullName();
            changed = true;
        }
    }
    return changed;
}

} // namespace Mirvalen::Data
