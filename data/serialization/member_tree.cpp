/*
 * Turns a live object graph into bytes in two passes. BuildMemberTree walks the objects through
 * reflection and copies their simple values into a tree of Members, giving each other object an id
 * on first sight and a Reference on later ones. WriteMemberTree then works from that tree without
 * touching the objects, so it can run later on another thread; names and types still point into
 * the registry, which has to outlive the tree. The writer fills the body while collecting the
 * tables of names and types, and puts the tables in front at the end.
 */
#include "data/serialization/member_tree.h"

#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/reflection/attributes.h"
#include "core/reflection/reflection_utility.h"
#include "core/string_format.h"
#include "data/serialization/byte_stream.h"
#include "data/serialization/formerly_known_as_supporting_type_name_converter.h"

namespace Mirvalen::Data::Serialization {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::ScalarKind;
using Reflection::TypeInfo;
using Reflection::TypeKind;

// NonSerialized wins: a public field that has it is left out, and a non-public field is taken only
// with the SerializeField attribute.
bool IsSerializedField(const FieldInfo& field)
{
    if (field.Attributes().Has<Reflection::NonSerializedAttribute>()) return false;
    return field.IsPublic() || field.Attributes().Has<Reflection::SerializeFieldAttribute>();
}

namespace {

bool IsSimple(const TypeInfo* type)
{
    return SimpleKindOf(type) != SimpleKind::None;
}

const FieldInfo* OwnField(const TypeInfo* type, std::string_view name)
{
    for (const FieldInfo& field : type->Fields()) {
        if (field.Name() == name) return &field;
    }
    return nullptr;
}

// Copies the value out, so that the tree does not depend on the object later; T must be the very
// C++ type stored at the pointer.
template <typename T>
T Read(const void* pointer)
{
    return *static_cast<const T*>(pointer);
}

// Goes from the binary value types to enums and then to the scalar kinds. The value must not be
// missing; Build returns for a missing one before it calls this.
SimpleValue ReadSimple(ObjectRef value)
{
    const TypeInfo* type = value.type;
    switch (SimpleKindOf(type)) {
    case SimpleKind::Decimal: return Read<Decimal>(value.pointer);
    case SimpleKind::Guid: return Read<Guid>(value.pointer);
    case SimpleKind::ByteArray: return Read<ByteArray>(value.pointer);
    case SimpleKind::TypeObject: {
        const TypeInfo* held = Read<TypeObject>(value.pointer).type;
        // Written in full, not shortened by the converter, as a type object's value always was.
        return held ? TypeName{held->ModuleQualifiedName()} : TypeName{};
    }
    default: break;
    }
    // An enum is kept as a 32-bit number whatever its declared size, and is later written like an
    // Int32: the value 7 gives 07 00 00 00.
    if (type->IsEnum()) return static_cast<std::int32_t>(type->Ops().getEnum(value.pointer));
    switch (type->Scalar()) {
    case ScalarKind::Boolean: return Read<bool>(value.pointer);
    case ScalarKind::Char: return Read<char16_t>(value.pointer);
    case ScalarKind::SByte: return Read<std::int8_t>(value.pointer);
    case ScalarKind::Byte: return Read<std::uint8_t>(value.pointer);
    case ScalarKind::Int16: return Read<std::int16_t>(value.pointer);
    case ScalarKind::UInt16: return Read<std::uint16_t>(value.pointer);
    case ScalarKind::Int32: return Read<std::int32_t>(value.pointer);
    case ScalarKind::UInt32: return Read<std::uint32_t>(value.pointer);
    case ScalarKind::Int64: return Read<std::int64_t>(value.pointer);
    case ScalarKind::UInt64: return Read<std::uint64_t>(value.pointer);
    case ScalarKind::Single: return Read<float>(value.pointer);
    case ScalarKind::Double: return Read<double>(value.pointer);
    case ScalarKind::String: return Read<std::string>(value.pointer);
    case ScalarKind::DateTime: return Read<Reflection::DateTime>(value.pointer);
    case ScalarKind::TimeSpan: return Read<Reflection::TimeSpan>(value.pointer);
    case ScalarKind::None: break;
    }
    throw BinaryFormatException(Utility::Format("Unknown simple type: {0}", type->FullName()));
}

// Walks the objects depth first and fills the tree. One builder serves one graph, as its ids are
// indexes into this tree's occurrences.
class TreeBuilder {
public:
    MemberTree tree;

