// DataConfigNode: the data service's configuration (key "data"): its data containers and how each is stored, the
// internal container of the service's own bookkeeping, the profiles, the save batcher and renamed types. A node made
// without configuration holds the built-in defaults: a profiled Binary "Local" container in chunks and an unprofiled
// Json "Internal" container, one entry per property.
//
//   DataConfigNode node;                                   // the defaults, as when the tree has no "data" node
//   const DataContainerDefinition* stored = node.dataContainers[0].CurrentDataContainerDefinition();
//   if (node.UpgradeVersion()) Log::Info("data configuration upgraded");
//
// A configuration node: the configuration reader fills the fields by their names (registered in RegisterDataTypes),
// readers of the key "data" share one node, and a live patch of that subtree writes into it and then raises
// UpdatedExternally (main thread), after which the automatic saving re-reads the containers' saving modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"
#include "data/data_enums.h"

namespace Mirvalen::Data {

// One way a container was (or is) stored: which provider and formatter, the text's format, and whether the
// provider's keys carry the profile prefix.
struct DataContainerDefinition {
    std::string providerTypeName;  // full type name of an IDataProvider; empty: none
    std::string formatterTypeName; // full type name of a formatter; its interface decides the container kind
    SerializationFormat serializationFormat = SerializationFormat::Binary;
    bool enableProfileSupport = true;

    friend bool operator==(const DataContainerDefinition&, const DataContainerDefinition&) = default;
};

// A property that belongs to a container, with one converter type name per format version of its stored value.
struct PropertyDefinition {
    std::string key;
    std::vector<std::string> converters;

    friend bool operator==(const PropertyDefinition&, const PropertyDefinition&) = default;
};

struct GeneratedPropertyDefinition : PropertyDefinition {
    friend bool operator==(const GeneratedPropertyDefinition&, const GeneratedPropertyDefinition&) = default;
};

struct GeneratedPropertiesDefinition {
    std::string generatorId; // not read by the data service
    std::vector<GeneratedPropertyDefinition> propertiesDefinitions;

    friend bool operator==(const GeneratedPropertiesDefinition&, const GeneratedPropertiesDefinition&) = default;
};

// One data container: its key, when it starts and saves, and its storage history (oldest first, last is current).
struct DataContainerConfiguration {
    virtual ~DataContainerConfiguration() = default;

    std::string key;
    bool initializeAutomatically = true;
    std::string uniqueDataIdentifier; // the provider's DataIdentifier: names the chunks and the key list
    SavingMode savingMode = SavingMode::Minimal;
    bool enableSaveBatching = false;
    float saveBatchingDuration = 0.0333f; // seconds
    bool serializeOnThread = true;
    bool initializeConflictingContainers = false;
    std::vector<PropertyDefinition> propertiesDefinitions;
    std::vector<GeneratedPropertiesDefinition> generatedPropertiesDefinitions;
    std::vector<DataContainerDefinition> dataContainerDefinitionHistory;

    // The last entry of the history; nullptr when the history is empty.
    const DataContainerDefinition* CurrentDataContainerDefinition() const
    {
        return dataContainerDefinitionHistory.empty() ? nullptr : &dataContainerDefinitionHistory.back();
    }

    friend bool operator==(const DataContainerConfiguration&, const DataContainerConfiguration&) = default;
};

// A container made by a generator; treated like a listed one, after the listed ones.
struct GeneratedDataContainerConfiguration : DataContainerConfiguration {
    std::string generatorId; // not read by the data service

    friend bool operator==(const GeneratedDataContainerConfiguration&,
                           const GeneratedDataContainerConfiguration&) = default;
};

struct ProfileDefinition {
    std::string key;
    std::string uniqueIdentifier; // the prefix of the profile's stored keys; "" gives bare keys

    const std::string& Key() const { return key; }
    const std::string& UniqueIdentifier() const { return uniqueIdentifier; }

    friend bool operator==(const ProfileDefinition&, const ProfileDefinition&) = default;
};

// A renamed type: stored data may still name it by formerTypeName.
struct FormerTypeNameDefinition {
    std::string typeName;
    std::string formerTypeName;

    friend bool operator==(const FormerTypeNameDefinition&, const FormerTypeNameDefinition&) = default;
};

class DataConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr std::string_view ConfigKey = "data";
    static constexpr std::int32_t CurrentVersion = 1;
    static constexpr std::string_view DefaultNodeFileName = "Data Config Node";
    static constexpr std::string_view TaskSaveRequestBatcherName = "TaskSaveRequestBatcher";
    static constexpr std::string_view StepletSaveRequestBatcherName = "StepletSaveRequestBatcher";

    // The built-in containers; the default container keys are taken from the first of them, once.
    DataConfigNode();
    ~DataConfigNode() override = default;

    std::string Key() const override { return std::string(ConfigKey); }
    bool SupportsGoogleSheets() const override { return false; }

    const std::string& DefaultContainerKey() const { return defaultDataContainerKey; }
    const std::string& DefaultLocalContainerKey() const { return defaultLocalDataContainerKey; }
    const std::string& DefaultCloudContainerKey() const { return defaultCloudDataContainerKey; }

    // Brings a node of version 0 up to date: provider type names that are only known as former names become the
    // current full names (formatter names are left alone). True when a name changed; `version` itself stays. The
    // configuration tree calls it on every node it reads.
    bool UpgradeVersion() override;

    static DataContainerConfiguration DefaultLocalContainer();
    static DataContainerConfiguration DefaultInternalContainer();

    std::int32_t version = CurrentVersion;
    bool allowClear = true;
    std::string defaultDataContainerKey;
    std::string defaultLocalDataContainerKey;
    std::string defaultCloudDataContainerKey; // empty: none
    std::vector<DataContainerConfiguration> dataContainers;
    std::vector<GeneratedDataContainerConfiguration> generatedDataContainers;
    std::optional<DataContainerConfiguration> internalDataContainer; // empty: the node has none
    bool reinitializeCoreOnProfileSwitch = true;
    std::vector<ProfileDefinition> profiles; // empty: the single default profile
    bool saveAllDataOnDeinitialization = false;
    std::vector<FormerTypeNameDefinition> formerTypeNameDefinitions;
    std::string saveRequestBatcherTypeName{TaskSaveRequestBatcherName};
};

} // namespace Mirvalen::Data
