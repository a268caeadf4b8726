// InsertionOrderedMap<V>: a map from text keys to values that enumerates in insertion order, where an entry added
// after a removal takes the place most recently vacated. Property trees keep their members in it, so the order of a
// written document is the order in which its members were added.
//
//   Mirvalen::InsertionOrderedMap<int> map;
//   map.Insert("a", 1);  map.Insert("b", 2);  map.Erase("a");  map.Insert("c", 3);
//   for (const auto& [key, value] : map) Use(key, value);   // "c", then "b"
//
// Small maps (the common case in documents) are searched linearly; a hash index of slot numbers is built once a map
// grows past a few entries and kept up to date from then on. Slots, not pointers, are indexed, so the index survives
// the slot vector growing. The index and the record of vacated slots live apart and are made only when needed, so a
// small map that never lost an entry is its slot vector and one pointer; a slot is just its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Mirvalen {

template <typename V>
class InsertionOrderedMap {
public:
    struct Entry {
        std::string key;
        V value;
    };

    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        ConstIterator() = default;
        reference operator*() const { return map->slots[index]; }
        pointer operator->() const { return &map->slots[index]; }
        ConstIterator& operator++()
        {
            ++index;
            SkipFree();
            return *this;
        }
        ConstIterator operator++(int)
        {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const ConstIterator& a, const ConstIterator& b) { return a.index == b.index; }

    private:
        friend class InsertionOrderedMap;
        ConstIterator(const InsertionOrderedMap* map, std::size_t index) : map(map), index(index) { SkipFree(); }
        void SkipFree()
        {
            while (index < map->slots.size() && map->IsVacant(index)) ++index;
        }
        const InsertionOrderedMap* map = nullptr;
        std::size_t index = 0;
    };

    // Maps of up to this many entries are searched linearly, without an index.
    static constexpr std::size_t LinearLimit = 8;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(const InsertionOrderedMap& other)
        : slots(other.slots), spare(other.spare ? std::make_unique<Spare>(*other.spare) : nullptr)
    {
    }
    InsertionOrderedMap& operator=(const InsertionOrderedMap& other)
    {
        if (this != &other) *this = InsertionOrderedMap(other);
        return *this;
    }
    InsertionOrderedMap(InsertionOrderedMap&&) noexcept = default;
    InsertionOrderedMap& operator=(InsertionOrderedMap&&) noexcept = default;

    // A map of `entries` in their order, for keys already known to be distinct (not checked): a reader that has
    // collected a node's members makes its map at once, in a vector of exactly their size.
    static InsertionOrderedMap FromDistinctEntries(std::vector<Entry> entries)
    {
        InsertionOrderedMap map;
        map.slots = std::move(entries);
        if (map.slots.size() > LinearLimit) map.Rebuild(map.slots.size() * 2);
        return map;
    }

    std::size_t Size() const { return slots.size() - (spare ? spare->freeSlots.size() : 0); }
    bool Empty() const { return Size() == 0; }
    ConstIterator begin() const { return ConstIterator(this, 0); }
    ConstIterator end() const { return ConstIterator(this, slots.size()); }

    // Asks for the first entries to be loaded, for code that will walk the map shortly; changes nothing.
    void PrefetchEntries() const
    {
        if (slots.empty()) return;
        const auto* bytes = reinterpret_cast<const char*>(slots.data());
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
    }

    bool Contains(std::string_view key) const { return FindSlot(key, HashIfIndexed(key)) != NoSlot; }

    // The value stored under `key`, or nullptr.
    V* Find(std::string_view key)
    {
        const auto slot = FindSlot(key, HashIfIndexed(key));
        return slot == NoSlot ? nullptr : &slots[slot].value;
    }
    const V* Find(std::string_view key) const
    {
        const auto slot = FindSlot(key, HashIfIndexed(key));
        return slot == NoSlot ? nullptr : &slots[slot].value;
    }

    // Adds `value` under `key`; answers false when the key is already there. Key and value are moved from only
    // when they are stored.
    bool Insert(std::string&& key, V&& value)
    {
        const std::uint32_t hash = HashIfIndexed(key);
        if (FindSlot(key, hash) != NoSlot) return false;
        std::uint32_t slot;
        if (spare && !spare->freeSlots.empty()) {
            slot = spare->freeSlots.back();
            spare->freeSlots.pop_back();
            spare->vacant[slot] = false;
            slots[slot] = Entry{std::move(key), std::move(value)};
        } else {
            // Most nodes of a document hold a handful of entries: start with room for a few.
            if (slots.empty()) slots.reserve(4);
            slot = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Entry{std::move(key), std::move(value)});
        }
        if (Indexed()) {
            IndexSlot(slot, hash);
        } else if (Size() > LinearLimit) {
            Rebuild(Size() * 2);
        }
        return true;
    }

    // Removes `key`; answers whether something was removed.
    bool Erase(std::string_view key)
    {
        const std::uint32_t hash = HashIfIndexed(key);
        const auto slot = FindSlot(key, hash);
        if (slot == NoSlot) return false;
        if (Indexed()) UnindexSlot(slot, hash);
        slots[slot] = Entry{};
        Spare& vacated = Spares();
        if (vacated.vacant.size() < slots.size()) vacated.vacant.resize(slots.size());
        vacated.vacant[slot] = true;
        vacated.freeSlots.push_back(slot);
        return true;
    }

    void Clear()
    {
        slots.clear();
        spare.reset();
    }

