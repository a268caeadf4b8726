/*
 * Rebuilds an object graph from a byte stream in a single forward pass. The name and type tables
 * come first, then the root, and from there ReadValue, Create and ReadObjectBody recurse through
 * the values in stream order. A value with no usable target is still parsed to its end, because
 * parsing it is the only way to find the next header. Objects are placed in their parent and
 * registered by id before their bodies are read, so a member deeper down can refer back to them.
 * On an exception ReadObjectGraph has the reader let go of the registered objects, then passes the
 * exception on.
 */
#include "data/serialization/binary_reader.h"

#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/reflection/reflection_utility.h"
#include "data/serialization/binary_values.h"
#include "data/serialization/byte_stream.h"
#include "data/serialization/formerly_known_as_supporting_type_name_converter.h"
#include "data/serialization/member_tree.h"

namespace Mirvalen::Data::Serialization {

using Reflection::FieldInfo;
using Reflection::Holding;
using Reflection::ObjectRef;
using Reflection::ScalarKind;
using Reflection::TypeInfo;
using Reflection::TypeKind;

namespace {

// The smallest encodings: a member header is three bytes, a pair two headers.
constexpr std::size_t MinimumMemberBytes = 3;

// An absent type and an unresolvable one are kept apart: ReadValue replaces the first with the
// declared type, while the second leaves an object with no type, so it is dropped.
struct Header {
    ElementId element;
    const std::string* name; // null: absent
    const TypeInfo* type;    // null: absent or not resolvable
    bool typeAbsent;
};

// Where a value goes: a field of an object, a list element, a dictionary key or value. Empty: read and dropped.
struct Target {
    // Supplies the declared type and the way the value is held, while storage is the address to
    // write to. Code here tests slot, not storage, to see whether there is a target.
    const FieldInfo* slot = nullptr;
    void* storage = nullptr;
};

// An empty owner means the object sits in place inside another one or was dropped. ReadReference
// cannot share either kind.
struct Created {
    ObjectRef object;
    std::shared_ptr<void> owner; // set for objects held by shared_ptr, which references may share
};

bool IsSimpleType(const TypeInfo* type)
{
    return SimpleKindOf(type) != SimpleKind::None;
}

// Returns null when `type` itself lists no such field. The callers dereference the result
// unchecked, so use it only for fields the array types are sure to have, such as "items".
const FieldInfo* OwnField(const TypeInfo* type, std::string_view name)
{
    for (const FieldInfo& field : type->Fields()) {
        if (field.Name() == name) return &field;
    }
    return nullptr;
}

// For these elements an id number follows the header directly, and ReadObjectBody must consume it
// before the body.
bool WithId(ElementId element)
{
    return element == ElementId::ComplexObjectWithId || element == ElementId::CollectionWithId ||
           element == ElementId::DictionaryWithId || element == ElementId::SingleArrayWithId ||
           element == ElementId::MultiArrayWithId;
}

// Whether a value written as `element` can live in a C++ value of `type`.
bool KindFits(ElementId element, const TypeInfo* type)
{
    switch (element) {
    case ElementId::ComplexObject:
    case ElementId::ComplexObjectWithId:
        // Arrays and the simple values registered as classes have bodies of their own, never a member list.
        return (type->Kind() == TypeKind::Class || type->Kind() == TypeKind::Struct) && ArrayRank(type) == 0 &&
               SimpleKindOf(type) == SimpleKind::None;
    case ElementId::Collection:
    case ElementId::CollectionWithId: return type->Kind() == TypeKind::List;
    case ElementId::SingleArray:
    // A one-dimensional array may land in a plain list as well as in a rank 1 array, so a field
    // can be either.
    case ElementId::SingleArrayWithId: return type->Kind() == TypeKind::List || ArrayRank(type) == 1;
    case ElementId::MultiArray:
    case ElementId::MultiArrayWithId: return ArrayRank(type) > 1;
    case ElementId::Dictionary:
    case ElementId::DictionaryWithId: return type->Kind() == TypeKind::Dictionary;
    // Null, simple values and references end up here. ReadValue handles them before asking, and
    // for the root this answer rejects them.
    default: return false;
    }
}

const TypeInfo* ResolveTypeName(const std::string& name)
{
    return FormerlyKnownAsSupportingTypeNameConverter::Shared().ConvertToType(name);
}

class GraphReader {
public:
    explicit GraphReader(std::span<const std::uint8_t> bytes) : in(bytes) {}

