// StablePriorityQueue<T>: waiting items with float priorities — the smallest priority leaves first, equal priorities
// leave in the order they were enqueued (also after a priority change, which keeps an item's place among equals).
//
//   Mirvalen::CrossPromo::StablePriorityQueue<std::string> queue;
//   queue.Enqueue("b", 2.0f);  queue.Enqueue("a", 2.0f);  queue.UpdatePriority("a", 1.0f);
//   std::string first = queue.Dequeue();                  // "a"
//
// Items are unique: enqueueing one that is waiting already, or asking for one that is not, is a logic_error.
// Not thread-safe: its owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Mirvalen::CrossPromo {

template <typename T, typename Hash = std::hash<T>>
class StablePriorityQueue {
public:
    void Enqueue(T item, float priority)
    {
        if (places.contains(item)) throw std::logic_error("The item is in the queue already.");
        const Key key{priority, next++};
        places.emplace(item, key);
        order.emplace(key, std::move(item));
    }
    // The most urgent item, removed; the queue must not be empty.
    T Dequeue()
    {
        if (order.empty()) throw std::logic_error("The queue is empty.");
        auto first = order.begin();
        T item = std::move(first->second);
        order.erase(first);
        places.erase(item);
        return item;
    }
    std::size_t Count() const { return order.size(); }
    bool Contains(const T& item) const { return places.contains(item); }
    float GetPriority(const T& item) const { return Place(item).priority; }
    void UpdatePriority(const T& item, float priority)
    {
        Key& key = Place(item);
        auto node = order.extract(key);
        key.priority = priority;
        node.key() = key;
        order.insert(std::move(node));
    }
    void Clear()
    {
        order.clear();
        places.clear();
    }
    // The waiting items, most urgent first.
    std::vector<T> Items() const
    {
        std::vector<T> items;
        items.reserve(order.size());
        for (const auto& [key, item] : order) items.push_back(item);
        return items;
    }

private:
    struct Key {
        float priority;
        std::uint64_t sequence;
        friend bool operator<(const Key& a, const Key& b)
        {
            return a.priority < b.priority || (a.priority == b.priority && a.sequence < b.sequence);
        }
    };

    Key& Place(const T& item)
    {
        auto found = places.find(item);
        if (found == places.end()) throw std::logic_error("The item is not in the queue.");
        return found->second;
    }
    const Key& Place(const T& item) const { return const_cast<StablePriorityQueue*>(this)->Place(item); }

    std::map<Key, T> order;
    std::unordered_map<T, Key, Hash> places;
    std::uint64_t next = 0;
};

} // namespace Mirvalen::CrossPromo
