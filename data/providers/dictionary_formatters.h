// The formatters between a data container and its provider: they hold the container's stored texts in memory, by
// entry key, and decide how the texts are cut into entries. DictionaryContainerFormatter keeps one entry per property;
// StringContainerToDictionaryProviderFormatter cuts a container's one text into "chunk_{0}_{1}" pieces.
//
//   // given: std::string base64Text; KeepboxDataProvider& provider; ResultCallback done;
//   StringContainerToDictionaryProviderFormatter formatter;
//   formatter.PushData(base64Text, "0");          // chunk_0_0, chunk_0_1, ... of at most 262139 characters
//   provider.SaveAll(done);                       // the provider writes the entries and removes dropped chunks
//
// Main thread only, like the providers that own them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/ordered_dictionary.h"

namespace Mirvalen::Data {

using EntryMap = Reflection::OrderedDictionary<std::string, std::string>;

// The provider's side: the entries to write and the entry keys still to delete from storage.
class IDictionaryProviderFormatter {
public:
    virtual ~IDictionaryProviderFormatter() = default;
    virtual std::vector<std::string>& KeysToRemove() = 0;
    // Replaces the content; keys the new map lacks are queued for removal.
    virtual void SetAllData(EntryMap map) = 0;
    virtual void SetSelectedData(const EntryMap& map) = 0;
    virtual void SetData(const std::string& key, std::string value) = 0;
    virtual const EntryMap& GetAllData() const = 0;
    virtual std::optional<std::string> GetData(const std::string& key) const = 0;
};

// The string container's side: one text in, one text out.
class IStringContainerFormatter {
public:
    virtual ~IStringContainerFormatter() = default;
    virtual void PushData(std::string_view data, std::string_view dataIdentifier) = 0;
    virtual std::string PullData() const = 0;
};

// The dictionary container's side: one text per property key.
class IDictionaryContainerFormatter {
public:
    virtual ~IDictionaryContainerFormatter() = default;
    virtual void PushAllData(EntryMap map) = 0;
    virtual void PushSelectedData(const EntryMap& map) = 0;
    virtual void PushData(const std::string& key, std::string value) = 0;
    virtual const EntryMap& PullAllData() const = 0;
    virtual std::optional<std::string> PullData(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

class DictionaryProviderFormatter : public IDictionaryProviderFormatter {
public:
    std::vector<std::string>& KeysToRemove() override { return keysToRemove; }
    void SetAllData(EntryMap map) override;
    void SetSelectedData(const EntryMap& map) override;
    void SetData(const std::string& key, std::string value) override;
    const EntryMap& GetAllData() const override { return cache; }
    std::optional<std::string> GetData(const std::string& key) const override;

protected:
    EntryMap cache;
    std::vector<std::string> keysToRemove;

private:
    // A key written again is no longer to be removed: the save that follows would delete the new entry.
    void KeepKey(const std::string& key);
};

class DictionaryContainerFormatter : public DictionaryProviderFormatter, public IDictionaryContainerFormatter {
public:
    void PushAllData(EntryMap map) override { SetAllData(std::move(map)); }
    void PushSelectedData(const EntryMap& map) override { SetSelectedData(map); }
    void PushData(const std::string& key, std::string value) override { SetData(key, std::move(value)); }
    const EntryMap& PullAllData() const override { return GetAllData(); }
    std::optional<std::string> PullData(const std::string& key) const override { return GetData(key); }
    void DeleteKey(const std::string& key) override;
};

class StringContainerToDictionaryProviderFormatter : public DictionaryProviderFormatter,
                                                     public IStringContainerFormatter {
public:
    // Characters counted as UTF-16 code units, as the stored entries' limit is counted.
    static constexpr std::size_t MaxStringLength = 262139;
    static constexpr std::string_view DataKeyFormat = "chunk_{0}_{1}";

    // Cuts the text into chunks in index order (an empty text gives none); never inside a character.
    void PushData(std::string_view data, std::string_view dataIdentifier) override;
    // The chunks joined in index order.
    std::string PullData() const override;
};

} // namespace Mirvalen::Data