    // The root has no declaring field to fall back on, so its type must be written in the stream,
    // resolve, and derive from `expected`. All of that is checked before anything is created.
    ReadObject Read(const TypeInfo* expected)
    {
        ReadTables();
        const Header header = ReadHeader();
        const TypeInfo* type = header.type;
        if (header.typeAbsent || !type || !expected || !type->IsAssignableTo(expected) ||
            !KindFits(header.element, type) || !type->CanCreate()) {
            throw BinaryFormatException("Binary data does not hold a value of the expected type.");
        }
        // Built directly instead of through Create, which needs a slot to store into.
        Created root{{}, type->Create()};
        root.object = {root.owner.get(), type};
        ReadObjectBody(header, type, root, 1);
        return {root.owner, type};
    }

    // After a failed read: the objects built so far may hold each other in a cycle (only objects written with an id
    // can be referenced, so every cycle passes through one of them). Emptying each of those breaks every cycle, and
    // the graph is freed with this reader.
    void ReleasePartialGraph()
    {
        for (auto& [id, created] : ids) {
            // ReadReference never stores an object without an owner, so such an entry cannot be
            // the one that closes a cycle.
            if (!created.owner) continue;
            const TypeInfo* type = created.object.type;
            // Types with a reset operation are emptied as a whole; for others the fields held by
            // shared_ptr are set to null. The map keeps its own share of each object, so clearing
            // one entry cannot free another that the loop has yet to visit.
            if (type->Ops().reset) {
                type->Ops().reset(created.object.pointer);
                continue;
            }
            for (const FieldInfo* field : Utility::ReflectionUtility::GetAllFieldsForType(type)) {
                if (field->GetHolding() == Holding::Shared) field->SetNull(created.object);
            }
        }
    }

private:
    void ReadTables()
    {
        // The argument is the fewest bytes one entry can take. Count checks against the bytes
        // left, so the reserve below cannot be driven past the size of the input.
        const std::size_t nameCount = in.Count(1);
        names.reserve(nameCount);
        for (std::size_t i = 0; i < nameCount; ++i) names.push_back(in.Text());
        const std::size_t typeCount = in.Count(1);
        types.reserve(typeCount);
        for (std::size_t i = 0; i < typeCount; ++i) {
            std::optional<std::string> name = in.Text();
            // A name that does not resolve is no error here. It keeps its place in the table,
            // since headers address types by index, and matters only if a value uses it.
            types.push_back({name ? ResolveTypeName(*name) : nullptr, !name.has_value()});
        }
    }

    Header ReadHeader()
    {
        const std::uint8_t element = in.Byte();
        // Checked before the cast below, so that ElementId only ever holds a value from 1 to 13.
        if (element < 1 || element > 13) throw BinaryFormatException("Unknown element in binary data.");
        const std::int32_t name = in.Number();
        const std::int32_t type = in.Number();
        if (name < 0 || static_cast<std::size_t>(name) >= names.size() || type < 0 ||
            static_cast<std::size_t>(type) >= types.size()) {
            throw BinaryFormatException("Invalid name or type index in binary data.");
        }
        const auto& entry = names[static_cast<std::size_t>(name)];
        const TypeEntry& typeEntry = types[static_cast<std::size_t>(type)];
        // The name is handed out as a pointer into the table, which stays valid because names does
        // not change after ReadTables.
        return {static_cast<ElementId>(element), entry ? &*entry : nullptr, typeEntry.type, typeEntry.absent};
    }

    // `expected` is the type declared where the value is read, and counts only if the header has
    // no type. An empty target changes what is stored, never how many bytes are consumed.
    void ReadValue(const Header& header, const TypeInfo* expected, Target target, int depth)
    {
        // Each level of nesting is a level of recursion on the call stack, so the limit must be
        // tested before descending.
        if (depth > MaxDepth) throw BinaryFormatException("Binary data is nested too deeply.");
        const TypeInfo* type = header.typeAbsent ? expected : header.type;
        switch (header.element) {
        // Nothing is written for a null: a field keeps what its constructor gave it, and a list
        // element stays as resize made it.
        case ElementId::Null: return;
        case ElementId::SimpleObject: ReadSimple(type, target); return;
        case ElementId::Reference: ReadReference(target); return;
        default: break;
        }
        Created created;
        // If any test fails, `created` stays empty and the body below is read only to move past
        // it.
        if (target.slot && type && KindFits(header.element, type) && type->IsAssignableTo(target.slot->FieldType())) {
            created = Create(target, type);
        }
        ReadObjectBody(header, type, created, depth);
    }

