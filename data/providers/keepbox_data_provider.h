// KeepboxDataProvider: the data provider over the platform's stored settings — the only provider of this system. Its
// entries and key lists are string settings; every save ends with one save of the whole store.
//
//   // given: std::shared_ptr<Platform::StoredSettings> settings;
//   // given: std::shared_ptr<IDictionaryProviderFormatter> formatter;
//   auto provider = std::make_shared<KeepboxDataProvider>();          // the process-wide store
//   auto isolated = std::make_shared<KeepboxDataProvider>(settings);  // or a given one
//   provider->Setup("0", "", SerializationFormat::Binary, formatter);
//
// Main thread only.
#pragma once

#include <memory>

#include "data/providers/dictionary_data_provider.h"
#include "platform/settings/stored_settings.h"

namespace Mirvalen::Data {

class KeepboxDataProvider : public KeysStoringDictionaryDataProvider {
public:
    // Without a store, each operation uses StoredSettings::Current().
    explicit KeepboxDataProvider(std::shared_ptr<Platform::StoredSettings> settings = nullptr)
        : settings(std::move(settings))
    {
    }

    bool IsAvailable() const override { return true; }
    void CanSave(ResultCallback callback) override
    {
        if (callback) callback(true);
    }

    std::string GetString(const std::string& key) const override { return Store().GetString(key); }
    void SetString(const std::string& key, const std::string& value) override { Store().SetString(key, value); }
    void DeleteKey(const std::string& key) override { Store().DeleteKey(key); }
    bool Persist() override { return Store().Save(); }

private:
    Platform::StoredSettings& Store() const
    {
        if (settings) return *settings;
        current = Platform::StoredSettings::Current();
        return *current;
    }

    std::shared_ptr<Platform::StoredSettings> settings;
    mutable std::shared_ptr<Platform::StoredSettings> current;
};

} // namespace Mirvalen::Data
