// OrderedDictionary<K, V>: a hash dictionary that enumerates its entries in the order they were added, an entry added
// after a removal taking the place most recently vacated. Serialized dictionaries use it, because their written order
// is visible to servers and stored documents.
//
//   OrderedDictionary<std::string, int> prices;
//   prices.Add("coins", 5);  prices["gems"] = 2;
//   for (const auto& [key, value] : prices) Write(key, value);   // "coins", then "gems"
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <functional>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Mirvalen::Reflection {

template <typename K, typename V>
class OrderedDictionary {
    using Slots = std::vector<std::optional<std::pair<K, V>>>;

public:
    using value_type = std::pair<K, V>;

    template <typename SlotIterator, typename Entry>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<K, V>;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry*;
        using reference = Entry&;

        Iterator() = default;
        Iterator(SlotIterator at, SlotIterator end) : at(at), end(end) { Skip(); }
        reference operator*() const { return **at; }
        pointer operator->() const { return &**at; }
        Iterator& operator++()
        {
            ++at;
            Skip();
            return *this;
        }
        Iterator operator++(int)
        {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at == b.at; }

    private:
        void Skip()
        {
            while (at != end && !at->has_value()) ++at;
        }
        SlotIterator at{};
        SlotIterator end{};
    };
    using iterator = Iterator<typename Slots::iterator, std::pair<K, V>>;
    using const_iterator = Iterator<typename Slots::const_iterator, const std::pair<K, V>>;

    OrderedDictionary() = default;
    OrderedDictionary(std::initializer_list<std::pair<K, V>> entries)
    {
        for (auto& entry : entries) Add(entry.first, entry.second);
    }

    std::size_t size() const { return index.size(); }
    bool empty() const { return index.empty(); }
    iterator begin() { return iterator(slots.begin(), slots.end()); }
    iterator end() { return iterator(slots.end(), slots.end()); }
    const_iterator begin() const { return const_iterator(slots.begin(), slots.end()); }
    const_iterator end() const { return const_iterator(slots.end(), slots.end()); }

    bool Contains(const K& key) const { return index.count(key) != 0; }
    V* Find(const K& key)
    {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &slots[found->second]->second;
    }
    const V* Find(const K& key) const
    {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &slots[found->second]->second;
    }

    // Adds the entry; answers false (and adds nothing) when the key is already present.
    bool Add(K key, V value)
    {
        if (Contains(key)) return false;
        std::size_t slot = slots.size();
        if (!vacated.empty()) {
            slot = vacated.back();
            vacated.pop_back();
            slots[slot].emplace(key, std::move(value));
        } else {
            slots.emplace_back(std::in_place, key, std::move(value));
        }
        index.emplace(std::move(key), slot);
        return true;
    }

    // The value under `key`, added with its default value when missing.
    V& operator[](const K& key)
    {
        if (V* found = Find(key)) return *found;
        Add(key, V{});
        return *Find(key);
    }

    bool Remove(const K& key)
    {
        auto found = index.find(key);
        if (found == index.end()) return false;
        slots[found->second].reset();
        vacated.push_back(found->second);
        index.erase(found);
        return true;
    }

    void Clear()
    {
        slots.clear();
        vacated.clear();
        index.clear();
    }

    friend bool operator==(const OrderedDictionary& a, const OrderedDictionary& b)
        requires std::equality_comparable<K> && std::equality_comparable<V>
    {
        if (a.size() != b.size()) return false;
        auto other = b.begin();
        for (const auto& entry : a) {
            if (!(entry == *other)) return false;
            ++other;
        }
        return true;
    }

private:
    Slots slots;
    std::vector<std::size_t> vacated;
    std::unordered_map<K, std::size_t> index;
};

} // namespace Mirvalen::Reflection