    // Builds one value and, through the Fill methods, what lies below it. expected is the declared
    // type of the slot the value sits in; name is null for items, keys and values. The Member
    // keeps the name pointer, so the string has to outlive the tree.
    Member Build(ObjectRef value, const TypeInfo* expected, const std::string* name, int depth)
    {
        // Every level of nesting recurses, so the limit also bounds the stack: a long chain of
        // objects linked by a field ends here.
        if (depth > MaxDepth) throw Unfillable(name);
        Member member;
        member.name = name;
        if (!value) return member; // Null, with the absent type
        const TypeInfo* type = value.type;
        // The type is left out when it is the one the slot declares. The root has no expected type
        // and so carries its own.
        const bool simple = IsSimple(type);
        // Fields always name the type of a simple value, so that a reader can skip a field it no longer has.
        member.type = (type == expected && !(simple && name)) ? nullptr : type;
        if (simple) {
            member.art = MemberArt::Simple;
            member.value = ReadSimple(value);
            return member;
        }
        // The entry is made before the fields are walked, so an object that leads back to itself
        // is found here and becomes a Reference instead of recursing without end. Simple values
        // have returned above and are stored in full each time.
        const auto [seen, isNew] = ids.try_emplace(Key{value.pointer, type}, 0);
        if (!isNew) {
            member.art = MemberArt::Reference;
            member.type = nullptr;
            member.id = seen->second;
            // A count above 1 makes the writer put the id with the first occurrence.
            ++tree.occurrences[static_cast<std::size_t>(member.id)];
            return member;
        }
        // The id is the index of the slot pushed just below, so the size is taken first. The
        // member gets its own copy because insertions during the recursion can rehash ids and
        // invalidate seen.
        seen->second = static_cast<int>(tree.occurrences.size());
        member.id = seen->second;
        tree.occurrences.push_back(1);
        // Array types are registered as classes, so they must be caught before the switch, which
        // would make them Complex.
        if (const int rank = ArrayRank(type)) {
            FillArray(member, value, rank, depth);
            return member;
        }
        // Lists and dictionaries get their serialized fields here too; FillItems and FillPairs
        // then add the contents and set the art.
        FillMembers(member, value, depth);
        switch (type->Kind()) {
        case TypeKind::Class:
        case TypeKind::Struct: member.art = MemberArt::Complex; break;
        case TypeKind::List: FillItems(member, value, depth); break;
        case TypeKind::Dictionary: FillPairs(member, value, depth); break;
        default: throw Unfillable(name);
        }
        return member;
    }

private:
    // The type belongs to the key because a struct and its first field can share an address: by
    // pointer alone, the field would pass for a Reference to the struct that holds it.
    struct Key {
        const void* pointer;
        const TypeInfo* type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.pointer) * 31 + std::hash<const void*>()(key.type);
        }
    };

    // Only makes the exception; the caller has to throw it. Items, keys and values have no name,
    // which leaves that part of the message empty.
    static BinaryFormatException Unfillable(const std::string* name)
    {
        return BinaryFormatException(Utility::Format("Member cannot be filled. Member: {0}", name ? *name : ""));
    }

    void FillMembers(Member& member, ObjectRef value, int depth)
    {
        // This reference stays valid while Build recurses and adds further types, since an
        // unordered_map does not move its elements on a rehash.
        const std::vector<const FieldInfo*>& fields = SerializedFields(value.type);
        member.members.reserve(fields.size());
        for (const FieldInfo* field : fields) {
            member.members.push_back(Build(field->GetValue(value), field->FieldType(), &field->Name(), depth + 1));
        }
        if (member.members.size() > static_cast<std::size_t>(MaxMembersPerObject)) throw Unfillable(member.name);
    }

