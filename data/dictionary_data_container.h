// DictionaryDataContainer: a data container that serializes every record on its own and keeps the texts by property
// key, through a dictionary formatter (one stored entry per property).
//
//   // given: DataContainerDefinition definition; std::shared_ptr<PropertyData> record;
//   auto container = std::make_shared<DictionaryDataContainer>();
//   container->SetupProvider("1", "", &definition);    // a formatter that implements IDictionaryContainerFormatter
//   container->SaveProperty(record, false, [](const auto&, bool ok, auto error) { ... });
//
// Records are serialized one after another, the next after the previous answer. Save order is kept per entry: a
// result is not stored over an entry that a later-started save or delete has written already. Main thread only.
#pragma once

#include <unordered_map>

#include "data/data_container.h"

namespace Mirvalen::Data {

class DictionaryDataContainer : public DataContainer {
public:
    static constexpr std::string_view PropertySaveError = "Data provider failed to save property.";

    std::string_view ClassName() const override { return "DictionaryDataContainer"; }
    std::shared_ptr<DataContainer> NewInstance() const override { return std::make_shared<DictionaryDataContainer>(); }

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

protected:
    void OnStoredDataCleared() override;

private:
    struct SerializationWalk;
    using WalkDone = std::function<void(bool success, std::string error, EntryMap texts)>;

    void SerializeSequentially(PropertyDataMap records, bool forced, WalkDone done);
    void ContinueWalk(const std::shared_ptr<SerializationWalk>& walk);
    // Whether a result of save `number` may still be stored under `key`.
    bool IsCurrent(SaveNumber number, const std::string& key) const;
    void MarkWritten(SaveNumber number, const std::string& key) { keyWritten[key] = number; }
    void StoreAll(const EntryMap& copy, ResultCallback callback);

    std::shared_ptr<IDictionaryContainerFormatter> containerFormatter;
    std::unordered_map<std::string, SaveNumber> keyWritten;
    SaveNumber wholeWritten = 0;
};

} // namespace Mirvalen::Data