    // Needs a target with a slot. An empty result is not an error: the caller reads the body and
    // drops it.
    Created Create(Target target, const TypeInfo* type)
    {
        if (target.slot->GetHolding() == Holding::Shared) {
            if (!type->CanCreate()) return {};
            std::shared_ptr<void> owner = type->Create();
            // Stored before the members are read, so the parent already holds the object when its
            // body refers back to it.
            target.slot->ShareInStorage(target.storage, owner, type);
            return {{owner.get(), type}, owner};
        }
        // A value held in place has exactly its declared type.
        if (type != target.slot->FieldType()) return {};
        // The containing object owns this memory, hence no owner and no way for a reference to
        // share it.
        return {target.slot->EmplaceInStorage(target.storage, type), nullptr};
    }

    // The body after the header; `created` is empty when the value is read only to be dropped.
    void ReadObjectBody(const Header& header, const TypeInfo* type, const Created& created, int depth)
    {
        // Dropped objects are registered too, without an owner. If object 7 belonged to a field
        // that no longer exists, a later reference to 7 finds this entry and leaves its field
        // alone, where a missing entry would fail the whole stream.
        if (WithId(header.element)) Register(in.Number(), created.object ? created : Created{{nullptr, type}, {}});
        const ObjectRef object = created.object;
        switch (header.element) {
        case ElementId::ComplexObject:
        case ElementId::ComplexObjectWithId: ReadMembers(object, depth); break;
        case ElementId::Collection:
        case ElementId::CollectionWithId: {
            // Stands in for the type of items whose own header has none.
            const TypeInfo* elementType = ReadTypeReference();
            // A collection's own members precede its items in the stream, so these two calls
            // cannot be swapped.
            ReadMembers(object, depth);
            ReadItems(object, elementType, depth);
            break;
        }
        case ElementId::SingleArray:
        case ElementId::SingleArrayWithId: {
            const TypeInfo* elementType = ReadTypeReference();
            const std::int32_t lowerBound = in.Number(); // lists start at 0 and drop it
            ObjectRef items = object;
            // A rank 1 array wraps a list: the bound goes into the array object, and reading
            // continues into its "items" list. For a plain list `items` remains the object itself.
            if (object && ArrayRank(object.type) == 1) {
                *OwnField(object.type, "lowerBound")->As<std::int32_t>(object) = lowerBound;
                items = OwnField(object.type, "items")->GetValue(object);
            }
            ReadItems(items, elementType, depth);
            break;
        }
        case ElementId::MultiArray:
        case ElementId::MultiArrayWithId: ReadMultiArray(object, depth); break;
        case ElementId::Dictionary:
        case ElementId::DictionaryWithId: ReadDictionary(object, depth); break;
        default: throw BinaryFormatException("Unknown element in binary data.");
        }
    }

    // Ids start at 1 and must be unique. try_emplace leaves an existing entry in place and reports
    // it, so a second object with the same id ends the read instead of redirecting earlier
    // references.
    void Register(std::int32_t id, Created created)
    {
        if (id <= 0 || !ids.try_emplace(id, std::move(created)).second) {
            throw BinaryFormatException("Invalid object id in binary data.");
        }
    }

    // Gives null for an absent type as well as for an unresolvable one; the difference a Header
    // keeps is lost here.
    const TypeInfo* ReadTypeReference()
    {
        const std::int32_t index = in.Number();
        if (index < 0 || static_cast<std::size_t>(index) >= types.size()) {
            throw BinaryFormatException("Invalid type index in binary data.");
        }
        return types[static_cast<std::size_t>(index)].type;
    }