    // An array's body: its element type, bounds and items; it has no member list of its own.
    void FillArray(Member& member, ObjectRef array, int rank, int depth)
    {
        // The field names looked up in this method must match those given by RegisterArrayType and
        // RegisterMultiArrayType.
        const FieldInfo* items = OwnField(array.type, "items");
        const ObjectRef list = items ? items->GetValue(array) : ObjectRef{};
        if (!list) throw Unfillable(member.name);
        FillItems(member, list, depth);
        // FillItems has marked the member as a Collection, so the array's art must be set after
        // it.
        member.art = rank == 1 ? MemberArt::SingleDimensionalArray : MemberArt::MultiDimensionalArray;
        if (rank == 1) {
            member.lengths = {static_cast<std::int32_t>(member.items.size())};
            member.lowerBounds = {*OwnField(array.type, "lowerBound")->As<std::int32_t>(array)};
            return;
        }
        member.lengths = *OwnField(array.type, "lengths")->As<std::vector<std::int32_t>>(array);
        member.lowerBounds = *OwnField(array.type, "lowerBounds")->As<std::vector<std::int32_t>>(array);
        // Both vectors are ordinary data fields and can disagree with the registered rank, so they
        // are checked here and against the items below.
        if (member.lengths.size() != static_cast<std::size_t>(rank) || member.lowerBounds.size() != member.lengths.size()) {
            throw Unfillable(member.name);
        }
        // Multiplies the lengths: {2, 3} gives 1, 2, 6 and asks for six items. An unusable
        // dimension sets -1, which stays to the end and equals no item count.
        std::int64_t count = 1;
        for (std::size_t d = 0; d < member.lengths.size(); ++d) {
            const std::int32_t length = member.lengths[d];
            // Every index written, lower bound plus position, must fit its 32 bits.
            const bool usable = count >= 0 && length >= 0 && count <= (std::int64_t{1} << 31) &&
                                std::int64_t{member.lowerBounds[d]} + length <= std::numeric_limits<std::int32_t>::max();
            // count is at most 2^31 and length below 2^31, so the product fits 64 bits.
            count = usable ? count * length : -1;
        }
        if (count != static_cast<std::int64_t>(member.items.size())) throw Unfillable(member.name);
    }

    void FillItems(Member& member, ObjectRef list, int depth)
    {
        member.art = MemberArt::Collection;
        const TypeInfo* type = list.type;
        // Items of exactly this type carry no type of their own, so it has to be stored with the
        // collection.
        member.elementType = type->ElementType();
        const std::size_t count = type->Ops().count(list.pointer);
        member.items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            void* storage = type->Ops().elementAt(list.pointer, i);
            member.items.push_back(
                Build(type->ElementSlot().GetFromStorage(storage), member.elementType, nullptr, depth + 1));
        }
    }

    // Puts each key directly before its value: three entries give six items. The writer relies on
    // this pairing when it halves the size.
    void FillPairs(Member& member, ObjectRef map, int depth)
    {
        member.art = MemberArt::Dictionary;
        const TypeInfo* type = map.type;
        member.keyType = type->KeyType();
        member.elementType = type->ElementType();
        member.items.reserve(2 * type->Ops().count(map.pointer));
        type->Ops().forEach(map.pointer, [&](void* key, void* value) {
            member.items.push_back(Build(type->KeySlot().GetFromStorage(key), member.keyType, nullptr, depth + 1));
            member.items.push_back(
                Build(type->ElementSlot().GetFromStorage(value), member.elementType, nullptr, depth + 1));
        });
    }

    // The reflection walk and the attribute checks run once per type and graph; a type without
    // serialized fields is remembered as an empty list.
    const std::vector<const FieldInfo*>& SerializedFields(const TypeInfo* type)
    {
        auto [found, isNew] = fieldsByType.try_emplace(type);
        if (isNew) {
            for (const FieldInfo* field : Utility::ReflectionUtility::GetAllFieldsForType(type)) {
                if (IsSerializedField(*field)) found->second.push_back(field);
            }
        }
        return found->second;
    }

    std::unordered_map<Key, int, KeyHash> ids;
    std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fieldsByType;
};

// Writes members into the body while collecting the names and types tables in order of first use.
class TreeWriter {
public:
    explicit TreeWriter(const MemberTree& tree) : tree(tree) {}

