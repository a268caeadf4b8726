// ManagedQueue<T>: a first-in first-out queue that can also drop elements from the middle — the waiting list of a
// Worker. Elements compare with operator== (identity for shared_ptr tasks).
//
//   // given: struct Task { bool IsFor(const Platform::GameObject& window) const; };
//   // given: std::shared_ptr<Task> show, hide; Platform::GameObject& window;
//   Mirvalen::ManagedQueue<std::shared_ptr<Task>> queue;
//   queue.Enqueue(show);  queue.Enqueue(hide);
//   queue.RemoveAllMatching([](const auto& task) { return task->IsFor(window); });
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <optional>

namespace Mirvalen {

template <typename T>
class ManagedQueue {
public:
    using List = std::list<T>;

    void Enqueue(T item) { items.push_back(std::move(item)); }
    // The first element, taken out; nothing when the queue is empty.
    std::optional<T> Dequeue()
    {
        if (items.empty()) return std::nullopt;
        T first = std::move(items.front());
        items.pop_front();
        return first;
    }
    // The first element, left in place; nothing when the queue is empty.
    std::optional<T> Peek() const
    {
        if (items.empty()) return std::nullopt;
        return items.front();
    }
    // Removes the first element equal to `item`; answers whether there was one.
    bool Remove(const T& item)
    {
        const auto found = std::find(items.begin(), items.end(), item);
        if (found == items.end()) return false;
        items.erase(found);
        return true;
    }
    // Removes every element `predicate` accepts; answers how many.
    template <typename Predicate>
    std::size_t RemoveAllMatching(Predicate&& predicate)
    {
        return std::erase_if(items, predicate);
    }
    bool Contains(const T& item) const { return std::find(items.begin(), items.end(), item) != items.end(); }
    void Clear() { items.clear(); }
    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }

    // In queue order. The worker edits the list in place when it drops tasks that cancel out.
    const List& GetList() const { return items; }
    List& GetList() { return items; }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    List items;
};

} // namespace Mirvalen
