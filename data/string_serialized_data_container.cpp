/*
 * Loads and stores keyed records as one text, passed between a string formatter and the provider
 * that owns it. A load pulls the text and deserializes it into `cache`. Saves and deletes change
 * `cache` first, then go through WriteCache, which serializes the whole map, pushes the text to
 * the formatter and has the provider save it. SetupProvider must come first, because TryLoadAll,
 * the saves and the deletes refuse to run without a provider and a formatter. Save numbers keep a
 * late serialization answer from overwriting newer content.
 */
#include "data/string_serialized_data_container.h"

#include <utility>

#include "core/string_format.h"

namespace Mirvalen::Data {

namespace {

constexpr std::string_view DeletePropertyError = "StringSerializedDataContainer DeleteProperty Unable to serialize data.";
constexpr std::string_view DeletePropertiesError =
    "StringSerializedDataContainer DeleteProperties Unable to serialize data.";

// Adapts a success-only callback to the shape WriteCache expects, dropping the error text. The
// null check sits inside the wrapper because WriteCache calls its callback unconditionally, so an
// empty callback must still become a callable one.
DataContainer::SaveCallback AsSaveCallback(ResultCallback callback)
{
    return [callback = std::move(callback)](bool success, const std::optional<std::string>&) {
        if (callback) callback(success);
    };
}

} // namespace

void StringSerializedDataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance,
                                                  const std::string& formatterTypeName,
                                                  SerializationFormat serializationFormat)
{
    DataContainer::SetupProvider(std::move(providerInstance), formatterTypeName, serializationFormat);
    if (!provider) return;
    // The cast yields null when the provider's formatter does not implement the string interface;
    // that is reported here by an exception instead of surfacing later as refused saves.
    formatter = std::dynamic_pointer_cast<IStringContainerFormatter>(provider->FormatterObject());
    if (!formatter) {
        Exceptions::Throw(InvalidFormatterException(
            Utility::Format("Invalid Formatter type '{0}'. Possible invalid config manipulation.", formatterTypeName)));
    }
}

bool StringSerializedDataContainer::TryLoadAll(PropertyDataMap& propertiesData,
                                               const DeserializationExceptionHandler& handler)
{
    if (!provider || !formatter) return false;
    provider->LoadAll();
    const std::string text = formatter->PullData();
    // An empty text means nothing is stored and is not a failure: the current cache is kept, or an
    // empty one is made below, and the load succeeds.
    if (!text.empty()) {
        std::shared_ptr<PropertyDataMap> loaded;
        if (!TryDeserialize(text, loaded, handler)) {
            // With the cache dropped, EnsureCache returns false, so partial saves and deletes are
            // refused instead of overwriting content that could not be read.
            cache.reset();
            return false;
        }
        cache = std::move(*loaded);
    }
    if (!cache) cache.emplace();
    propertiesData = *cache;
    return true;
}

bool StringSerializedDataContainer::EnsureCache()
{
    // An empty cache is read again, so records stored since then are picked up. The load's result
    // is ignored because the cache itself tells the outcome: a text that cannot be deserialized
    // leaves it without a value.
    if (!cache || cache->empty()) {
        PropertyDataMap ignored;
        TryLoadAll(ignored, nullptr);
    }
    return cache.has_value();
}

bool StringSerializedDataContainer::TryLoad(const std::string& key, std::shared_ptr<PropertyData>& propertyData)
{
    propertyData = nullptr;
    if (!EnsureCache()) return false;
    if (const auto* found = cache->Find(key)) propertyData = *found;
    return propertyData != nullptr;
}

