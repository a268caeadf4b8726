// Builds the type-erased operations of TypeInfo and FieldInfo from C++ types; used by the registry's builders.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/reflection/field_info.h"
#include "core/reflection/ordered_dictionary.h"
#include "core/reflection/type_info.h"

namespace Mirvalen::Reflection {

// Raised when a type that cannot be created (abstract, an interface, or without a default constructor) is asked
// for an instance.
class TypeCreationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Internal {

// The traits match the exact type: a const-qualified vector falls back to the false primary
// template.
template <typename T> struct IsVector : std::false_type {};
template <typename E, typename A> struct IsVector<std::vector<E, A>> : std::true_type {};
template <typename T> struct IsDictionary : std::false_type {};
template <typename K, typename V> struct IsDictionary<OrderedDictionary<K, V>> : std::true_type {};
template <typename T> struct IsOptional : std::false_type {};
template <typename X> struct IsOptional<std::optional<X>> : std::true_type {};
template <typename T> struct IsShared : std::false_type {};
template <typename X> struct IsShared<std::shared_ptr<X>> : std::true_type {};

// The type a member's storage declares: X for std::optional<X> and std::shared_ptr<X>, the member type otherwise.
template <typename M> struct Declared { using type = M; };
// One layer is removed, so std::optional<std::shared_ptr<X>> declares std::shared_ptr<X>.
template <typename X> struct Declared<std::optional<X>> { using type = X; };
template <typename X> struct Declared<std::shared_ptr<X>> { using type = X; };

// A null answer makes the shared slot's get fall back to the declared type.
const TypeInfo* FindDynamicType(const TypeInfo* declared, const std::type_info& dynamicType);

// Fills in the operations that T supports. The others are discarded at compile time and stay as
// ValueOps initializes them, so a type without a default constructor still compiles here.
template <typename T>
ValueOps MakeValueOps()
{
    ValueOps ops;
    ops.cppType = typeid(T);
    ops.size = sizeof(T);
    ops.alignment = alignof(T);
    ops.isPolymorphic = std::is_polymorphic_v<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        // The pointer is erased to void, but its control block still destroys a T.
        ops.create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    }
    if constexpr (std::is_default_constructible_v<T> && std::is_move_assignable_v<T> && !std::is_abstract_v<T>) {
        // Assigns a fresh value in place, so the object's address stays valid for those who hold
        // it.
        ops.reset = [](void* value) { *static_cast<T*>(value) = T{}; };
    }
    // OrderedDictionary constrains its operator== on K and V, so a dictionary of incomparable
    // values gets no equals instead of a compile error.
    if constexpr (std::equality_comparable<T>) {
        ops.equals = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
    }
    if constexpr (std::is_enum_v<T>) {
        ops.getEnum = [](const void* value) {
            return static_cast<std::int64_t>(*static_cast<const T*>(value));
        };
        // The number is not range-checked: an enum with underlying type std::uint8_t set to 300
        // stores 44.
        ops.setEnum = [](void* value, std::int64_t number) { *static_cast<T*>(value) = static_cast<T>(number); };
    }
    if constexpr (IsVector<T>::value) {
        static_assert(!std::is_same_v<typename T::value_type, bool>, "std::vector<bool> has no element storage");
        ops.count = [](const void* list) { return static_cast<const T*>(list)->size(); };
        // The address points into the vector's own storage, so a resize that reallocates
        // invalidates it. The index must be below count.
        ops.elementAt = [](void* list, std::size_t i) -> void* { return &(*static_cast<T*>(list))[i]; };
        ops.resize = [](void* list, std::size_t n) { static_cast<T*>(list)->resize(n); };
    }
    if constexpr (IsDictionary<T>::value) {
        using K = typename T::value_type::first_type;
        using V = typename T::value_type::second_type;
        ops.count = [](const void* map) { return static_cast<const T*>(map)->size(); };
        // The visitor must leave the key unchanged, since the dictionary's index holds its own
        // copy for lookups. It must not add entries either, because growing the slots invalidates
        // this loop's iterators.
        ops.forEach = [](void* map, const std::function<void(void*, void*)>& visit) {
            for (auto& entry : *static_cast<T*>(map)) visit(const_cast<K*>(&entry.first), &entry.second);
        };
        // Both arguments are moved into Add's parameters before the duplicate check, so key and
        // value are moved-from even when the answer is false.
        ops.add = [](void* map, void* key, void* value) {
            return static_cast<T*>(map)->Add(std::move(*static_cast<K*>(key)), std::move(*static_cast<V*>(value)));
        };
        ops.newKey = [] { return std::shared_ptr<void>(std::make_shared<K>()); };
        ops.newValue = [] { return std::shared_ptr<void>(std::make_shared<V>()); };
        ops.clear = [](void* map) { static_cast<T*>(map)->Clear(); };
    }
    return ops;
}

// Gives the three storage forms (shared pointer, optional, inline value) one interface. M is the
// storage type and X the declared one; get and emplace answer with an object's address paired with
// the type that describes it.
template <typename M>
SlotOps MakeSlotOps()
{
    using X = typename Declared<M>::type;
    SlotOps slot;
    slot.storageType = typeid(M);
    slot.storageSize = sizeof(M);
    slot.storageAlignment = alignof(M);
    if constexpr (IsShared<M>::value) {
        slot.holding = Holding::Shared;
        slot.isNull = [](const void* s) { return !*static_cast<const M*>(s); };
        slot.setNull = [](void* s) { static_cast<M*>(s)->reset(); };
        slot.get = [](void* s, const TypeInfo* declared) -> ObjectRef {
            auto& held = *static_cast<M*>(s);
            if (!held) return {};
            if constexpr (std::is_polymorphic_v<X>) {
                // A base subobject may lie at an offset within the full object. Once the dynamic
                // type is known, the cast to void therefore yields the start of the most derived
                // object, which is the address that type describes.
                if (const TypeInfo* dynamic = FindDynamicType(declared, typeid(*held))) {
                    return {const_cast<void*>(dynamic_cast<const void*>(held.get())), dynamic};
                }
            }
            return {const_cast<std::remove_const_t<X>*>(held.get()), declared};
        };
        slot.emplace = [](void* s, const TypeInfo* declared, const TypeInfo* type) -> ObjectRef {
            std::shared_ptr<void> created = type->Create();
            void* asDeclared = type->UpcastTo(created.get(), declared);
            // Thrown before the assignment, so a failed emplace leaves the slot's old object in
            // place.
            if (!asDeclared) throw TypeCreationException("'" + type->FullName() + "' is not a " + declared->FullName());
            *static_cast<M*>(s) = std::shared_ptr<X>(created, static_cast<X*>(asDeclared));
            // Answers with the full object, not the upcast address. The slot shares ownership with
            // the local pointer, so the object survives the return.
            return {created.get(), type};
        };
        // The slot becomes a co-owner of the caller's object, pointing at its declared base part.
        // The given type has to derive from the declared one.
        slot.share = [](void* s, const TypeInfo* declared, const std::shared_ptr<void>& object, const TypeInfo* type) {
            *static_cast<M*>(s) = std::shared_ptr<X>(object, static_cast<X*>(type->UpcastTo(object.get(), declared)));
        };
    } else if constexpr (IsOptional<M>::value) {
        slot.holding = Holding::Optional;
        slot.isNull = [](const void* s) { return !static_cast<const M*>(s)->has_value(); };
        slot.setNull = [](void* s) { static_cast<M*>(s)->reset(); };
        slot.get = [](void* s, const TypeInfo* declared) -> ObjectRef {
            auto& held = *static_cast<M*>(s);
            return held ? ObjectRef{&*held, declared} : ObjectRef{};
        };
        // An optional stores X itself, so the requested type is ignored. A value already held is
        // destroyed first, which ends references into it.
        slot.emplace = [](void* s, const TypeInfo* declared, const TypeInfo*) -> ObjectRef {
            return {&static_cast<M*>(s)->emplace(), declared};
        };
    } else {
        slot.holding = Holding::Inline;
        slot.isNull = [](const void*) { return false; };
        // An inline value has no null state: it goes back to its default, and isNull still answers
        // false afterwards.
        slot.setNull = [](void* s) {
            if constexpr (std::is_move_assignable_v<M> && std::is_default_constructible_v<M>) *static_cast<M*>(s) = M{};
        };
        slot.get = [](void* s, const TypeInfo* declared) -> ObjectRef { return {s, declared}; };
        slot.emplace = [](void* s, const TypeInfo* declared, const TypeInfo*) -> ObjectRef {
            // A member that cannot be assigned or default-constructed keeps its current value, and
            // the reference to it is returned all the same.
            if constexpr (std::is_move_assignable_v<M> && std::is_default_constructible_v<M>) *static_cast<M*>(s) = M{};
            return {s, declared};
        };
    }
    return slot;
}

} // namespace Internal
} // namespace Mirvalen::Reflection
