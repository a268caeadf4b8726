// The providers over a string key-value store. DictionaryDataProvider gives every entry key the profile prefix
// ("P#key"; the bare key for the empty profile P); KeysStoringDictionaryDataProvider also keeps the entry keys of its
// profile as one ";"-joined key list under "dict_formatter_meta_{0}" (D, the data identifier), so that loading and
// deleting know what is stored.
//
//   // given: std::shared_ptr<IDictionaryProviderFormatter> formatter;
//   auto provider = std::make_shared<KeepboxDataProvider>();
//   provider->Setup("0", "p1", SerializationFormat::Binary, formatter);   // "p1#chunk_0_0", "p1#dict_formatter_meta_0"
//   provider->SaveAll([](bool saved) { ... });
//
// A save plans every write and delete first and checks it, then applies the plan to the store and saves the store
// (one transaction): a refused save changes nothing, and a failed store save leaves the store's file as it was and the
// complete new state pending for its next save — never a mix of old and new chunks. Key-list entries cannot hold
// ";", so a save of such a key is refused. Main thread only; every callback runs before the call returns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/providers/data_provider.h"
#include "data/providers/dictionary_formatters.h"

namespace Mirvalen::Data {

class DictionaryDataProvider : public IDataProvider {
public:
    static constexpr std::string_view ProfileStringSeparator = "#";

    void Setup(std::string dataIdentifier, std::string profileIdentifier, SerializationFormat format,
               std::shared_ptr<IDictionaryProviderFormatter> formatter) override;
    void SetFormatterObject(std::shared_ptr<void> formatterObject, const Reflection::TypeInfo* type) override;
    IDictionaryProviderFormatter* Formatter() const { return formatter.get(); }

    bool IsInitialized() const override { return initialized; }
    std::shared_ptr<IDictionaryProviderFormatter> FormatterObject() const override { return formatter; }
    const std::string& DataIdentifier() const override { return dataIdentifier; }
    const std::string& ProfileIdentifier() const override { return profileIdentifier; }
    SerializationFormat GetSerializationFormat() const override { return serializationFormat; }

    void Initialize(ResultCallback callback) override;
    void Initialize(bool readOnly, ResultCallback callback) override;
    void Deinitialize() override { initialized = false; }
    void LoadAll() override;
    void Load(const std::string& key) override;

    // The stored settings hold one copy, written only by this process, so these providers never report an outside
    // update or a conflict: the events take subscribers and are never raised.
    Platform::Event<>& DataUpdated() override { return dataUpdated; }
    Platform::Event<const std::string&>& PropertyDataUpdated() override { return propertyDataUpdated; }
    Platform::Event<>& WillCheckDataConflict() override { return willCheckDataConflict; }
    Platform::Event<>& DataConflictChecked() override { return dataConflictChecked; }
    DataUpdateConflictEvent& DataUpdateConflict() override { return dataUpdateConflict; }
    DataConflictResolutionEvent& DataConflictResolutionFinished() override { return dataConflictResolutionFinished; }

    static std::string CreateProfileString(std::string_view baseString, std::string_view profileIdentifier);
    std::string CreateProfileString(std::string_view baseString) const;
    std::string StripProfileString(std::string_view profileString) const;

    // The store's own, unprefixed operations.
    virtual std::vector<std::string> GetAllDataKeys() = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes the store out; true when every pending change is stored.
    virtual bool Persist() = 0;

protected:
    std::string dataIdentifier;
    std::string profileIdentifier;
    SerializationFormat serializationFormat = SerializationFormat::Binary;
    std::shared_ptr<IDictionaryProviderFormatter> formatter;
    bool initialized = false;

private:
    Platform::Event<> dataUpdated;
    Platform::Event<const std::string&> propertyDataUpdated;
    Platform::Event<> willCheckDataConflict;
    Platform::Event<> dataConflictChecked;
    DataUpdateConflictEvent dataUpdateConflict;
    DataConflictResolutionEvent dataConflictResolutionFinished;
};

// The ordered set of a provider's entry keys and its stored key list.
class ProviderKeysCache {
public:
    static constexpr std::string_view MetadataKeyFormat = "dict_formatter_meta_{0}";
    static constexpr char MetaSeparator = ';';

    explicit ProviderKeysCache(DictionaryDataProvider& provider) : provider(provider) {}

    // The key list's stored key for a profile.
    std::string MetadataKey(std::string_view profileIdentifier) const;
    // The stored key list of a profile, split at ";" (empty parts kept); empty for a missing or empty entry.
    std::vector<std::string> ReadKeys(std::string_view profileIdentifier) const;
    static std::string JoinKeys(const std::vector<std::string>& keys);

    // The keys of the provider's own profile, loaded on first use.
    const std::vector<std::string>& Keys();
    bool Contains(const std::string& key);
    void Replace(std::vector<std::string> keys, bool dirty);
    bool IsKeysDirty() const { return isKeysDirty; }

private:
    void Load();

    DictionaryDataProvider& provider;
    std::optional<std::vector<std::string>> keys;
    std::unordered_set<std::string> index;
    bool isKeysDirty = false;
};

class KeysStoringDictionaryDataProvider : public DictionaryDataProvider {
public:
    KeysStoringDictionaryDataProvider() : providerKeysCache(*this) {}

    std::vector<std::string> GetAllDataKeys() override;
    void IsProfileEmpty(const std::string& profileIdentifier, ProfileEmptyCallback callback) override;
    void DeleteProfileData(const std::string& profileIdentifier, ResultCallback callback) override;
    void SaveAll(ResultCallback callback) override;
    void SaveProperties(const std::vector<std::string>& keys, ResultCallback callback) override;
    void SaveProperty(const std::string& key, ResultCallback callback) override;
    void DeleteAll(ResultCallback callback) override;

    ProviderKeysCache& KeysCache() { return providerKeysCache; }

private:
    class SavePlan;
    // Writes `keys` (all formatter entries when null) and, with `removeDropped`, deletes the formatter's dropped keys.
    void Save(const std::vector<std::string>* keys, bool removeDropped, ResultCallback callback);

    ProviderKeysCache providerKeysCache;
};

} // namespace Mirvalen::Data