    // Fields are matched by name, so order in the stream does not matter and a field that is not
    // mentioned keeps its default. With an empty `object` every member is parsed and dropped.
    void ReadMembers(ObjectRef object, int depth)
    {
        const std::size_t count = in.Count(MinimumMemberBytes);
        if (count > static_cast<std::size_t>(MaxMembersPerObject)) throw BinaryFormatException("Too many members.");
        for (std::size_t i = 0; i < count; ++i) {
            const Header header = ReadHeader();
            const FieldInfo* field = object && header.name ? FindField(object.type, *header.name) : nullptr;
            // A member without a matching field gets an empty target, which carries the dropping
            // down through everything nested in it.
            ReadValue(header, field ? field->FieldType() : nullptr,
                      field ? Target{field, field->Storage(object)} : Target{}, depth + 1);
        }
    }

    void ReadItems(ObjectRef list, const TypeInfo* elementType, int depth)
    {
        const std::size_t count = in.Count(MinimumMemberBytes);
        for (std::size_t i = 0; i < count; ++i) {
            const Header header = ReadHeader();
            Target target;
            if (list) {
                // Grown item by item, so that memory follows the items actually read.
                list.type->Ops().resize(list.pointer, i + 1);
                // The address is taken after the resize, since growing a list may move its
                // elements.
                target = {&list.type->ElementSlot(), list.type->Ops().elementAt(list.pointer, i)};
            }
            ReadValue(header, elementType, target, depth + 1);
        }
    }

    // Key and value types come first, then the dictionary's own members, then the pairs.
    void ReadDictionary(ObjectRef map, int depth)
    {
        const TypeInfo* keyType = ReadTypeReference();
        const TypeInfo* valueType = ReadTypeReference();
        ReadMembers(map, depth);
        // A pair takes at least six bytes, so with 60 bytes left no more than 10 pairs are
        // possible.
        const std::size_t count = in.Count(2 * MinimumMemberBytes);
        for (std::size_t i = 0; i < count; ++i) {
            // Key and value are read into temporaries and added only once both are complete,
            // because the key's final content decides where the pair belongs.
            std::shared_ptr<void> key = map ? map.type->Ops().newKey() : nullptr;
            std::shared_ptr<void> value = map ? map.type->Ops().newValue() : nullptr;
            const Header keyHeader = ReadHeader();
            ReadValue(keyHeader, keyType, map ? Target{&map.type->KeySlot(), key.get()} : Target{}, depth + 1);
            const Header valueHeader = ReadHeader();
            ReadValue(valueHeader, valueType, map ? Target{&map.type->ElementSlot(), value.get()} : Target{},
                      depth + 1);
            if (map) map.type->Ops().add(map.pointer, key.get(), value.get()); // a repeated key keeps the first
        }
    }

