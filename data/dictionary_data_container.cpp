/*
 * Stores each property as its own text, passing it through a dictionary formatter to the provider.
 * A save takes a number when it starts, serializes its records one by one, and on completion
 * compares that number with wholeWritten and keyWritten to see what it may still store. Deletes
 * take numbers too, so a slow save cannot bring a deleted entry back. Every write goes to the
 * formatter first and then to the provider, which is asked to save what the formatter now holds.
 * SetupProvider has to come first; without a provider and formatter, loads, saves and deletes
 * report failure.
 */
#include "data/dictionary_data_container.h"

#include <utility>

#include "core/string_format.h"

namespace Mirvalen::Data {

namespace {

// Turns a provider's yes or no into the callback's error argument: empty on success, otherwise an
// owned copy of the message.
std::optional<std::string> ErrorOf(bool saved, std::string_view error)
{
    return saved ? std::nullopt : std::optional<std::string>(error);
}

} // namespace

// State of one serialization run, shared by the loop and the pending callbacks, which keep it
// alive. `next` is the index of the record being serialized and moves on only after a good answer.
// `finished` is set before `done` is called, so `done` runs at most once.
struct DictionaryDataContainer::SerializationWalk {
    std::vector<std::shared_ptr<PropertyData>> records;
    std::size_t next = 0;
    bool forced = false;
    bool finished = false;
    EntryMap texts;
    WalkDone done;
};

void DictionaryDataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance,
                                            const std::string& formatterTypeName,
                                            SerializationFormat serializationFormat)
{
    // The base call comes first because the formatter is fetched from the provider it sets up.
    DataContainer::SetupProvider(std::move(providerInstance), formatterTypeName, serializationFormat);
    if (!provider) return;
    containerFormatter = std::dynamic_pointer_cast<IDictionaryContainerFormatter>(provider->FormatterObject());
    if (!containerFormatter) {
        Exceptions::Throw(InvalidFormatterException(Utility::Format(
            "Invalid Formatter type '{0}'. Formatter is required to implement IDictionaryFormatter interface. "
            "Possible invalid remote config manipulation.",
            formatterTypeName)));
    }
}

// Reads everything it can instead of stopping at the first bad entry. An unreadable entry still
// gets its key in the map, with whatever record TryDeserialize left, which may be null, and turns
// the result to false. With three entries and one unreadable, the map has three keys and the
// method returns false.
bool DictionaryDataContainer::TryLoadAll(PropertyDataMap& propertiesData,
                                         const DeserializationExceptionHandler& handler)
{
    propertiesData.Clear();
    if (!provider || !containerFormatter) return false;
    provider->LoadAll();
    bool allRead = true;
    for (const auto& [key, text] : containerFormatter->PullAllData()) {
        std::shared_ptr<PropertyData> record;
        if (!TryDeserialize(text, record, handler)) allRead = false;
        propertiesData.Add(key, record);
    }
    return allRead;
}

bool DictionaryDataContainer::TryLoad(const std::string& key, std::shared_ptr<PropertyData>& propertyData)
{
    propertyData = nullptr;
    if (!provider || !containerFormatter) return false;
    provider->Load(key);
    const std::optional<std::string> text = containerFormatter->PullData(key);
    // A key with no stored text gives false and leaves the record null.
    return text && TryDeserialize(*text, propertyData, nullptr);
}

void DictionaryDataContainer::SerializeSequentially(PropertyDataMap records, bool forced, WalkDone done)
{
    auto walk = std::make_shared<SerializationWalk>();
    for (auto& [key, record] : records) {
        // Null records are left out. If none remain, the walk succeeds at once with an empty map,
        // which makes SaveAll store an empty set apart from entries written later.
        if (record) walk->records.push_back(record);
    }
    walk->forced = forced;
    walk->done = std::move(done);
    ContinueWalk(walk);
}

