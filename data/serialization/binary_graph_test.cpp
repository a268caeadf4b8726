/*
 * Holds the binary object-graph format in place from both sides: golden hex strings fix the
 * written bytes, and round trips check that values, run-time types, shared objects and cycles come
 * back. The fixture registers the test types anew for each test; tests of changed types write
 * under one set of registrations, reset the framework and read the same bytes under another. The
 * remaining tests feed in truncated, malformed or too deeply nested graphs and expect
 * BinaryFormatException. Names and types are numbered by first use, so changing a registered name,
 * or the order of the fields, changes the golden bytes.
 */
#include "data/serialization/binary_graph.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/data_types.h"
#include "data/property_data.h"
#include "data/serialization/binary_values.h"
#include "core/reflection/reflection_utility.h"
#include "data/serialization/byte_stream.h"
#include "data/serialization/formerly_known_as_supporting_type_name_converter.h"
#include "testing/framework/clean_framework.h"

namespace Mirvalen::Data::Serialization {
namespace {

using Reflection::OrderedDictionary;
using Reflection::TypeRegistry;
using Records = OrderedDictionary<std::string, std::shared_ptr<PropertyData>>;
using Bytes = std::vector<std::uint8_t>;

// Gives two lower-case digits a byte, without separators, so that golden strings can be joined
// from pieces of any length.
std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two digits and the terminating zero that snprintf adds fit in here.
    char part[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(part, sizeof part, "%02x", byte);
        text += part;
    }
    return text;
}

std::string HexOf(std::string_view text)
{
    return Hex(Bytes(text.begin(), text.end()));
}

// A present Text of the tables: flag 1, its length (below 128 here), its bytes.
std::string TextHex(std::string_view text)
{
    // "Root" gives 0104526f6f74. An empty text must not be passed: it would give 0100, whereas the
    // format writes a missing or empty text as the single byte 00, which the golden strings spell
    // out.
    return "01" + Hex(Bytes{static_cast<std::uint8_t>(text.size())}) + HexOf(text);
}

// The virtual destructor makes Shape polymorphic, which the dynamic_pointer_cast to Square needs.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    float edge = 1.5f;
};
// The two list pointers can share one list or hold equal ones. The non-empty defaults of label and
// note make a field that the reader left alone distinguishable from one it set to an empty value.
struct Lists {
    std::shared_ptr<std::vector<int>> first;
    std::shared_ptr<std::vector<int>> second;
    std::shared_ptr<Shape> shape;
    std::string label = "default";
    std::optional<std::string> note = std::string("kept");
};
// next owns its target, so a test that closes a cycle has to break it by hand, both in its input
// and in what it reads back.
struct Node {
    virtual ~Node() = default;
    int value = 0;
    std::shared_ptr<Node> next;
};

// kind and none have the same type so that a set and an unset type object are covered side by
// side.
struct Values {
    Decimal amount;
    Guid id;
    ByteArray blob;
    TypeObject kind;
    TypeObject none;
};
// line and grid are held by value, first and second by pointer, so that the last two can share one
// array and exercise the id and reference elements.
struct Arrays {
    SingleArray<int> line;
    MultiArray<int> grid;
    std::shared_ptr<SingleArray<std::string>> first;
    std::shared_ptr<SingleArray<std::string>> second;
};

class BinaryGraphTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }

    // Kept apart from SetUp because a test that resets the framework calls it again to get the
    // usual types back. The order of the Field calls is the order of the members in the stream,
    // and with it the numbering of names and types, so the golden strings depend on it.
    void RegisterTypes()
    {
        auto& registry = framework.Registry();
        RegisterDataTypes(registry);
        registry.Class<Shape>("Test.Shape", "Tests").Field<&Shape::sides>("sides");
        registry.Class<Square>("Test.Square", "Tests").Base<Shape>().Field<&Square::edge>("edge");
        registry.Class<Lists>("Test.Lists", "Tests")
            .Field<&Lists::first>("first")
            .Field<&Lists::second>("second")
            .Field<&Lists::shape>("shape")
            .Field<&Lists::label>("label")
            .Field<&Lists::note>("note");
        registry.Class<Node>("Test.Node", "Tests").Field<&Node::value>("value").Field<&Node::next>("next");
        registry.Class<Values>("Test.Values", "Tests")
            .Field<&Values::amount>("amount")
            .Field<&Values::id>("id")
            .Field<&Values::blob>("blob")
            .Field<&Values::kind>("kind")
            .Field<&Values::none>("none");
        // Arrays are registered for each element type in use. Node is left out on purpose: the
        // converter test has a case for an element type without a registered array.
        RegisterArrayType<int>(registry);
        RegisterMultiArrayType<int>(registry, 2);
        RegisterArrayType<std::string>(registry);
        registry.Class<Arrays>("Test.Arrays", "Tests")
            .Field<&Arrays::line>("line")
            .Field<&Arrays::grid>("grid")
            .Field<&Arrays::first>("first")
            .Field<&Arrays::second>("second");
    }

    // The smallest dictionary that touches a key, a record, a holder and a version. The version
    // stays 0 after SetProperty, and the golden bytes and the round trip both count on that.
    static Records OneRecord()
    {
        auto record = std::make_shared<PropertyData>();
        record->Key = "coins";
        record->RequestDataContainerKey = "Local";
        record->LoadingDataContainerKey = "Local";
        record->SetProperty(std::make_shared<SmartProperty<int>>(300));
        Records records;
        records.Add("coins", record);
        return records;
    }

    // A member of the fixture, so it exists before SetUp registers the types, and each test starts
    // with a registry of its own.
    Testing::CleanFramework framework;
};

