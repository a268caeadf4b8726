// AttributeSet: the declarations attached to a type or a field — marks, former names, service keys, failure policies.
// The set is open: any copyable struct can be attached, and each module defines the attributes it reads.
//
//   // given: using SerializeToJsonAsAttribute = Serialization::Json::SerializeToJsonAsAttribute;
//   // given: void UseKey(const std::string& key); void Remember(const std::string& name);
//   AttributeSet attributes;  attributes.Add(FormerlyKnownAsAttribute{"Mirvalen.Data.Data"});
//   if (const auto* alias = attributes.Get<SerializeToJsonAsAttribute>()) UseKey(alias->Alias);
//   for (const auto* former : attributes.GetAll<FormerlyKnownAsAttribute>()) Remember(former->PreviousName);
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Mirvalen::Reflection {

class AttributeSet {
public:
    template <typename A>
    void Add(A attribute)
    {
        entries.push_back(Entry{std::type_index(typeid(A)), std::make_shared<const A>(std::move(attribute))});
    }

    template <typename A>
    bool Has() const
    {
        return Has(std::type_index(typeid(A)));
    }
    bool Has(std::type_index attributeType) const
    {
        for (const auto& entry : entries) {
            if (entry.type == attributeType) return true;
        }
        return false;
    }

    // The first attribute of type A, or nullptr.
    template <typename A>
    const A* Get() const
    {
        for (const auto& entry : entries) {
            if (entry.type == typeid(A)) return static_cast<const A*>(entry.value.get());
        }
        return nullptr;
    }

    // Every attribute of type A, in the order they were added.
    template <typename A>
    std::vector<const A*> GetAll() const
    {
        std::vector<const A*> result;
        for (const auto& entry : entries) {
            if (entry.type == typeid(A)) result.push_back(static_cast<const A*>(entry.value.get()));
        }
        return result;
    }

    bool Empty() const { return entries.empty(); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> value;
    };
    std::vector<Entry> entries;
};

} // namespace Mirvalen::Reflection
