#include "data/serialization/binary_graph.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/data_types.h"
#include "data/property_data.h"
#include "data/serialization/byte_stream.h"

namespace Mirvalen::Data::Serialization {
namespace {

using Reflection::OrderedDictionary;
using Reflection::TypeRegistry;
using Records = OrderedDictionary<std::string, std::shared_ptr<PropertyData>>;
using Bytes = std::vector<std::uint8_t>;

std::string Hex(const Bytes& bytes)
{
    std::string text;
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

struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    float edge = 1.5f;
};
struct Lists {
    std::shared_ptr<std::vector<int>> first;
    std::shared_ptr<std::vector<int>> second;
    std::shared_ptr<Shape> shape;
    std::string label = "default";
    std::optional<std::string> note = std::string("kept");
};
struct Node {
    int value = 0;
    std::shared_ptr<Node> next;
};

class BinaryGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypeRegistry::ResetCurrent();
        auto& registry = TypeRegistry::Current();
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
    }
    void TearDown() override { TypeRegistry::ResetCurrent(); }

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
};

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
        EXPECT_EQ(reader.Remaining(), 0u);
    }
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
    EXPECT_EQ(Hex(bytes), golden);

    const auto back = BinaryGraph::Deserialize<Records>(bytes);
    ASSERT_EQ(back->size(), 1u);
    const auto& record = *back->Find("coins");
    EXPECT_EQ(record->Key, "coins");
    EXPECT_EQ(record->RequestDataContainerKey, "Local");
    EXPECT_EQ(record->LoadingDataContainerKey, "Local");
    EXPECT_EQ(record->Version(), 0u);
    auto holder = std::dynamic_pointer_cast<SmartProperty<int>>(record->Property());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Value(), 300);
    EXPECT_EQ(BinaryGraph::Serialize(*back), bytes);
}

} // namespace
} // namespace Mirvalen::Data::Serialization
