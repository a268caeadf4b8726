/*
 * Moves a formatter's entries to and from a string key-value store, under profile-prefixed keys
 * and next to a stored list of those keys. Loading walks the key list and hands each stored value
 * to the formatter. Saving collects the formatter's entries in a SavePlan, which edits a copy of
 * the cached key set and touches the store only in Apply; Persist then writes the store out. The
 * key cache is filled on first use for the profile set at that time, so Setup has to come before
 * the first access to the keys.
 */
#include "data/providers/dictionary_data_provider.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/type_registry.h"
#include "core/string_format.h"

namespace Mirvalen::Data {

// ---- DictionaryDataProvider ----

void DictionaryDataProvider::Setup(std::string identifier, std::string profile, SerializationFormat format,
                                   std::shared_ptr<IDictionaryProviderFormatter> dictionaryFormatter)
{
    dataIdentifier = std::move(identifier);
    profileIdentifier = std::move(profile);
    serializationFormat = format;
    formatter = std::move(dictionaryFormatter);
}

void DictionaryDataProvider::SetFormatterObject(std::shared_ptr<void> formatterObject, const Reflection::TypeInfo* type)
{
    // Dropped first, so that each early return below leaves the provider without a formatter.
    formatter.reset();
    if (!type) return;
    const Reflection::TypeInfo* formatterBase = Reflection::TypeRegistry::Current().TypeOf<IDictionaryProviderFormatter>();
    if (!formatterBase || !type->IsAssignableTo(formatterBase)) {
        Exceptions::Throw(InvalidFormatterException(
            "Invalid formatter type. Formatter has to implement IDictionaryProviderFormatter interface"));
        return;
    }
    if (!formatterObject) return;
    // A void pointer carries no type, so the registry works out the address of the interface part,
    // which can differ from the object's own address.
    auto* asFormatter = static_cast<IDictionaryProviderFormatter*>(type->UpcastTo(formatterObject.get(), formatterBase));
    // Shares ownership with the original object while pointing at its interface, so the object is
    // still destroyed through its original deleter.
    formatter = std::shared_ptr<IDictionaryProviderFormatter>(std::move(formatterObject), asFormatter);
}

void DictionaryDataProvider::Initialize(ResultCallback callback)
{
    Log::InfoFormat("Initialize Dictionary Data Provider with identifier '{0}' and profile '{1}'", dataIdentifier,
                    profileIdentifier);
    initialized = true;
    if (callback) callback(true);
}

void DictionaryDataProvider::Initialize(bool /*readOnly: these providers never write while loading*/,
                                        ResultCallback callback)
{
    Initialize(std::move(callback));
}

void DictionaryDataProvider::LoadAll()
{
    if (!formatter) return;
    EntryMap entries;
    for (const std::string& key : GetAllDataKeys()) {
        // The formatter sees bare keys; the prefix is added only for the store lookup. A key
        // listed twice is taken once.
        if (!entries.Contains(key)) entries.Add(key, GetString(CreateProfileString(key)));
    }
    formatter->SetAllData(std::move(entries));
}

void DictionaryDataProvider::Load(const std::string& key)
{
    if (formatter) formatter->SetData(key, GetString(CreateProfileString(key)));
}

std::string DictionaryDataProvider::CreateProfileString(std::string_view baseString, std::string_view profile)
{
    if (profile.empty()) return std::string(baseString);
    std::string text(profile);
    text += ProfileStringSeparator;
    text += baseString;
    return text;
}

std::string DictionaryDataProvider::CreateProfileString(std::string_view baseString) const
{
    return CreateProfileString(baseString, profileIdentifier);
}

std::string DictionaryDataProvider::StripProfileString(std::string_view profileString) const
{
    if (profileIdentifier.empty()) return std::string(profileString);
    // Cuts by length without comparing, so the caller has to pass a key of this profile: with "p1"
    // the prefix is 2 + 1 = 3 characters and "p1#coins" gives "coins". The min below keeps substr
    // from throwing on a shorter string.
    const std::size_t prefix = profileIdentifier.size() + ProfileStringSeparator.size();
    return std::string(profileString.substr(std::min(prefix, profileString.size())));
}

// ---- ProviderKeysCache ----

std::string ProviderKeysCache::MetadataKey(std::string_view profile) const
{
    return DictionaryDataProvider::CreateProfileString(Utility::Format(MetadataKeyFormat, provider.DataIdentifier()),
                                                       profile);
}

std::vector<std::string> ProviderKeysCache::ReadKeys(std::string_view profile) const
{
    const std::string stored = provider.GetString(MetadataKey(profile));
    std::vector<std::string> result;
    // Without this return the loop would turn an empty entry into a list with one empty key.
    if (stored.empty()) return result;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = stored.find(MetaSeparator, begin);
        // For "a;bc" the first pass finds the separator at 1 and adds "a", the second starts at 2,
        // finds none, adds "bc" and ends the loop.
        result.push_back(stored.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return result;
}

std::string ProviderKeysCache::JoinKeys(const std::vector<std::string>& keys)
{
    std::string joined;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) joined += MetaSeparator;
        joined += keys[i];
    }
    return joined;
}