    // Dimensions, then each item at its indexes. Read into a MultiArray of the same rank whose every element is
    // written (the writer writes them all); otherwise read and dropped.
    void ReadMultiArray(ObjectRef array, int depth)
    {
        const TypeInfo* elementType = ReadTypeReference();
        // Each dimension is two numbers, a length and a lower bound, of at least one byte each.
        const std::size_t dimensions = in.Count(2);
        std::vector<std::int32_t> lengths(dimensions);
        std::vector<std::int32_t> lowerBounds(dimensions);
        std::int64_t total = dimensions ? 1 : 0;
        for (std::size_t d = 0; d < dimensions; ++d) {
            lengths[d] = in.Number();
            lowerBounds[d] = in.Number();
            // Negative lengths, and bounds whose last index would not fit an index, make the shape unusable.
            const bool usable = total >= 0 && lengths[d] >= 0 && total <= (std::int64_t{1} << 31) &&
                                std::int64_t{lowerBounds[d]} + lengths[d] <= std::numeric_limits<std::int32_t>::max();
            // Once -1, the total stays -1, as `usable` requires it to be non-negative. Capping it
            // at 2^31 before multiplying by a length below 2^31 keeps the product under 2^62, so
            // the 64-bit arithmetic cannot overflow.
            total = usable ? total * lengths[d] : -1;
        }
        // An item takes at least four bytes: one for its index count and three for its header.
        const std::size_t count = in.Count(1 + MinimumMemberBytes);
        ObjectRef items;
        // The rank must match and the lengths must multiply to exactly the item count; 2 by 3
        // needs 6 items. Otherwise `items` stays empty and every item is dropped.
        if (array && ArrayRank(array.type) == static_cast<int>(dimensions) && total == static_cast<std::int64_t>(count)) {
            *OwnField(array.type, "lengths")->As<std::vector<std::int32_t>>(array) = lengths;
            *OwnField(array.type, "lowerBounds")->As<std::vector<std::int32_t>>(array) = lowerBounds;
            items = OwnField(array.type, "items")->GetValue(array);
            // Sized in one step, unlike a list, because items are placed by index and not by
            // arrival. The count has already been checked against the bytes left.
            items.type->Ops().resize(items.pointer, count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t indexes = in.Count(1);
            std::int64_t flat = 0;
            bool inside = indexes == dimensions;
            for (std::size_t j = 0; j < indexes; ++j) {
                // The number is read even after an index proved out of range, to stay in step with
                // the stream. lowerBounds[j] and lengths[j] are touched only while `inside` holds,
                // which implies indexes == dimensions and so keeps j in range.
                const std::int64_t index = static_cast<std::int64_t>(in.Number()) - (inside ? lowerBounds[j] : 0);
                inside = inside && index >= 0 && index < lengths[j];
                // The last index varies fastest. With lengths 2 and 3 and lower bounds 1 and 0,
                // item (2, 1) becomes (1, 1) after subtracting the bounds, and flat goes 0, 1,
                // then 1 * 3 + 1 = 4.
                if (inside) flat = flat * lengths[j] + index;
            }
            const Header item = ReadHeader();
            Target target;
            if (items && inside) {
                target = {&items.type->ElementSlot(), items.type->Ops().elementAt(items.pointer, static_cast<std::size_t>(flat))};
            }
            ReadValue(item, elementType, target, depth + 1);
        }
    }

    void ReadReference(Target target)
    {
        // The id is consumed and must be known even if the target is empty, so a dropped reference
        // to an unknown object still fails.
        const auto found = ids.find(in.Number());
        if (found == ids.end()) throw BinaryFormatException("Reference to an unknown object in binary data.");
        const Created& referenced = found->second;
        // The owner test has to precede the type test: a dropped object may be registered with a
        // null type, but never with an owner.
        if (!target.slot || !referenced.owner || target.slot->GetHolding() != Holding::Shared ||
            !referenced.object.type->IsAssignableTo(target.slot->FieldType())) {
            return;
        }
        // Shares the existing object instead of copying it, which restores shared and cyclic
        // links.
        target.slot->ShareInStorage(target.storage, referenced.owner, referenced.object.type);
    }

    // Where a simple value of `type` is stored, or null when the target does not hold exactly that type.
    static void* SimpleStorage(const TypeInfo* type, Target target)
    {
        if (!target.slot || target.slot->FieldType() != type) return nullptr;
        // An inline slot's storage is the value itself. Other holdings first need a value created
        // inside them, and its address is returned.
        if (target.slot->GetHolding() == Holding::Inline) return target.storage;
        return target.slot->EmplaceInStorage(target.storage, type).pointer;
    }

    // T must be the C++ type that `type` describes, because the cast is unchecked. A null storage
    // discards the value, whose bytes have been read by then.
    template <typename T>
    void Store(const TypeInfo* type, Target target, T value)
    {
        if (void* storage = SimpleStorage(type, target)) *static_cast<T*>(storage) = std::move(value);
    }

    void ReadSimple(const TypeInfo* type, Target target)
    {
        const std::uint8_t presence = in.Byte();
        if (presence == 0) return; // a missing value: the field keeps its default
        if (presence != 1) throw BinaryFormatException("Invalid simple value in binary data.");
        // The type alone tells how many bytes follow, so a value of unknown type cannot be skipped
        // and ends the read. A missing value has no bytes after its presence byte, which is why it
        // returns earlier.
        if (!type || !IsSimpleType(type)) throw BinaryFormatException("Unknown simple type in binary data.");
        switch (SimpleKindOf(type)) {
        case SimpleKind::Decimal: {
            Decimal value;
            // Four 32-bit parts in this fixed order, 16 bytes in all.
            for (std::uint32_t* part : {&value.low, &value.middle, &value.high, &value.flags}) {
                *part = in.Little<std::uint32_t>();
            }
            Store(type, target, value);
            return;
        }
        case SimpleKind::Guid: {
            Guid value;
            for (std::uint8_t& byte : value.bytes) byte = in.Byte();
            Store(type, target, value);
            return;
        }
        case SimpleKind::ByteArray: {
            ByteArray value;
            // Count limits the size to the bytes left before the buffer is allocated.
            value.bytes.resize(in.Count(1));
            for (std::uint8_t& byte : value.bytes) byte = in.Byte();
            Store(type, target, std::move(value));
            return;
        }
        case SimpleKind::TypeObject:
            // A type this program does not know reads as a missing value: the field keeps its default.
            if (const TypeInfo* named = ResolveTypeName(in.String())) Store(type, target, TypeObject{named});
            return;
        default: break;
        }
        // Enums are read as 32 bits, and setEnum writes the number into the enum's own storage.
        // They must be handled before the scalar switch.
        if (type->IsEnum()) {
            const std::int32_t number = in.Little<std::int32_t>();
            if (void* storage = SimpleStorage(type, target)) type->Ops().setEnum(storage, number);
            return;
        }
        // The width read depends on `type` and not on the target, so a value that does not fit its
        // field still moves the stream forward by the right amount.
        switch (type->Scalar()) {
        case ScalarKind::Boolean: Store<bool>(type, target, in.Byte() != 0); break;
        case ScalarKind::Char: Store(type, target, in.Little<char16_t>()); break;
        case ScalarKind::SByte: Store(type, target, in.Little<std::int8_t>()); break;
        case ScalarKind::Byte: Store(type, target, in.Little<std::uint8_t>()); break;
        case ScalarKind::Int16: Store(type, target, in.Little<std::int16_t>()); break;
        case ScalarKind::UInt16: Store(type, target, in.Little<std::uint16_t>()); break;
        case ScalarKind::Int32: Store(type, target, in.Little<std::int32_t>()); break;
        case ScalarKind::UInt32: Store(type, target, in.Little<std::uint32_t>()); break;
        case ScalarKind::Int64: Store(type, target, in.Little<std::int64_t>()); break;
        case ScalarKind::UInt64: Store(type, target, in.Little<std::uint64_t>()); break;
        case ScalarKind::Single: Store(type, target, in.Little<float>()); break;
        case ScalarKind::Double: Store(type, target, in.Little<double>()); break;
        case ScalarKind::String: Store(type, target, in.String()); break;
        case ScalarKind::DateTime: Store(type, target, Reflection::DateTime{in.Little<std::int64_t>()}); break;
        case ScalarKind::TimeSpan: Store(type, target, Reflection::TimeSpan{in.Little<std::int64_t>()}); break;
        case ScalarKind::None: throw BinaryFormatException("Unknown simple type in binary data.");
        }
    }

    // The field list of a type is built on first use and then reused, as a list of objects asks
    // for the same type again and again. Fields that are not serialized are left out, so a stream
    // naming one cannot set it.
    const FieldInfo* FindField(const TypeInfo* type, const std::string& name)
    {
        auto [found, isNew] = fields.try_emplace(type);
        if (isNew) {
            for (const FieldInfo* field : Utility::ReflectionUtility::GetAllFieldsForType(type)) {
                if (IsSerializedField(*field)) found->second.push_back(field);
            }
        }
        for (const FieldInfo* field : found->second) {
            if (field->Name() == name) return field;
        }
        return nullptr;
    }

    struct TypeEntry {
        const TypeInfo* type;
        bool absent;
    };

    ByteReader in;
    std::vector<std::optional<std::string>> names;
    std::vector<TypeEntry> types;
    // Holds a share of each owned object until the reader is destroyed, so references can still be
    // resolved after a parent has let go.
    std::unordered_map<std::int32_t, Created> ids;
    std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fields;
};

} // namespace

ReadObject ReadObjectGraph(std::span<const std::uint8_t> bytes, const TypeInfo* expected)
{
    // Declared outside the try block so that the handler can still reach the objects built before
    // the failure.
    GraphReader reader(bytes);
    try {
        return reader.Read(expected);
    } catch (...) {
        reader.ReleasePartialGraph();
        throw;
    }
}

} // namespace Mirvalen::Data::Serialization