// Iterates while the answers come at once, so that a large container does not recurse once per record; an answer
// that comes later resumes the walk from its callback.
void DictionaryDataContainer::ContinueWalk(const std::shared_ptr<SerializationWalk>& walk)
{
    while (!walk->finished && walk->next < walk->records.size()) {
        const std::shared_ptr<PropertyData> record = walk->records[walk->next];
        auto inLoop = std::make_shared<bool>(true);
        auto answeredAtOnce = std::make_shared<bool>(false);
        std::weak_ptr<DataContainer> self = WeakSelf();
        // The two shared flags tell the callback whether TrySerialize is still on the stack. If
        // so, it only reports back and the loop goes on; if not, it restarts the walk. With three
        // records where only the second answers late, the loop handles index 0 and returns at
        // index 1, and the late callback sets `next` to 2 and continues from there.
        TrySerialize(*record, walk->forced, [this, self, walk, record, inLoop, answeredAtOnce](bool ok, std::string text) {
            // `this` is only used while `self` says the container is alive.
            if (self.expired() || walk->finished) return;
            if (!ok) {
                Log::ErrorFormat("Unable to serialize property '{0}'. Data save will fail.", record->Key);
                // One failed record ends the whole walk. The texts gathered so far are dropped, so
                // the save stores nothing.
                walk->finished = true;
                walk->done(false, std::move(text), {});
                return;
            }
            walk->texts[record->Key] = std::move(text);
            ++walk->next;
            if (*inLoop) {
                *answeredAtOnce = true;
                return;
            }
            ContinueWalk(walk);
        });
        *inLoop = false;
        // Reached without an immediate good answer in two cases: the answer is pending and its
        // callback will resume the walk, or the record failed at once and `done` has already run.
        if (!*answeredAtOnce) return;
    }
    if (walk->finished) return;
    walk->finished = true;
    walk->done(true, {}, std::move(walk->texts));
}

// A save may write a key only if no later whole save and no equal or later write of that key came
// first. With wholeWritten 5 and "gold" marked 7, save 4 may write nothing, save 6 may write other
// keys but not "gold", and save 8 may write both.
bool DictionaryDataContainer::IsCurrent(SaveNumber number, const std::string& key) const
{
    if (IsInvalidated(number) || number < wholeWritten) return false;
    const auto found = keyWritten.find(key);
    return found == keyWritten.end() || number > found->second;
}

void DictionaryDataContainer::SaveAll(PropertyDataMap propertiesData, bool forced, SaveCallback callback)
{
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    if (!provider || !containerFormatter) return callback(false, std::string(ProviderSaveError));
    // The number is taken before serialization, so order follows when saves start, not when they
    // finish.
    const SaveNumber number = NextSaveNumber();
    std::weak_ptr<DataContainer> self = WeakSelf();
    SerializeSequentially(std::move(propertiesData), forced,
                          [this, self, number, callback](bool ok, std::string error, EntryMap texts) {
                              if (self.expired()) return;
                              if (!ok) return callback(false, std::move(error));
                              // An overtaken save reports success though it writes nothing,
                              // because newer data is already in place.
                              if (IsInvalidated(number) || number < wholeWritten) return callback(true, std::nullopt);
                              // Entries written or deleted by later saves keep what those stored.
                              for (auto it = keyWritten.begin(); it != keyWritten.end();) {
                                  // Say this is save 3 and "gold" was written by save 4 meanwhile:
                                  // the formatter's text for "gold" replaces the older one, or the
                                  // entry is removed if 4 was a delete. Marks up to 3 can go,
                                  // since wholeWritten now covers them.
                                  if (it->second > number) {
                                      if (auto current = containerFormatter->PullData(it->first)) {
                                          texts[it->first] = std::move(*current);
                                      } else {
                                          texts.Remove(it->first);
                                      }
                                      ++it;
                                  } else {
                                      it = keyWritten.erase(it);
                                  }
                              }
                              wholeWritten = number;
                              containerFormatter->PushAllData(std::move(texts));
                              provider->SaveAll([callback](bool saved) { callback(saved, ErrorOf(saved, ProviderSaveError)); });
                          });
}