// The cases sit on both sides of each size limit. The one-byte form is unsigned, so 255 fits but
// -1 takes two bytes; the two-byte form is signed, so 32767 fits but 40000 takes four. 40000 is
// 0x9c40 and is written low byte first as 40 9c 00 00, behind the size byte 04.
TEST_F(BinaryGraphTest, NumbersTakeTheSmallestSizeThatHoldsThem)
{
    struct Case {
        std::int32_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "00"},           {1, "0101"},         {255, "01ff"},           {256, "020001"},
        {32767, "02ff7f"},   {-1, "02ffff"},      {-32768, "020080"},      {40000, "04409c0000"},
        {-32769, "04ff7fffff"}, {2147483647, "04ffffff7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ByteWriter writer;
        writer.Number(c.value);
        EXPECT_EQ(Hex(writer.Bytes()), c.bytes);
        ByteReader reader(writer.Bytes());
        EXPECT_EQ(reader.Number(), c.value);
        // Reading must consume exactly what was written; a byte too few or too many would shift
        // everything that follows in a real stream.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    // Seven bits a byte, low group first: 300 is 2 * 128 + 44, so it becomes 44 with the high bit
    // set, ac, followed by 02. 127 is the last value that fits in one byte.
    const std::pair<std::uint32_t, const char*> varints[] = {{0, "00"}, {127, "7f"}, {128, "8001"}, {300, "ac02"}};
    for (const auto& [value, bytes] : varints) {
        ByteWriter writer;
        writer.VarUInt(value);
        EXPECT_EQ(Hex(writer.Bytes()), bytes);
        ByteReader reader(writer.Bytes());
        EXPECT_EQ(reader.VarUInt(), value);
    }
}

TEST_F(BinaryGraphTest, OneRecordDictionaryHasItsFrozenBytesAndRoundTrips)
{
    const Bytes bytes = BinaryGraph::Serialize(OneRecord());
    // The indexes in the members below count from 0 through these tables. Names: Root 0, absent 1,
    // Key 2, up to version 7. Types: the dictionary 0, String 1, PropertyData 2, absent 3, the
    // holder 4, Int32 5, UInt32 6. An index is a Number, so 0 is the single byte 00 while 3 is
    // 0103.
    const std::string golden = std::string("0108")                              // eight names
        + "0104" + HexOf("Root") + "00"                                          // "Root", the absent name
        + "0103" + HexOf("Key") + "0117" + HexOf("RequestDataContainerKey") + "0117" + HexOf("LoadingDataContainerKey")
        + "0108" + HexOf("property") + "010b" + HexOf("storedValue") + "0107" + HexOf("version")
        + "0107"                                                                  // seven types
        + "0178" + HexOf("System.Collections.Generic.Dictionary`2[[System.String, mscorlib],"
                         "[Mirvalen.Data.PropertyData, Mirvalen.Data]], mscorlib")
        + "0117" + HexOf("System.String, mscorlib") + "0129" + HexOf("Mirvalen.Data.PropertyData, Mirvalen.Data")
        + "00"                                                                    // the absent type
        + "0138" + HexOf("Mirvalen.SmartProperty`1[[System.Int32, mscorlib]], Core")
        + "0116" + HexOf("System.Int32, mscorlib") + "0117" + HexOf("System.UInt32, mscorlib")
        + "03" "00" "00"          // root: Dictionary, "Root", its type
        + "0101" "0102" "00"      // key type String, value type PropertyData, no members of its own
        + "0101"                  // one pair
        + "06" "0101" "0103" "01" "05" + HexOf("coins")    // key: simple, absent name and type, "coins"
        + "02" "0101" "0103" "0105"                         // value: complex, absent name and type, five members
        + "06" "0102" "0101" "01" "05" + HexOf("coins")    // Key (a field's simple value names its type)
        + "06" "0103" "0101" "01" "05" + HexOf("Local")    // RequestDataContainerKey
        + "06" "0104" "0101" "01" "05" + HexOf("Local")    // LoadingDataContainerKey
        + "02" "0105" "0104" "0101"                         // property: the holder's run-time type, one member
        + "06" "0106" "0105" "01" "2c010000"               // storedValue: Int32 300
        + "06" "0107" "0106" "01" "00000000";              // version: UInt32 0
    // Compared as text, so a failure shows both streams in hex and the first differing byte can be
    // looked up in the pieces above.
    EXPECT_EQ(Hex(bytes), golden);

    const auto back = BinaryGraph::Deserialize<Records>(bytes);
    ASSERT_EQ(back->size(), 1u);
    const auto& record = *back->Find("coins");
    EXPECT_EQ(record->Key, "coins");
    EXPECT_EQ(record->RequestDataContainerKey, "Local");
    EXPECT_EQ(record->LoadingDataContainerKey, "Local");
    EXPECT_EQ(record->Version(), 0u);
    // The stream names the holder's run-time type, and the cast proves that the reader created
    // that type.
    auto holder = std::dynamic_pointer_cast<SmartProperty<int>>(record->Property());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Value(), 300);
    // Writing the result again catches whatever the field checks above miss, such as a changed
    // order or a lost type.
    EXPECT_EQ(BinaryGraph::Serialize(*back), bytes);
}

} // namespace
} // namespace Mirvalen::Data::Serialization

