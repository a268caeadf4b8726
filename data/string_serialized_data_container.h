// StringSerializedDataContainer: a data container whose whole content, the map key -> record, is one text, stored by
// a string formatter (in chunks). It keeps the content as last loaded or saved (`cache`); single-record saves and
// deletes change the cache and write it whole.
//
//   // given: DataContainerDefinition definition; std::shared_ptr<PropertyData> record;
//   auto container = std::make_shared<StringSerializedDataContainer>();
//   container->SetupProvider("0", "", &definition);     // a formatter that implements IStringContainerFormatter
//   container->SaveProperty(record, true, [](const auto&, bool ok, auto error) { ... });
//
// A partial save or delete that cannot read the stored content first is refused and stores nothing: writing the cache
// it would start from (only the given records) would replace the whole stored container. Main thread only.
#pragma once

#include <optional>

#include "data/data_container.h"

namespace Mirvalen::Data {

class StringSerializedDataContainer : public DataContainer {
public:
    static constexpr std::string_view UnableToSerialize = "Unable to serialize data.";

    std::string_view ClassName() const override { return "StringSerializedDataContainer"; }
    std::shared_ptr<DataContainer> NewInstance() const override
    {
        return std::make_shared<StringSerializedDataContainer>();
    }

    using DataContainer::SetupProvider;
    void SetupProvider(std::shared_ptr<IDataProvider> providerInstance, const std::string& formatterTypeName,
                       SerializationFormat serializationFormat) override;

    bool TryLoadAll(PropertyDataMap& propertiesData, const DeserializationExceptionHandler& handler) override;
    bool TryLoad(const std::string& key, std::shared_ptr<PropertyData>& propertyData) override;
    void SaveAll(PropertyDataMap propertiesData, bool forceSynchronousSerialization, SaveCallback callback) override;
    void SaveProperties(PropertyDataMap propertiesData, bool forceSynchronousSerialization,
                        SaveCallback callback) override;
    void SaveProperty(std::shared_ptr<PropertyData> propertyData, bool forceSynchronousSerialization,
                      PropertySaveCallback callback) override;
    void DeleteProperty(const std::string& key, bool forceSynchronousSerialization, ResultCallback callback) override;
    void DeleteProperties(const std::vector<std::string>& keys, bool forceSynchronousSerialization,
                          ResultCallback callback) override;

    // The content as last loaded or saved; none before the first load.
    const std::optional<PropertyDataMap>& Cache() const { return cache; }

protected:
    void OnStoredDataCleared() override;

private:
    // Loads when the cache is none or empty; false when the stored content could not be read.
    bool EnsureCache();
    // Serializes the whole cache and stores it; (saved, error).
    void WriteCache(bool forced, std::string_view serializeError, SaveCallback callback);

    std::shared_ptr<IStringContainerFormatter> formatter;
    std::optional<PropertyDataMap> cache;
    SaveNumber lastWrittenSave = 0;
};

} // namespace Mirvalen::Data