void ProviderKeysCache::Load()
{
    std::vector<std::string> loaded;
    index.clear();
    for (std::string& key : ReadKeys(provider.ProfileIdentifier())) {
        // The first of several equal keys wins and the stored order is kept. insert copies the
        // key, so moving it out afterwards leaves the index intact.
        if (index.insert(key).second) loaded.push_back(std::move(key));
    }
    keys = std::move(loaded);
    isKeysDirty = false;
}

const std::vector<std::string>& ProviderKeysCache::Keys()
{
    // No value means not read yet; an empty vector means read and nothing found, so the store is
    // not asked again.
    if (!keys) Load();
    return *keys;
}

bool ProviderKeysCache::Contains(const std::string& key)
{
    // Called for its loading only: the index is empty until the key list has been read.
    Keys();
    return index.count(key) != 0;
}

void ProviderKeysCache::Replace(std::vector<std::string> newKeys, bool dirty)
{
    // Built before newKeys is moved from on the next line.
    index = std::unordered_set<std::string>(newKeys.begin(), newKeys.end());
    keys = std::move(newKeys);
    isKeysDirty = dirty;
}

// ---- KeysStoringDictionaryDataProvider ----

// Every store change of one save, worked out on a copy of the key set and applied only once it is known to be valid.
class KeysStoringDictionaryDataProvider::SavePlan {
public:
    explicit SavePlan(KeysStoringDictionaryDataProvider& provider)
        : provider(provider), keys(provider.providerKeysCache.Keys()), dirty(provider.providerKeysCache.IsKeysDirty())
    {
    }

    // Changes the planned key list only; the stored value stays unless Delete also queues a write
    // for it.
    void DropKey(const std::string& key)
    {
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) return;
        keys.erase(found);
        dirty = true;
    }

    bool Set(const std::string& key, std::string value)
    {
        // A key such as "a;b" would come back from the joined list as the two keys "a" and "b".
        if (key.find(ProviderKeysCache::MetaSeparator) != std::string::npos) {
            Log::ErrorFormat("Property key '{0}' contains ';' and cannot be stored in a key list.", key);
            return false;
        }
        // A key already listed keeps its place and leaves the list unchanged, so a save that only
        // changes values does not rewrite the list.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
            dirty = true;
        }
        writes.push_back({provider.CreateProfileString(key), std::move(value)});
        return true;
    }

    void Delete(const std::string& key)
    {
        DropKey(key);
        writes.push_back({provider.CreateProfileString(key), std::nullopt});
    }

    void Apply()
    {
        // An emptied list is deleted rather than stored as an empty string. The list is queued
        // last, after the entries it names.
        if (dirty) {
            const std::string metadataKey = provider.providerKeysCache.MetadataKey(provider.ProfileIdentifier());
            writes.push_back({metadataKey, keys.empty() ? std::nullopt
                                                        : std::optional<std::string>(ProviderKeysCache::JoinKeys(keys))});
        }
        for (const auto& [key, value] : writes) {
            if (value) {
                provider.SetString(key, *value);
            } else {
                provider.DeleteKey(key);
            }
        }
        // Moves the planned keys into the cache, so a plan can be applied only once.
        provider.providerKeysCache.Replace(std::move(keys), false);
    }