private:
    static constexpr std::uint32_t NoSlot = 0xffffffffu;

    // A bucket keeps its entry's hash beside the slot number, so that probing past other keys reads no slot.
    struct Bucket {
        std::uint32_t slot = NoSlot;
        std::uint32_t hash = 0;
        bool Empty() const { return slot == NoSlot; }
    };

    struct Spare {
        std::vector<std::uint32_t> freeSlots;
        std::vector<bool> vacant;    // per slot, as far as any slot was ever vacated
        std::vector<Bucket> buckets; // empty while the map is searched linearly
    };

    bool Indexed() const { return spare && !spare->buckets.empty(); }
    bool IsVacant(std::size_t slot) const
    {
        return spare && !spare->freeSlots.empty() && slot < spare->vacant.size() && spare->vacant[slot];
    }
    Spare& Spares()
    {
        if (!spare) spare = std::make_unique<Spare>();
        return *spare;
    }

    static std::uint32_t Hash(std::string_view key)
    {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    }

    // Small maps are searched without hashing: the hash is needed, and made, only once the index exists.
    std::uint32_t HashIfIndexed(std::string_view key) const { return Indexed() ? Hash(key) : 0; }

    std::uint32_t FindSlot(std::string_view key, std::uint32_t hash) const
    {
        if (!Indexed()) {
            // A vacated slot holds an empty key, so only a match needs the vacancy check.
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i].key == key && !IsVacant(i)) return static_cast<std::uint32_t>(i);
            }
            return NoSlot;
        }
        const auto& buckets = spare->buckets;
        const std::size_t mask = buckets.size() - 1;
        for (std::size_t b = hash & mask;; b = (b + 1) & mask) {
            const Bucket bucket = buckets[b];
            if (bucket.Empty()) return NoSlot;
            if (bucket.hash == hash && slots[bucket.slot].key == key) return bucket.slot;
        }
    }

    void IndexSlot(std::uint32_t slot, std::uint32_t hash)
    {
        // Keep the load factor at or below one half so probes stay short and an empty bucket always exists. The
        // grown index is made from the current one, which does not hold `slot` yet.
        if ((Size() * 2) > spare->buckets.size()) Rebuild(spare->buckets.size() * 2);
        auto& buckets = spare->buckets;
        const std::size_t mask = buckets.size() - 1;
        std::size_t b = hash & mask;
        while (!buckets[b].Empty()) b = (b + 1) & mask;
        buckets[b] = Bucket{slot, hash};
    }

    // Linear probing with backward-shift deletion: no tombstones, so lookups never slow down after removals.
    void UnindexSlot(std::uint32_t slot, std::uint32_t hash)
    {
        auto& buckets = spare->buckets;
        const std::size_t mask = buckets.size() - 1;
        std::size_t hole = hash & mask;
        while (buckets[hole].slot != slot) hole = (hole + 1) & mask;
        for (std::size_t next = (hole + 1) & mask; !buckets[next].Empty(); next = (next + 1) & mask) {
            const std::size_t home = buckets[next].hash & mask;
            // The entry at `next` may move into the hole when its home bucket is not inside (hole, next].
            const bool homeInRange = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!homeInRange) {
                buckets[hole] = buckets[next];
                hole = next;
            }
        }
        buckets[hole] = Bucket{};
    }

    // Slots keep no hash, which keeps them small: a grown index takes the hashes from the index it replaces, and only
    // the first one hashes the keys.
    void Rebuild(std::size_t minimumBuckets)
    {
        std::size_t size = 16;
        while (size < minimumBuckets) size *= 2;
        auto& buckets = Spares().buckets;
        std::vector<Bucket> previous = std::exchange(buckets, std::vector<Bucket>(size));
        const std::size_t mask = size - 1;
        const auto place = [&](Bucket bucket) {
            std::size_t b = bucket.hash & mask;
            while (!buckets[b].Empty()) b = (b + 1) & mask;
            buckets[b] = bucket;
        };
        if (!previous.empty()) {
            for (const Bucket bucket : previous) {
                if (!bucket.Empty()) place(bucket);
            }
            return;
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!IsVacant(i)) place(Bucket{static_cast<std::uint32_t>(i), Hash(slots[i].key)});
        }
    }

    std::vector<Entry> slots;     // first: walking the map reads little else
    std::unique_ptr<Spare> spare; // made at the first removal or when the map outgrows linear search
};

} // namespace Mirvalen