void StringSerializedDataContainer::WriteCache(bool forced, std::string_view serializeError, SaveCallback callback)
{
    // Taken before serialization starts, so numbers follow the order in which saves were
    // requested, not the order in which their texts are finished.
    const SaveNumber number = NextSaveNumber();
    std::weak_ptr<DataContainer> self = WeakSelf();
    TrySerialize(*cache, forced,
                 [this, self, number, error = std::string(serializeError), callback = std::move(callback)](
                     bool serialized, std::string text) {
                     // `this` is only used while `self` says the container is alive.
                     if (self.expired()) return;
                     // On failure `text` carries the error message instead of the content, and
                     // nothing is pushed.
                     if (!serialized) {
                         Log::Error(error);
                         callback(false, std::move(text));
                         return;
                     }
                     // A save or clear started after this one has stored newer content already.
                     if (IsInvalidated(number) || number < lastWrittenSave) {
                         // Suppose saves 5 and 6 overlap and 6 is answered first: lastWrittenSave
                         // becomes 6, so when 5 arrives, 5 < 6 holds and its older text is
                         // dropped. It still reports success, as the newer save started from a
                         // cache changed after save 5.
                         callback(true, std::nullopt);
                         return;
                     }
                     lastWrittenSave = number;
                     formatter->PushData(text, provider->DataIdentifier());
                     provider->SaveAll([callback](bool saved) {
                         callback(saved, saved ? std::nullopt : std::optional<std::string>(ProviderSaveError));
                     });
                 });
}

void StringSerializedDataContainer::SaveAll(PropertyDataMap propertiesData, bool forced, SaveCallback callback)
{
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    if (!provider || !formatter) return callback(false, std::string(ProviderSaveError));
    // The whole content is replaced, so nothing needs reading first. The cache follows the map from the start, so that saves started before this one's answer build on it.
    cache = std::move(propertiesData);
    WriteCache(forced, UnableToSerialize, std::move(callback));
}

void StringSerializedDataContainer::SaveProperties(PropertyDataMap propertiesData, bool forced, SaveCallback callback)
{
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    if (!provider || !formatter || !EnsureCache()) {
        Log::Error(std::string(UnableToSerialize));
        return callback(false, std::string(UnableToSerialize));
    }
    // Given records replace those with the same key; all others stay in the cache and are written
    // again with them.
    for (auto& [key, record] : propertiesData) (*cache)[key] = record;
    WriteCache(forced, UnableToSerialize, std::move(callback));
}

void StringSerializedDataContainer::SaveProperty(std::shared_ptr<PropertyData> propertyData, bool forced,
                                                 PropertySaveCallback callback)
{
    if (!callback) callback = [](const std::shared_ptr<PropertyData>&, bool, const std::optional<std::string>&) {};
    // Checked before anything else because the key is read from the record itself.
    if (!propertyData) return callback(propertyData, false, std::string(UnableToSerialize));
    if (!provider || !formatter || !EnsureCache()) {
        Log::Error(std::string(UnableToSerialize));
        return callback(propertyData, false, std::string(UnableToSerialize));
    }
    (*cache)[propertyData->Key] = propertyData;
    WriteCache(forced, UnableToSerialize,
               [propertyData, callback = std::move(callback)](bool saved, std::optional<std::string> error) {
                   callback(propertyData, saved, std::move(error));
               });
}

void StringSerializedDataContainer::DeleteProperty(const std::string& key, bool forced, ResultCallback callback)
{
    if (!provider || !formatter || !EnsureCache() || !cache->Contains(key)) {
        if (callback) callback(false);
        return;
    }
    cache->Remove(key);
    WriteCache(forced, DeletePropertyError, AsSaveCallback(std::move(callback)));
}

void StringSerializedDataContainer::DeleteProperties(const std::vector<std::string>& keys, bool forced,
                                                     ResultCallback callback)
{
    bool allPresent = provider && formatter && EnsureCache();
    // All or nothing: with keys a and b and only a stored, the result is false and a stays. The
    // short circuit also keeps `cache` from being dereferenced when EnsureCache failed.
    for (const std::string& key : keys) allPresent = allPresent && cache->Contains(key);
    if (!allPresent) {
        if (callback) callback(false);
        return;
    }
    for (const std::string& key : keys) cache->Remove(key);
    WriteCache(forced, DeletePropertiesError, AsSaveCallback(std::move(callback)));
}

void StringSerializedDataContainer::OnStoredDataCleared()
{
    // An empty map, not a missing one: the content is known to be empty, and the formatter's text
    // is emptied to match.
    cache.emplace();
    if (formatter && provider) formatter->PushData("", provider->DataIdentifier());
}

} // namespace Mirvalen::Data