void DictionaryDataContainer::SaveProperties(PropertyDataMap propertiesData, bool forced, SaveCallback callback)
{
    if (!callback) callback = [](bool, const std::optional<std::string>&) {};
    if (!provider || !containerFormatter) return callback(false, std::string(ProviderSaveError));
    const SaveNumber number = NextSaveNumber();
    std::weak_ptr<DataContainer> self = WeakSelf();
    SerializeSequentially(std::move(propertiesData), forced,
                          [this, self, number, callback](bool ok, std::string error, EntryMap texts) {
                              if (self.expired()) return;
                              if (!ok) return callback(false, std::move(error));
                              EntryMap current;
                              std::vector<std::string> keys;
                              for (auto& [key, text] : texts) {
                                  // The check is made per key, so a partly overtaken save still
                                  // stores its remaining entries, and the provider is told only
                                  // about those.
                                  if (!IsCurrent(number, key)) continue;
                                  MarkWritten(number, key);
                                  keys.push_back(key);
                                  current.Add(key, std::move(text));
                              }
                              if (keys.empty()) return callback(true, std::nullopt);
                              containerFormatter->PushSelectedData(current);
                              provider->SaveProperties(keys, [callback](bool saved) {
                                  callback(saved, ErrorOf(saved, ProviderSaveError));
                              });
                          });
}

void DictionaryDataContainer::SaveProperty(std::shared_ptr<PropertyData> propertyData, bool forced,
                                           PropertySaveCallback callback)
{
    if (!callback) callback = [](const std::shared_ptr<PropertyData>&, bool, const std::optional<std::string>&) {};
    if (!propertyData || !provider || !containerFormatter) {
        return callback(propertyData, false, std::string(PropertySaveError));
    }
    const SaveNumber number = NextSaveNumber();
    std::weak_ptr<DataContainer> self = WeakSelf();
    TrySerialize(*propertyData, forced, [this, self, number, propertyData, callback](bool ok, std::string text) {
        if (self.expired()) return;
        const std::string& key = propertyData->Key;
        if (!ok) {
            Log::ErrorFormat("Unable to serialize property '{0}'. Data save will fail.", key);
            return callback(propertyData, false, std::move(text));
        }
        // The check waits until the text is ready, because another save or delete may have written
        // this key during serialization.
        if (!IsCurrent(number, key)) return callback(propertyData, true, std::nullopt);
        MarkWritten(number, key);
        containerFormatter->PushData(key, std::move(text));
        provider->SaveProperty(key, [propertyData, callback](bool saved) {
            callback(propertyData, saved, ErrorOf(saved, PropertySaveError));
        });
    });
}

// Callers must have checked the provider and formatter; this method uses both directly.
void DictionaryDataContainer::StoreAll(const EntryMap& copy, ResultCallback callback)
{
    containerFormatter->PushAllData(copy);
    provider->SaveAll(std::move(callback));
}

void DictionaryDataContainer::DeleteProperty(const std::string& key, bool, ResultCallback callback)
{
    if (!provider || !containerFormatter || !containerFormatter->PullAllData().Contains(key)) {
        if (callback) callback(false);
        return;
    }
    EntryMap copy = containerFormatter->PullAllData();
    copy.Remove(key);
    // The fresh number blocks saves still under way: if save 8 of this key is serializing when
    // delete 9 runs, its result is dropped on arrival. wholeWritten stays as it is, so pending
    // saves of other keys can still land.
    MarkWritten(NextSaveNumber(), key);
    StoreAll(copy, std::move(callback));
}

// Deletes all the keys or none: one missing key gives false before anything changes. All of them
// share one number and one write.
void DictionaryDataContainer::DeleteProperties(const std::vector<std::string>& keys, bool, ResultCallback callback)
{
    bool allPresent = provider && containerFormatter;
    for (const std::string& key : keys) allPresent = allPresent && containerFormatter->PullAllData().Contains(key);
    if (!allPresent) {
        if (callback) callback(false);
        return;
    }
    EntryMap copy = containerFormatter->PullAllData();
    const SaveNumber number = NextSaveNumber();
    for (const std::string& key : keys) {
        copy.Remove(key);
        MarkWritten(number, key);
    }
    StoreAll(copy, std::move(callback));
}

// With the marks gone, only IsInvalidated and wholeWritten still hold back saves that started
// earlier.
void DictionaryDataContainer::OnStoredDataCleared()
{
    keyWritten.clear();
    if (containerFormatter) containerFormatter->PushAllData({});
}

} // namespace Mirvalen::Data