    std::vector<std::uint8_t> Write()
    {
        // The body is written first because the tables are complete only after the last member,
        // though they stand before it in the result.
        WriteMember(tree.root);
        ByteWriter stream;
        stream.Number(static_cast<std::int32_t>(names.size()));
        for (const std::string* name : names) stream.Text(name);
        stream.Number(static_cast<std::int32_t>(typeNames.size()));
        for (const auto& typeName : typeNames) stream.Text(typeName.empty() ? nullptr : &typeName);
        std::vector<std::uint8_t> bytes = std::move(stream.Bytes());
        bytes.insert(bytes.end(), body.Bytes().begin(), body.Bytes().end());
        return bytes;
    }

private:
    // Indexes follow first use and go by the text, so fields of the same name in two classes share
    // one entry.
    std::int32_t NameIndex(const std::string* name)
    {
        // Empty names read back as missing, so they share the absent name's entry.
        if (!name || name->empty()) {
            if (!absentNameIndex) {
                absentNameIndex = static_cast<std::int32_t>(names.size());
                names.push_back(nullptr);
            }
            return *absentNameIndex;
        }
        const auto [found, isNew] = nameIndexes.try_emplace(*name, 0);
        if (isNew) {
            found->second = static_cast<std::int32_t>(names.size());
            names.push_back(name);
        }
        return found->second;
    }

    // Null is a key like any other: its single entry has an empty name and is written as missing,
    // so a member without a type still has an index.
    std::int32_t TypeIndex(const TypeInfo* type)
    {
        const auto [found, isNew] = typeIndexes.try_emplace(type, 0);
        if (isNew) {
            found->second = static_cast<std::int32_t>(typeNames.size());
            typeNames.push_back(FormerlyKnownAsSupportingTypeNameConverter::Shared().ConvertToTypeName(type));
        }
        return found->second;
    }

    bool Shared(const Member& member) const { return tree.occurrences[static_cast<std::size_t>(member.id)] > 1; }

    // Each member is laid out as element byte, name index, type index, the id if shared, then the
    // content by art. This order is part of the format.
    void WriteMember(const Member& member)
    {
        // A Reference writes its id as content below, and id 0 counts as none, so neither gets an
        // extra id here.
        const bool shared = member.art != MemberArt::Reference && member.id != 0 && Shared(member);
        body.Byte(static_cast<std::uint8_t>(Element(member.art, shared)));
        body.Number(NameIndex(member.name));
        body.Number(TypeIndex(member.type));
        if (shared) body.Number(member.id);
        switch (member.art) {
        case MemberArt::Null: break;
        case MemberArt::Simple: WriteSimple(member.value); break;
        case MemberArt::Reference: body.Number(member.id); break;
        case MemberArt::Complex: WriteList(member.members); break;
        case MemberArt::Collection:
            body.Number(TypeIndex(member.elementType));
            WriteList(member.members);
            WriteList(member.items);
            break;
        case MemberArt::SingleDimensionalArray:
            body.Number(TypeIndex(member.elementType));
            body.Number(member.lowerBounds.front());
            WriteList(member.items);
            break;
        case MemberArt::MultiDimensionalArray: WriteMultiArray(member); break;
        case MemberArt::Dictionary:
            body.Number(TypeIndex(member.keyType));
            body.Number(TypeIndex(member.elementType));
            WriteList(member.members);
            // Six items are three pairs; WriteList would write the doubled count.
            body.Number(static_cast<std::int32_t>(member.items.size() / 2));
            for (const Member& item : member.items) WriteMember(item);
            break;
        default: throw BinaryFormatException(Utility::Format("Unknown Member: {0}", member.name ? *member.name : ""));
        }
    }

    // Each item with its indexes, row-major from the lower bounds.
    void WriteMultiArray(const Member& member)
    {
        body.Number(TypeIndex(member.elementType));
        body.Number(static_cast<std::int32_t>(member.lengths.size()));
        for (std::size_t d = 0; d < member.lengths.size(); ++d) {
            body.Number(member.lengths[d]);
            body.Number(member.lowerBounds[d]);
        }
        body.Number(static_cast<std::int32_t>(member.items.size()));
        // Counts from 0 in each dimension, the lower bound being added on writing. Lengths {2, 3}
        // with lower bounds {1, 0} give (1,0), (1,1), (1,2), (2,0), (2,1), (2,2).
        std::vector<std::int32_t> index(member.lengths.size(), 0);
        for (const Member& item : member.items) {
            body.Number(static_cast<std::int32_t>(index.size()));
            for (std::size_t d = 0; d < index.size(); ++d) body.Number(member.lowerBounds[d] + index[d]);
            WriteMember(item);
            // The last index goes up first; on reaching its length it falls to 0 and carries into
            // the one before. Decrementing inside the condition lets the unsigned d end after 0.
            for (std::size_t d = index.size(); d-- > 0;) {
                if (++index[d] < member.lengths[d]) break;
                index[d] = 0;
            }
        }
    }