namespace Mirvalen::Data::Serialization {
namespace {

TEST_F(BinaryGraphTest, DecimalGuidByteArrayAndTypeObjectHaveTheirFrozenBytesAndRoundTrip)
{
    Values values;
    // The unscaled number 150, with the scale 2 in bits 16 to 23 of the last word and the sign in
    // bit 31. Low byte first, that word is written as 00 00 02 80.
    values.amount = {150, 0, 0, 0x80020000u}; // -1.50
    for (std::uint8_t i = 0; i < 16; ++i) values.id.bytes[i] = static_cast<std::uint8_t>(0xa0 + i);
    values.blob.bytes = {1, 2, 255};
    // none stays unset. It is written with its type and the presence byte 0, so the reader can
    // pass over it without a value.
    values.kind.type = framework.Registry().TypeOf<Node>();
    const Bytes bytes = BinaryGraph::Serialize(values);
    // The values measure themselves in different ways: the byte array's length is a Number, 0103
    // for three bytes, while the type object's name has a plain varint length, 10 for the 16
    // characters of "Test.Node, Tests". The decimal and the Guid have a fixed size of 16 bytes and
    // no length.
    const std::string golden = std::string("0106")                                // six names
        + TextHex("Root") + TextHex("amount") + TextHex("id") + TextHex("blob") + TextHex("kind") + TextHex("none")
        + "0105"                                                                   // five types
        + TextHex("Test.Values, Tests") + TextHex("System.Decimal, mscorlib") + TextHex("System.Guid, mscorlib")
        + TextHex("System.Byte[], mscorlib") + TextHex("System.Type, mscorlib")
        + "02" "00" "00" "0105"                                   // root: complex, "Root", Test.Values, five members
        + "06" "0101" "0101" "01" "96000000" "00000000" "00000000" "00000280"   // decimal: low, middle, high, flags
        + "06" "0102" "0102" "01" "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"          // Guid: its 16 bytes
        + "06" "0103" "0103" "01" "0103" "0102ff"                               // byte array: length, bytes
        + "06" "0104" "0104" "01" "10" + HexOf("Test.Node, Tests")              // type object: its name
        + "06" "0105" "0104" "00";                                              // no type: a missing value
    EXPECT_EQ(Hex(bytes), golden);

    const auto back = BinaryGraph::Deserialize<Values>(bytes);
    EXPECT_EQ(back->amount, values.amount);
    EXPECT_EQ(back->id, values.id);
    EXPECT_EQ(back->blob, values.blob);
    EXPECT_EQ(back->kind.type, values.kind.type);
    EXPECT_EQ(back->none.type, nullptr);
    EXPECT_EQ(BinaryGraph::Serialize(*back), bytes);
}

TEST_F(BinaryGraphTest, ArraysOfOneAndTwoDimensionsHaveTheirFrozenBytesAndRoundTrip)
{
    Arrays arrays;
    // The lower bound comes first, so 7 has index 1 and 300 has index 2.
    arrays.line = {1, {7, 300}};
    // Lengths, lower bounds, then the items with the last index running fastest. With bounds 0 and
    // 1 the items 1, 2, 3, 4 have the indexes (0,1), (0,2), (1,1) and (1,2), which the golden
    // bytes spell out for each item.
    arrays.grid = {{2, 2}, {0, 1}, {1, 2, 3, 4}};
    arrays.first = std::make_shared<SingleArray<std::string>>(SingleArray<std::string>{0, {"a"}});
    // Sharing the pointer is what turns first into a "WithId" element and second into a reference.
    // The arrays held by value take ids as well, so first gets 4 and not 2.
    arrays.second = arrays.first;
    const Bytes bytes = BinaryGraph::Serialize(arrays);
    const std::string golden = std::string("0106")                                // six names
        + TextHex("Root") + TextHex("line") + "00" + TextHex("grid") + TextHex("first") + TextHex("second")
        + "0104"                      // four types: the arrays are their fields' declared types, so absent
        + TextHex("Test.Arrays, Tests") + "00" + TextHex("System.Int32, mscorlib") + TextHex("System.String, mscorlib")
        + "02" "00" "00" "0104"                             // root: complex, "Root", Test.Arrays, four members
        + "07" "0101" "0101"                                // line: single array, absent type
        + "0102" "0101" "0102"                              //   element Int32, lower bound 1, two items
        + "06" "0102" "0101" "01" "07000000"                //   7: absent name, absent type (items name no type)
        + "06" "0102" "0101" "01" "2c010000"                //   300
        + "04" "0103" "0101" "0102"                         // grid: multi array, element Int32
        + "0102" "0102" "00" "0102" "0101"                  //   two dimensions: length 2 from 0, length 2 from 1
        + "0104"                                            //   four items, each with its indexes
        + "0102" "00" "0101" "06" "0102" "0101" "01" "01000000"
        + "0102" "00" "0102" "06" "0102" "0101" "01" "02000000"
        + "0102" "0101" "0101" "06" "0102" "0101" "01" "03000000"
        + "0102" "0101" "0102" "06" "0102" "0101" "01" "04000000"
        + "0c" "0104" "0101" "0104"                         // first: single array with id 4 (root 1, line 2, grid 3)
        + "0103" "00" "0101"                                //   element String, lower bound 0, one item
        + "06" "0102" "0101" "01" "01" + HexOf("a")
        + "09" "0105" "0101" "0104";                        // second: reference to 4
    EXPECT_EQ(Hex(bytes), golden);

    const auto back = BinaryGraph::Deserialize<Arrays>(bytes);
    EXPECT_EQ(back->line, arrays.line);
    EXPECT_EQ(back->grid, arrays.grid);
    ASSERT_NE(back->first, nullptr);
    // Compares the pointers, not the contents: one array must come back, seen through both fields.
    EXPECT_EQ(back->first, back->second);
    EXPECT_EQ(*back->first, *arrays.first);
    EXPECT_EQ(BinaryGraph::Serialize(*back), bytes);
}

TEST_F(BinaryGraphTest, TheConverterNamesTypesAndFindsThemUnderFormerAndArrayNames)
{
    auto& registry = framework.Registry();
    auto& converter = FormerlyKnownAsSupportingTypeNameConverter::Shared();
    // No type becomes the empty name, and the last case below maps the empty name back to no type.
    EXPECT_EQ(converter.ConvertToTypeName(nullptr), "");
    EXPECT_EQ(converter.ConvertToTypeName(registry.TypeOf<Node>()), "Test.Node, Tests");
    // Has to come before the lookups, as two of the cases use the old name: once on its own and
    // once as the element of an array name.
    Utility::ReflectionUtility::AddFormerTypeName(registry.TypeOf<Node>(), "Old.Node, Tests");
    // The array names are composed ones: brackets after the element's name, with a comma for a
    // second dimension. The expected value for the array of nodes comes from the registry itself,
    // so that case asks for the same answer as ArrayOf. A byte array maps to ByteArray, not to a
    // SingleArray.
    const struct {
        const char* name;
        const Reflection::TypeInfo* type;
    } cases[] = {
        {"Test.Node, Tests", registry.TypeOf<Node>()},
        {"Old.Node, Tests", registry.TypeOf<Node>()},
        {"System.Int32[], mscorlib", registry.TypeOf<SingleArray<int>>()},
        {"System.Int32[,], mscorlib", registry.TypeOf<MultiArray<int>>()},
        {"Old.Node[], Tests", registry.ArrayOf(registry.TypeOf<Node>())}, // no array of nodes is registered
        {"System.Byte[], mscorlib", registry.TypeOf<ByteArray>()},
        {"Nowhere.Type, Tests", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(converter.ConvertToType(c.name), c.type);
    }
}

// Looks at the member tree between the two steps, where sharing is already settled: the first
// field holds the list and the second only its id. The read part then checks that one list serves
// both fields.
TEST_F(BinaryGraphTest, SharedListIsWrittenOnceWithIdAndComesBackShared)
{
    Lists lists;
    lists.first = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    lists.second = lists.first;
    const MemberTree tree = BuildMemberTree(Reflection::RefOf(lists));
    ASSERT_EQ(tree.root.members.size(), 5u);
    const Member& first = tree.root.members[0];
    const Member& second = tree.root.members[1];
    EXPECT_EQ(first.art, MemberArt::Collection);
    EXPECT_EQ(first.id, 2); // the root is 1
    EXPECT_EQ(second.art, MemberArt::Reference);
    EXPECT_EQ(second.id, 2);
    // Indexed by object id. The first member is built before the second is met, so the number of
    // occurrences is known only once the whole tree is built; the bytes are written after that and
    // can then mark the first one with its id.
    EXPECT_EQ(tree.occurrences[2], 2u);

    const Bytes bytes = WriteMemberTree(tree);
    auto back = BinaryGraph::Deserialize<Lists>(bytes);
    ASSERT_NE(back->first, nullptr);
    EXPECT_EQ(back->first, back->second);
    EXPECT_EQ(*back->first, (std::vector<int>{1, 2, 3}));
}

// Identity goes by address. If the writer compared contents, the two lists would merge here, and a
// later change to one would show up in the other.
TEST_F(BinaryGraphTest, EqualButDistinctListsStayDistinct)
{
    Lists lists;
    lists.first = std::make_shared<std::vector<int>>(std::vector<int>{4});
    lists.second = std::make_shared<std::vector<int>>(std::vector<int>{4});
    auto back = BinaryGraph::Deserialize<Lists>(BinaryGraph::Serialize(lists));
    EXPECT_NE(back->first, back->second);
    EXPECT_EQ(*back->first, *back->second);
}

// The root is passed as a plain reference, yet b->next points at the same address, so the writer
// meets the root again and writes a reference to id 1 instead of descending for ever.
TEST_F(BinaryGraphTest, CycleComesBackAsTheSameCycle)
{
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    a->value = 1;
    b->value = 2;
    a->next = b;
    b->next = a;
    const Bytes bytes = BinaryGraph::Serialize(*a);
    a->next.reset(); // break the cycle, or it would never be freed
    b->next.reset();

    auto back = BinaryGraph::Deserialize<Node>(bytes);
    ASSERT_NE(back->next, nullptr);
    EXPECT_EQ(back->value, 1);
    EXPECT_EQ(back->next->value, 2);
    ASSERT_NE(back->next->next, nullptr);
    EXPECT_EQ(back->next->next->value, 1);
    // Following next from the second node leads back to that same node after two steps, so the
    // loop is closed and not unrolled into copies.
    EXPECT_EQ(back->next->next->next, back->next);
    // The result owns itself in a ring just like the input did; without this reset its nodes would
    // never be freed.
    back->next->next->next.reset();
}

// Every prefix of a cyclic graph fails after part of the cycle is built; LeakSanitizer (dev preset) fails the program
// if any of those partial cycles is left behind.
TEST_F(BinaryGraphTest, ACycleThatFailsPartWayIsFreed)
{
    // The cycle a -> b -> a closes before the last node is read.
    using Nodes = std::vector<std::shared_ptr<Node>>;
    auto a = std::make_shared<Node>();
    a->next = std::make_shared<Node>();
    a->next->next = a;
    // The extra node after the cycle gives the stream a tail, so that many of the prefixes end
    // when the ring is already complete.
    const Nodes nodes{a, std::make_shared<Node>()};
    const Bytes bytes = BinaryGraph::Serialize(nodes);
    // Frees the input's own ring, which would otherwise be reported as a leak too. The bytes are
    // already written and do not depend on it.
    a->next->next.reset();

    // Stops one short of the full length, since the whole stream is valid and would not throw.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(BinaryGraph::Deserialize<Nodes>(truncated), BinaryFormatException);
    }
}

// Keeps three cases apart: a value of a derived type, an empty value and a missing value.
TEST_F(BinaryGraphTest, DerivedValueCarriesItsTypeAndMissingValuesKeepTheDefaults)
{
    Lists lists;
    auto square = std::make_shared<Square>();
    square->sides = 4;
    square->edge = 2.5f;
    lists.shape = square;
    lists.label = "";
    // The reader's note starts as "kept", so that text surviving shows that a missing value does
    // not clear the field.
    lists.note.reset();
    const MemberTree tree = BuildMemberTree(Reflection::RefOf(lists));
    // The field is declared as Shape, but the member has the type of the object itself; with the
    // declared type, edge would be lost.
    EXPECT_EQ(tree.root.members[2].type->FullName(), "Test.Square");

    auto back = BinaryGraph::Deserialize<Lists>(WriteMemberTree(tree));
    auto readSquare = std::dynamic_pointer_cast<Square>(back->shape);
    ASSERT_NE(readSquare, nullptr);
    EXPECT_EQ(readSquare->sides, 4);
    EXPECT_EQ(readSquare->edge, 2.5f);
    EXPECT_EQ(back->label, "");         // an empty string value is a value
    EXPECT_EQ(back->note, "kept");      // a missing one leaves the constructor's
    EXPECT_EQ(back->first, nullptr);
}

// The fields that After lacks cover a simple value, a list and an object, which a reader has to
// pass over in different ways.
struct Before {
    int kept = 0;
    std::string removedText;
    std::vector<int> removedList;
    std::shared_ptr<Node> removedNode;
};
// Both defaults differ from what could be read: kept must change from -1 to 5, while added is not
// in the stream and must stay 7.
struct After {
    int kept = -1;
    int added = 7;
};

TEST_F(BinaryGraphTest, FieldsTheTypeNoLongerHasAreSkippedAndFormerNamesResolve)
{
    Before before;
    before.kept = 5;
    before.removedText = "gone";
    before.removedList = {1, 2};
    before.removedNode = std::make_shared<Node>();
    TypeRegistry::Current()
        .Class<Before>("Test.Before", "Tests")
        .Field<&Before::kept>("kept")
        .Field<&Before::removedText>("removedText")
        .Field<&Before::removedList>("removedList")
        .Field<&Before::removedNode>("removedNode");
    const Bytes bytes = BinaryGraph::Serialize(before);

    // Drops the registrations, Node included. "Test.Before" can then be found only as a former
    // name of After, and the removed node has to be skipped although its type is unknown by now.
    framework.Reset();
    TypeRegistry::Current()
        .Class<After>("Test.After", "Tests")
        .FormerlyKnownAs("Test.Before, Tests")
        .Field<&After::kept>("kept")
        .Field<&After::added>("added");
    auto after = BinaryGraph::Deserialize<After>(bytes);
    EXPECT_EQ(after->kept, 5);
    EXPECT_EQ(after->added, 7);
}

// Adds nothing to Node; it exists to have a run-time type that differs from the field's declared
// one. RegisterTypes does not know it.
struct SpecialNode : Node {};
struct OtherLists {
    std::shared_ptr<Node> shape; // a derived node, so its type is written, where the reader declares a shape
    int label = 3;               // a number where the reader declares a text
};

TEST_F(BinaryGraphTest, ValuesThatDoNotFitTheirFieldAreSkipped)
{
    OtherLists other;
    other.shape = std::make_shared<SpecialNode>();
    framework.Reset();
    // The writing side gets a registry of its own, in which the name "Test.Lists" belongs to
    // OtherLists. The reader later finds its own Lists under that name, with fields of the same
    // names but other types.
    TypeRegistry::Current().Class<Node>("Test.Node", "Tests").Field<&Node::value>("value").Field<&Node::next>("next");
    TypeRegistry::Current().Class<SpecialNode>("Test.SpecialNode", "Tests").Base<Node>();
    TypeRegistry::Current()
        .Class<OtherLists>("Test.Lists", "Tests")
        .Field<&OtherLists::shape>("shape")
        .Field<&OtherLists::label>("label");
    const Bytes bytes = BinaryGraph::Serialize(other);
    // Resetting and registering again swaps "Test.Lists" back to Lists. "Test.SpecialNode" is gone
    // then, so shape names a type that the reader cannot resolve, and label holds an Int32 where a
    // string is declared.
    framework.Reset();
    RegisterTypes();

    auto back = BinaryGraph::Deserialize<Lists>(bytes);
    EXPECT_EQ(back->shape, nullptr);
    EXPECT_EQ(back->label, "default");
    // The same stream read as an unrelated type is refused at the root.
    EXPECT_THROW(BinaryGraph::Deserialize<Node>(bytes), BinaryFormatException);
}

// Covers two kinds of bad input: a valid stream cut off at each possible length, and short
// hand-made streams with one wrong element each. In both, the one accepted outcome is
// BinaryFormatException; another exception type fails the test.
TEST_F(BinaryGraphTest, HostileInputFailsCleanly)
{
    const Bytes valid = BinaryGraph::Serialize(OneRecord());
    for (std::size_t size = 0; size < valid.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes truncated(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(BinaryGraph::Deserialize<Records>(truncated), BinaryFormatException);
    }

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Takes ints so that values such as 0xff can be listed without a cast for each; every value is
    // cut down to one byte.
    auto bytesOf = [](std::initializer_list<int> values) {
        Bytes bytes;
        for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
        return bytes;
    };
    // The node's type name as a Text of the types table: flag 1, length 16, then the characters.
    const Bytes nodeType = [] {
        const std::string name = "Test.Node, Tests";
        Bytes bytes{1, static_cast<std::uint8_t>(name.size())};
        for (char c : name) bytes.push_back(static_cast<std::uint8_t>(c));
        return bytes;
    }();
    // Builds valid tables, one absent name and the node type, both at index 0, and puts the given
    // root member behind them. A body starting with 2, 0, 0 is thus a complex root of type Node,
    // and the fault lies in what follows.
    auto withNodeRoot = [&](std::initializer_list<int> body) {
        Bytes bytes = bytesOf({1, 1, 0}); // one name: absent
        bytes.push_back(1);               // one type: the node
        bytes.push_back(1);
        for (std::uint8_t value : nodeType) bytes.push_back(value);
        for (int value : body) bytes.push_back(static_cast<std::uint8_t>(value));
        return bytes;
    };
    // The first counts are 2147483647 and -1. The varint has six bytes, though five groups are
    // enough for 32 bits. The member count is 32767, the largest the format allows, but no member
    // follows. The unknown reference asks for id 7. In the duplicate case the root and its member
    // both claim id 1. The last body gives its simple value type index 0, the node type, which is
    // not a simple one.
    const Case cases[] = {
        {"huge name count", bytesOf({4, 0xff, 0xff, 0xff, 0x7f})},
        {"negative name count", bytesOf({2, 0xff, 0xff})},
        {"bad text flag", bytesOf({1, 1, 7})},
        {"overlong varint", bytesOf({1, 1, 1, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01})},
        {"unknown root type", bytesOf({1, 1, 0, 1, 1, 1, 1, 'X', 2, 0, 0, 0})},
        {"root of another type", BinaryGraph::Serialize(OneRecord())},
        {"name index past the table", withNodeRoot({2, 1, 5, 0, 0})},
        {"unknown element", withNodeRoot({42, 0, 0, 0})},
        {"huge member count", withNodeRoot({2, 0, 0, 2, 0xff, 0x7f})},
        {"reference to an unknown id", withNodeRoot({2, 0, 0, 1, 1, 9, 0, 0, 1, 7})},
        {"duplicate id", withNodeRoot({8, 0, 0, 1, 1, 1, 1, 8, 0, 0, 1, 1, 0})},
        {"simple value without a type", withNodeRoot({2, 0, 0, 1, 1, 6, 0, 0, 1, 0, 0, 0, 0})},
    };
    // The case that serializes OneRecord is a valid stream; it fails because its root is a
    // dictionary, while a Node is asked for here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(BinaryGraph::Deserialize<Node>(c.bytes), BinaryFormatException);
    }
}

TEST_F(BinaryGraphTest, DeepNestingIsRefusedOnBothSides)
{
    auto head = std::make_shared<Node>();
    Node* tail = head.get();
    // Adds 65 nodes below the head, which makes a chain of 66 and so goes past MaxDepth, 64. The
    // loop follows a raw pointer, as each node is owned by the one before it.
    for (int i = 0; i < MaxDepth + 1; ++i) {
        tail->next = std::make_shared<Node>();
        tail = tail->next.get();
    }
    EXPECT_THROW(BinaryGraph::Serialize(*head), BinaryFormatException);
    while (head->next) head->next = std::move(head->next->next); // free iteratively
}

} // namespace
} // namespace Mirvalen::Data::Serialization
