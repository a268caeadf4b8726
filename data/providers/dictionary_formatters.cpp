/*
 * Keeps a formatter's entries in memory and remembers which keys have gone, so that a save can
 * delete them from the store. A container's text passes through as numbered chunks: PushData
 * splits it and gives the chunks to SetAllData, which notes the chunk keys no longer used, and
 * PullData joins the cached chunks again.
 */
#include "data/providers/dictionary_formatters.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/string_format.h"

namespace Mirvalen::Data {

void DictionaryProviderFormatter::KeepKey(const std::string& key)
{
    keysToRemove.erase(std::remove(keysToRemove.begin(), keysToRemove.end(), key), keysToRemove.end());
}

void DictionaryProviderFormatter::SetAllData(EntryMap map)
{
    // Has to run while the old cache is still there. With chunks 0 to 2 cached and only 0 and 1 in
    // the new map, the key of chunk 2 is listed for removal.
    for (const auto& [key, value] : cache) {
        if (!map.Contains(key) && std::find(keysToRemove.begin(), keysToRemove.end(), key) == keysToRemove.end()) {
            keysToRemove.push_back(key);
        }
    }
    // A key that is back in use must leave the removal list, or the next full save would delete
    // what it has just written.
    for (const auto& [key, value] : map) KeepKey(key);
    cache = std::move(map);
}

void DictionaryProviderFormatter::SetSelectedData(const EntryMap& map)
{
    for (const auto& [key, value] : map) SetData(key, value);
}

void DictionaryProviderFormatter::SetData(const std::string& key, std::string value)
{
    KeepKey(key);
    if (std::string* existing = cache.Find(key)) {
        *existing = std::move(value);
    } else {
        cache.Add(key, std::move(value));
    }
}

std::optional<std::string> DictionaryProviderFormatter::GetData(const std::string& key) const
{
    const std::string* found = cache.Find(key);
    return found ? std::optional<std::string>(*found) : std::nullopt;
}

void DictionaryContainerFormatter::DeleteKey(const std::string& key)
{
    // Needs no search for duplicates, because SetData and SetAllData take a key off the list when
    // they cache it.
    if (cache.Remove(key)) keysToRemove.push_back(key);
}

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for stray bytes, which are kept as they are).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

} // namespace

void StringContainerToDictionaryProviderFormatter::PushData(std::string_view data, std::string_view dataIdentifier)
{
    EntryMap chunks;
    std::size_t begin = 0;
    // Empty data produces no chunks, so SetAllData lists all cached keys for removal.
    for (int index = 0; begin < data.size(); ++index) {
        std::size_t end = begin;
        std::size_t units = 0;
        while (end < data.size()) {
            // The min keeps a sequence cut off at the end of the data from running past it.
            const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(data[end])), data.size() - end);
            const std::size_t codeUnits = length == 4 ? 2 : 1; // beyond the basic plane: a surrogate pair
            // The limit counts UTF-16 units, not bytes, and a character is never split: with one
            // unit left, a four-byte sequence needs two and moves to the next chunk.
            if (units + codeUnits > MaxStringLength) break;
            units += codeUnits;
            end += length;
        }
        chunks.Add(Utility::Format(DataKeyFormat, dataIdentifier, index), std::string(data.substr(begin, end - begin)));
        begin = end;
    }
    SetAllData(std::move(chunks));
}

std::string StringContainerToDictionaryProviderFormatter::PullData() const
{
    // Index order, whatever order the entries were loaded in; entries that are not chunks are left out.
    std::map<long, const std::string*> ordered;
    for (const auto& [key, value] : cache) {
        const auto separator = key.rfind('_');
        long index = 0;
        if (separator == std::string::npos) continue;
        const auto result = std::from_chars(key.data() + separator + 1, key.data() + key.size(), index);
        // The number has to reach the end of the key: "chunk_0_10" gives 10, while "chunk_0_1x"
        // stops at the x and is skipped.
        if (result.ec != std::errc{} || result.ptr != key.data() + key.size()) continue;
        ordered.emplace(index, &value);
    }
    std::string text;
    for (const auto& [index, value] : ordered) text += *value;
    return text;
}

} // namespace Mirvalen::Data