    void WriteList(const std::vector<Member>& members)
    {
        body.Number(static_cast<std::int32_t>(members.size()));
        for (const Member& member : members) WriteMember(member);
    }

    // A WithId element announces that an id follows the type index. Simple values have no such
    // form, as they are never shared.
    static ElementId Element(MemberArt art, bool shared)
    {
        switch (art) {
        case MemberArt::Simple: return ElementId::SimpleObject;
        case MemberArt::Complex: return shared ? ElementId::ComplexObjectWithId : ElementId::ComplexObject;
        case MemberArt::Collection: return shared ? ElementId::CollectionWithId : ElementId::Collection;
        case MemberArt::Dictionary: return shared ? ElementId::DictionaryWithId : ElementId::Dictionary;
        case MemberArt::SingleDimensionalArray: return shared ? ElementId::SingleArrayWithId : ElementId::SingleArray;
        case MemberArt::MultiDimensionalArray: return shared ? ElementId::MultiArrayWithId : ElementId::MultiArray;
        case MemberArt::Reference: return ElementId::Reference;
        default: return ElementId::Null;
        }
    }

    void WriteSimple(const SimpleValue& value)
    {
        if (const auto* type = std::get_if<TypeName>(&value); type && !type->name) {
            body.Byte(0); // a missing value
            return;
        }
        // A missing object is a Null member and does not come here, so an empty variant means the
        // value was never filled in.
        if (std::holds_alternative<std::monostate>(value)) throw BinaryFormatException("Written data can not be null.");
        body.Byte(1);
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                } else if constexpr (std::is_same_v<V, Decimal>) {
                    // Sixteen bytes, the low part first.
                    for (std::uint32_t part : {v.low, v.middle, v.high, v.flags}) body.Little(part);
                } else if constexpr (std::is_same_v<V, Guid>) {
                    body.Raw(v.bytes.data(), v.bytes.size());
                } else if constexpr (std::is_same_v<V, ByteArray>) {
                    body.Number(static_cast<std::int32_t>(v.bytes.size()));
                    body.Raw(v.bytes.data(), v.bytes.size());
                } else if constexpr (std::is_same_v<V, TypeName>) {
                    body.String(*v.name);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    body.String(v);
                } else if constexpr (std::is_same_v<V, bool>) {
                    body.Byte(v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, Reflection::DateTime> ||
                                     std::is_same_v<V, Reflection::TimeSpan>) {
                    body.Little(v.ticks);
                } else {
                    // Numbers take the width of their own type: an Int16 two bytes, a Double
                    // eight.
                    body.Little(v);
                }
            },
            value);
    }

    const MemberTree& tree;
    ByteWriter body;
    // Points at the names the members refer to; null stands for the absent name.
    std::vector<const std::string*> names;
    std::unordered_map<std::string_view, std::int32_t> nameIndexes; // views of registry-owned names
    std::optional<std::int32_t> absentNameIndex;
    std::vector<std::string> typeNames;
    std::unordered_map<const TypeInfo*, std::int32_t> typeIndexes;
};

} // namespace

MemberTree BuildMemberTree(ObjectRef root)
{
    if (!root) throw BinaryFormatException("Written data can not be null.");
    // Static because the tree keeps a pointer to this string and is used after the function has
    // returned.
    static const std::string rootName = RootName;
    TreeBuilder builder;
    builder.tree.root = builder.Build(root, nullptr, &rootName, 0);
    return std::move(builder.tree);
}

// The tree must stay alive and unchanged during the call; the result owns its bytes.
std::vector<std::uint8_t> WriteMemberTree(const MemberTree& tree)
{
    return TreeWriter(tree).Write();
}

} // namespace Mirvalen::Data::Serialization
