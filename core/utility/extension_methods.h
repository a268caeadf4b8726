// ExtensionMethods: generic sequence and list operations — the topological sort that orders the services at
// start-up, random picks and shuffles, distinct-by and friends.
//
//   // given: struct Service { std::vector<Service*> Requirements() const; }; std::vector<Service*> services;
//   // given: std::vector<int> prizes, deck; std::mt19937 generator;
//   auto order = ExtensionMethods::TopologicalSort(services, [](auto* s) { return s->Requirements(); }, true);
//   auto winner = ExtensionMethods::PickRandom(prizes);
//   ExtensionMethods::Shuffle(deck, generator);
//
// Without a randomizer, PickRandom and Shuffle use DefaultRandom(), one generator per thread seeded from the
// system's entropy. Functions over containers are as thread-safe as the containers they are given.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/exception_types.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "core/string_format.h"

namespace Mirvalen {

class ExtensionMethods {
public:
    static std::mt19937& DefaultRandom();

    // Every item after all of its dependencies (found through `dependencies`, which returns a range of items),
    // items without an order between them in source order; dependencies missing from `source` are included. With
    // `throwOnCycle`, an item that depends on itself, directly or through others, raises CyclicDependencyException
    // "Cyclic dependency found on item '...'"; without it, the cycle is cut where it closes.
    template <typename T, typename Source, typename Dependencies>
    static std::vector<T> TopologicalSort(const Source& source, Dependencies&& dependencies, bool throwOnCycle)
    {
        std::vector<T> sorted;
        std::unordered_set<T> visited;
        std::unordered_set<T> done;
        for (const auto& item : source) Visit<T>(item, dependencies, throwOnCycle, sorted, visited, done);
        return sorted;
    }
    template <typename Source, typename Dependencies>
    static auto TopologicalSort(const Source& source, Dependencies&& dependencies, bool throwOnCycle)
    {
        using T = std::remove_cvref_t<decltype(*std::begin(source))>;
        return TopologicalSort<T>(source, std::forward<Dependencies>(dependencies), throwOnCycle);
    }

    template <typename T>
    static std::vector<T> Yield(T item)
    {
        return {std::move(item)};
    }

    // The last element, or T{} for an empty (or null) list.
    template <typename T>
    static T Last(const std::vector<T>& list)
    {
        return list.empty() ? T{} : list.back();
    }
    template <typename T>
    static T Last(const std::vector<T>* list)
    {
        return list == nullptr ? T{} : Last(*list);
    }

    // Throws std::out_of_range for an index past the end.
    template <typename List>
    static void Swap(List& list, std::size_t indexA, std::size_t indexB)
    {
        using std::swap;
        swap(list.at(indexA), list.at(indexB));
    }

    // An element at a uniformly drawn index, or T{} for an empty list.
    template <typename T, typename Random>
    static T PickRandom(const std::vector<T>& list, Random& randomizer)
    {
        if (list.empty()) return T{};
        std::uniform_int_distribution<std::size_t> index(0, list.size() - 1);
        return list[index(randomizer)];
    }
    template <typename T>
    static T PickRandom(const std::vector<T>& list)
    {
        return PickRandom(list, DefaultRandom());
    }

    // For n from the length down to 2: draws k in [0, n) and exchanges the elements at k and n - 1.
    template <typename List, typename Random>
    static void Shuffle(List& list, Random& randomizer)
    {
        using std::swap;
        for (std::size_t n = list.size(); n >= 2; --n) {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            swap(list[pick(randomizer)], list[n - 1]);
        }
    }
    template <typename List>
    static void Shuffle(List& list)
    {
        Shuffle(list, DefaultRandom());
    }

    // The elements in order, each kept only when its key was not seen before.
    template <typename Source, typename KeySelector>
    static auto DistinctBy(const Source& source, KeySelector&& keySelector)
    {
        using T = std::remove_cvref_t<decltype(*std::begin(source))>;
        using Key = std::remove_cvref_t<std::invoke_result_t<KeySelector&, const T&>>;
        std::vector<T> distinct;
        std::unordered_set<Key> seen;
        for (const auto& item : source)
            if (seen.insert(std::invoke(keySelector, item)).second) distinct.push_back(item);
        return distinct;
    }

    // For each child of the component's object in order: the child's T, else the first Ts found the same way among
    // the child's own children. The nearest Ts of each branch, not every T below.
    template <typename T>
    static std::vector<T*> GetFirstComponents(const Platform::Component& component)
    {
        std::vector<T*> found;
        CollectFirstComponents(component.GetGameObject().GetTransform(), found);
        return found;
    }

private:
    template <typename T>
    static void CollectFirstComponents(const Platform::Transform& parent, std::vector<T*>& found)
    {
        for (int i = 0; i < parent.ChildCount(); ++i) {
            Platform::Transform* child = parent.GetChild(i);
            if (T* own = child->GetGameObject().template GetComponent<T>()) found.push_back(own);
            else CollectFirstComponents(*child, found);
        }
    }

    template <typename T, typename Dependencies>
    static void Visit(const T& item, Dependencies& dependencies, bool throwOnCycle, std::vector<T>& sorted,
                      std::unordered_set<T>& visited, std::unordered_set<T>& done)
    {
        if (!visited.insert(item).second) {
            if (throwOnCycle && !done.contains(item))
                throw CyclicDependencyException(Utility::Format("Cyclic dependency found on item '{0}'", Describe(item)));
            return;
        }
        for (const auto& dependency : dependencies(item))
            Visit<T>(dependency, dependencies, throwOnCycle, sorted, visited, done);
        sorted.push_back(item);
        done.insert(item);
    }

    template <typename T>
    static Utility::FormatArg Describe(const T& item)
    {
        if constexpr (std::constructible_from<Utility::FormatArg, const T&>)
            return Utility::FormatArg(item);
        else if constexpr (requires { item->ToString(); })
            return item == nullptr ? Utility::FormatArg() : Utility::FormatArg(item->ToString());
        else
            return Utility::FormatArg("(item)");
    }
};

} // namespace Mirvalen
