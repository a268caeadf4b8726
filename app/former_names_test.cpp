// Every former type name the framework declares, resolved in the application's own registration: stored data and
// configuration written by earlier builds name types so, and a name that the shipped program forgot resolves to
// nothing there even when a test's private registration knows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/framework_launch.h"
#include "core/reflection/reflection_utility.h"
#include "core/reflection/type_registry.h"
#include "core/json/serializer/json_objects.h"
#include "core/smart_property.h"
#include "data/property_data.h"
#include "data/serialization/binary_graph.h"
#include "testing/framework/clean_framework.h"

namespace {

using Mirvalen::Utility::ReflectionUtility;
using Records = Mirvalen::Reflection::OrderedDictionary<std::string, std::shared_ptr<Mirvalen::Data::PropertyData>>;
using Bytes = std::vector<std::uint8_t>;

class FormerNamesTest : public Testing::FrameworkTest {
protected:
    Rovanta::FrameworkLaunch launch{Engine()};
};

// A name as the binary form writes it (a present string: marker, one-byte length, text).
Bytes Written(const std::string& name)
{
    // Sized first: GCC 12 at -O2 warns falsely about growing a two-byte vector by an insert.
    Bytes bytes(2 + name.size());
    bytes[0] = 0x01;
    bytes[1] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 2);
    return bytes;
}

void Rename(Bytes& bytes, const std::string& from, const std::string& to)
{
    const Bytes old = Written(from);
    const auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
    ASSERT_NE(at, bytes.end()) << from;
    const Bytes now = Written(to);
    bytes.insert(bytes.erase(at, at + static_cast<std::ptrdiff_t>(old.size())), now.begin(), now.end());
}

TEST_F(FormerNamesTest, EveryDeclaredFormerNameResolvesToItsCurrentType)
{
    const std::string holderOfInt = "Mirvalen.SmartProperty`1[[System.Int32, mscorlib]]";
    const struct {
        const char* former;
        std::string current;
    } cases[] = {
        {"Mirvalen.Data.Data", "Mirvalen.Data.DataService"},
        {"Mirvalen.Data.PropertyData, Data", "Mirvalen.Data.PropertyData"},
        {"Mirvalen.Data.PropertyData, GameScripts", "Mirvalen.Data.PropertyData"},
        {"Mirvalen.Data.IExternalUpdateController", "Mirvalen.IExternalUpdateController"},
        {"Mirvalen.Data.IExternalUpdateNotifier", "Mirvalen.IExternalUpdateNotifier"},
        {"Mirvalen.Data.ISmartProperty", "Mirvalen.ISmartProperty"},
        {"Mirvalen.Data.PropertyTree", "Mirvalen.PropertyTree"},
        {"Mirvalen.Data.Container", "Mirvalen.PropertyTree"},
        {"Mirvalen.SmartProperty, GameScripts", "Mirvalen.SmartProperty`1"},
        {"Mirvalen.SmartProperty, Core", "Mirvalen.SmartProperty`1"},
        {"Mirvalen.SmartProperty`1[[System.Int32, mscorlib]], GameScripts", holderOfInt},
        {"Mirvalen.States.DefaultStateModule", "Mirvalen.States.StateService"},
        // The host service's former name is also the name of its obsolete alias interface, which a loaded type
        // of that name wins; declarations naming it still find the service through the alias rule of the start-up.
        {"Mirvalen.Vantle.ScriptletHost", "Mirvalen.Vantle.ScriptletHost"},
    };
    for (const auto& c : cases) {
        const auto* type = ReflectionUtility::GetTypeIncludingFormerNames(c.former);
        EXPECT_EQ(type ? type->FullName() : "(nothing)", c.current) << c.former;
    }
}

TEST_F(FormerNamesTest, StoredContainerNamingTheRecordAndHolderByFormerNamesLoads)
{
    auto record = std::make_shared<Mirvalen::Data::PropertyData>();
    record->Key = "coins";
    record->SetProperty(std::make_shared<Mirvalen::SmartProperty<int>>(300));
    Records records;
    records.Add("coins", record);
    Bytes bytes = Mirvalen::Data::Serialization::BinaryGraph::Serialize(records);
    Rename(bytes, "Mirvalen.SmartProperty`1[[System.Int32, mscorlib]], Core",
           "Mirvalen.SmartProperty`1[[System.Int32, mscorlib]], GameScripts");
    Rename(bytes, "Mirvalen.Data.PropertyData, Mirvalen.Data", "Mirvalen.Data.PropertyData, GameScripts");

    const auto back = Mirvalen::Data::Serialization::BinaryGraph::Deserialize<Records>(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->size(), 1u);
    auto holder = std::dynamic_pointer_cast<Mirvalen::SmartProperty<int>>((*back->Find("coins"))->Property());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Value(), 300);
}

// The JSON form, as string-serialized containers and configuration type markers carry it.
TEST_F(FormerNamesTest, JsonRecordNamingItsHolderByAFormerModuleLoads)
{
    const auto record = Mirvalen::Serialization::Json::DeserializeFromString<Mirvalen::Data::PropertyData>(
        R"({"property":{"core_InstanceType":"Mirvalen.SmartProperty`1[[System.Int32, mscorlib]], GameScripts",)"
        R"("storedValue":42},"version":0})");
    ASSERT_NE(record, nullptr);
    auto holder = std::dynamic_pointer_cast<Mirvalen::SmartProperty<int>>(record->Property());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Value(), 42);
}

} // namespace