private:
    struct Write {
        std::string key;
        std::optional<std::string> value; // none: delete
    };
    KeysStoringDictionaryDataProvider& provider;
    std::vector<std::string> keys;
    bool dirty;
    std::vector<Write> writes;
};

std::vector<std::string> KeysStoringDictionaryDataProvider::GetAllDataKeys()
{
    return providerKeysCache.Keys();
}

void KeysStoringDictionaryDataProvider::Save(const std::vector<std::string>* selected, bool removeDropped,
                                             ResultCallback callback)
{
    auto answer = [&](bool result) {
        if (callback) callback(result);
    };
    if (!formatter) return answer(false);
    SavePlan plan(*this);
    // A selective save takes dropped keys off the key list but leaves their stored values and the
    // formatter's record of them, so that a later SaveAll can still delete them.
    for (const std::string& dropped : formatter->KeysToRemove()) plan.DropKey(dropped);
    if (selected) {
        for (const std::string& key : *selected) {
            std::optional<std::string> value = formatter->GetData(key);
            if (!value) {
                Log::ErrorFormat("Property not found: {0}", key);
                // Returning before Apply discards the whole plan, including keys that were already
                // set in this loop.
                return answer(false);
            }
            if (!plan.Set(key, std::move(*value))) return answer(false);
        }
    } else {
        for (const auto& [key, value] : formatter->GetAllData()) {
            if (!plan.Set(key, value)) return answer(false);
        }
    }
    if (removeDropped) {
        for (const std::string& dropped : formatter->KeysToRemove()) plan.Delete(dropped);
    }
    plan.Apply();
    // Cleared before the outcome of Persist is known: the deletions have already been handed to
    // the store.
    if (removeDropped) formatter->KeysToRemove().clear();
    answer(Persist());
}

void KeysStoringDictionaryDataProvider::SaveAll(ResultCallback callback)
{
    Save(nullptr, true, std::move(callback));
}

void KeysStoringDictionaryDataProvider::SaveProperties(const std::vector<std::string>& keys, ResultCallback callback)
{
    Save(&keys, false, std::move(callback));
}

void KeysStoringDictionaryDataProvider::SaveProperty(const std::string& key, ResultCallback callback)
{
    const std::vector<std::string> keys{key};
    Save(&keys, false, std::move(callback));
}

void KeysStoringDictionaryDataProvider::IsProfileEmpty(const std::string& profile, ProfileEmptyCallback callback)
{
    // Asks the store instead of the cache, because the profile may be another one than the
    // provider's own.
    const bool empty = GetString(providerKeysCache.MetadataKey(profile)).empty();
    if (callback) callback(true, empty);
}

void KeysStoringDictionaryDataProvider::DeleteProfileData(const std::string& profile, ResultCallback callback)
{
    // The list has to be read before its own entry is deleted below, since it is the record of
    // which entries the profile has.
    for (const std::string& key : providerKeysCache.ReadKeys(profile)) DeleteKey(CreateProfileString(key, profile));
    DeleteKey(providerKeysCache.MetadataKey(profile));
    // The own profile's set follows the store, so that later saves write the key list again.
    if (profile == profileIdentifier) providerKeysCache.Replace({}, false);
    const bool persisted = Persist();
    if (callback) callback(persisted);
}

void KeysStoringDictionaryDataProvider::DeleteAll(ResultCallback callback)
{
    SavePlan plan(*this);
    // Iterates the cache's vector while Delete erases from the plan's copy, so the loop stays
    // valid. When the last key is gone, Apply removes the key list too.
    for (const std::string& key : providerKeysCache.Keys()) plan.Delete(key);
    plan.Apply();
    const bool persisted = Persist();
    if (callback) callback(persisted);
}

} // namespace Mirvalen::Data
