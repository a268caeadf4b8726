/*
 * Checks how the property registry resolves containers, merges loaded records, tracks moves,
 * matches types and raises events. The fixture sets up a configuration with an added "Cloud"
 * container beside the default "Local" one and captures the log, since many outcomes show up only
 * as a message. Tests either request properties directly or hand in a record built by Loaded to
 * imitate one read from storage. They then compare the record's container keys, the list of moved
 * records and the holder's value.
 */
#include "data/properties.h"

#include <gtest/gtest.h>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/reflection/type_registry.h"
#include "data/data_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;
using Reflection::TypeRegistry;

// GoogleTest builds a new fixture for each test, so records and captured messages do not carry
// over. State outside the fixture does, which is why SetUp and TearDown reset it.
class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDataTypes(framework.Registry());
        // The container list is cached outside the fixture. It is cleared before and after each
        // test so that a list built from another test's configuration is not used.
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        auto node = std::make_shared<DataConfigNode>();
        // The default local container serves as a template: only the key and the added definition
        // differ.
        DataContainerConfiguration cloud = DataConfigNode::DefaultLocalContainer();
        cloud.key = "Cloud";
        // The two converters are what makes the expected version of this property 2.
        cloud.propertiesDefinitions.push_back({"configuredInCloud", {"Convert.V1", "Convert.V2"}});
        node->dataContainers.push_back(cloud);
        properties.Initialize(node);
    }
    void TearDown() override
    {
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
    }

    // Both container keys are set by hand because they decide the path taken later: an empty
    // `request` lets the next GetProperty choose the container, a filled one fixes it.
    static std::shared_ptr<PropertyData> Loaded(std::string key, std::string request, std::string loading,
                                                std::shared_ptr<ISmartProperty> holder)
    {
        auto record = std::make_shared<PropertyData>();
        record->Key = std::move(key);
        record->RequestDataContainerKey = std::move(request);
        record->LoadingDataContainerKey = std::move(loading);
        record->SetProperty(std::move(holder));
        return record;
    }

    // Members are destroyed in reverse order, so the properties go first, while the log capture
    // and the framework still exist.
    Testing::CleanFramework framework;
    Testing::LogCapture log;
    Properties properties;
};

// One row of the container resolution table. An absent `requested` selects the overload without a
// container; `container` is the key expected in the record, empty when none could be assigned.
struct ResolutionCase {
    const char* name;
    const char* key;
    std::optional<std::string> requested;
    std::string container;
    std::uint32_t version;
    LogType logged;
    const char* fragment;
};

TEST_F(PropertiesTest, NewPropertyGoesToTheConfiguredThenTheRequestedContainer)
{
    // The third row asks for "Local" but ends in "Cloud", because the definition there wins. The
    // last row matches no container, so its record gets an empty key, yet the holder still works
    // with the value 7.
    const ResolutionCase cases[] = {
        {"default container", "plain", std::nullopt, "Local", 0, LogType::Info, "Create Property data 'plain'"},
        {"requested container", "requested", "Cloud", "Cloud", 0, LogType::Info, "Create Property data"},
        {"configured wins", "configuredInCloud", "Local", "Cloud", 2, LogType::Warning,
         "Trying to get property 'configuredInCloud' from container 'Local', but it is configured in Data Config with "
         "container 'Cloud'. Container 'Cloud' will be used for this property."},
        {"unknown container", "lost", "Nowhere", "", 0, LogType::Error,
         "Attempting to GetProperty 'lost' from data container 'Nowhere', but 'Nowhere' is not valid data container. "
         "Property will not be saved."},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the previous row, so a match below must come from this request.
        log.Clear();
        auto holder = c.requested ? properties.GetProperty<int>(c.key, 7, ContainerKey{*c.requested})
                                  : properties.GetProperty<int>(c.key, 7);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->Value(), 7);
        auto record = properties.GetPropertyData(c.key);
        EXPECT_EQ(record->CurrentDataContainerKey(), c.container);
        // A new record has the same loading and current container, and that is why no row adds
        // anything to the moved list.
        EXPECT_EQ(record->LoadingDataContainerKey, c.container);
        EXPECT_EQ(record->Version(), c.version);
        EXPECT_TRUE(log.Contains(c.logged, c.fragment));
        EXPECT_TRUE(properties.MovedProperties().empty());
    }
}

// Both keys start without a container, one through an unknown name and one as a temporary
// property. The request for "Cloud" fills the empty request key, and with the loading key also
// empty there is nothing to move from.
TEST_F(PropertiesTest, PropertyWithoutContainerAttachesToALaterValidRequestWithoutAMove)
{
    properties.GetProperty<int>("lost", ContainerKey{"Nowhere"});
    properties.GetTemporaryProperty<int>("temporary", 3);
    EXPECT_EQ(properties.GetPropertyData("temporary")->CurrentDataContainerKey(), "");

    for (const char* key : {"lost", "temporary"}) {
        SCOPED_TRACE(key);
        log.Clear();
        EXPECT_NE(properties.GetProperty<int>(key, ContainerKey{"Cloud"}), nullptr);
        EXPECT_EQ(properties.GetPropertyData(key)->CurrentDataContainerKey(), "Cloud");
        EXPECT_EQ(log.Count(LogType::Error), 0u);
    }
    EXPECT_TRUE(properties.MovedProperties().empty());
    // The key already has a record, so the stored 3 comes back and not the default 0. Having
    // joined "Cloud" does not stop a temporary request from finding it.
    EXPECT_EQ(properties.GetTemporaryProperty<int>("temporary")->Value(), 3);
}

// The first request changes "coins" from "Local" to "Cloud" and queues it. The second finds the
// request key already equal to "Cloud", so it neither logs nor queues.
TEST_F(PropertiesTest, LoadedRecordRequestedFromAnotherContainerMovesOnce)
{
    properties.SetPropertyData(Loaded("coins", "", "Local", std::make_shared<SmartProperty<int>>(5)));
    properties.GetProperty<int>("coins", ContainerKey{"Cloud"});
    // The first request logs the container change; clearing here leaves only what the second one
    // writes.
    log.Clear();
    properties.GetProperty<int>("coins", ContainerKey{"Cloud"});

    ASSERT_EQ(properties.MovedProperties().size(), 1u);
    EXPECT_EQ(properties.MovedProperties()[0], properties.GetPropertyData("coins"));
    EXPECT_EQ(properties.GetPropertyData("coins")->CurrentDataContainerKey(), "Cloud");
    EXPECT_TRUE(properties.WasPropertyMovedToOrFromContainer("Local"));
    EXPECT_TRUE(properties.WasPropertyMovedToOrFromContainer("Cloud"));
    EXPECT_FALSE(properties.WasPropertyMovedToOrFromContainer("Internal"));
    EXPECT_TRUE(log.Messages().empty());
}

// Differs from the previous test only in the filled request key, which turns the move into an
// error while the holder is still returned.
TEST_F(PropertiesTest, RecordRestoredWithARequestKeyStaysWhenAskedFromTwoContainers)
{
    properties.SetPropertyData(Loaded("coins", "Local", "Local", std::make_shared<SmartProperty<int>>(5)));
    auto holder = properties.GetProperty<int>("coins", ContainerKey{"Cloud"});

    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Value(), 5);
    EXPECT_EQ(properties.GetPropertyData("coins")->CurrentDataContainerKey(), "Local");
    EXPECT_TRUE(properties.MovedProperties().empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "You are trying to access property 'coins' from two different data "
                                             "containers: 'Local' and 'Cloud'. This is not supported."));
}

// The first move queues "a" and "b". By the second, all three records are in "Cloud", but only "c"
// is new to the list, giving 3 entries and not 5.
TEST_F(PropertiesTest, MovingAContainerListsEachRecordOnce)
{
    properties.GetProperty<int>("a", ContainerKey{"Local"});
    properties.GetProperty<int>("b", ContainerKey{"Local"});
    properties.GetProperty<int>("c", ContainerKey{"Cloud"});
    properties.MoveProperties("Local", "Cloud");
    properties.MoveProperties("Cloud", "Local");

    EXPECT_EQ(properties.MovedProperties().size(), 3u);
    EXPECT_EQ(properties.GetProperties("Local").size(), 3u);
    EXPECT_TRUE(properties.GetProperties("Cloud").empty());
}

// A mismatch gives null without replacing the record, so the string property still reads "ann"
// afterwards.
TEST_F(PropertiesTest, TypedRequestOfAnotherTypeLogsAndGivesNothing)
{
    properties.GetProperty<std::string>("name", std::string("ann"));
    EXPECT_EQ(properties.GetProperty<int>("name"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Property with Key 'name' was already created with different type "
                                             "'Mirvalen.SmartProperty`1[[System.String, mscorlib]]'."));
    EXPECT_EQ(properties.GetProperty<std::string>("name")->Value(), "ann");
    EXPECT_EQ(properties.GetPropertyType("name")->FullName(), "Mirvalen.SmartProperty`1[[System.String, mscorlib]]");
    EXPECT_EQ(properties.GetPropertyValueType("name")->FullName(), "System.String");
    EXPECT_EQ(properties.GetPropertyType("missing"), nullptr);
}

TEST_F(PropertiesTest, UntypedRequestCreatesTheHolderOfItsTypeOrReportsAndCreatesNothing)
{
    auto& registry = TypeRegistry::Current();
    auto holder = properties.GetProperty("level", registry.TypeOf<std::int32_t>(), std::any(std::int32_t{4}));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(std::any_cast<std::int32_t>(holder->UntypedValue()), 4);
    // A holder created through the registry has to be the same class the typed call casts to,
    // otherwise this would return null.
    EXPECT_EQ(properties.GetProperty<std::int32_t>("level")->Value(), 4);

    struct Case {
        const char* name;
        const Reflection::TypeInfo* type;
        std::any value;
        const char* message;
    };
    // The first row has a holder type but a value that does not match exactly: int64 is refused
    // for int32 even though 4 would fit. The second passes an empty value, so only the missing
    // holder type can cause its failure.
    const Case cases[] = {
        {"value of another type", registry.TypeOf<std::int32_t>(), std::any(std::int64_t{4}),
         "Cannot assign value '4' of type 'System.Int64' to SmartProperty of type "
         "'Mirvalen.SmartProperty`1[[System.Int32, mscorlib]]'"},
        {"no holder for the type", registry.TypeOf<std::uint8_t>(), std::any(),
         "Failed to create SmartProperty of type 'Mirvalen.SmartProperty`1[[System.Byte, mscorlib]]'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(properties.GetProperty("other", c.type, c.value), nullptr);
        // A failed creation stores nothing, which also lets both rows use the same key.
        EXPECT_FALSE(properties.ContainsPropertyKey("other"));
        EXPECT_TRUE(log.Contains(LogType::Error, c.message));
    }
}

// The record and holder pointers must be the same before and after the merge. The value goes from
// 1 to 9 and counts as one update, and only the loading key changes to "Cloud".
TEST_F(PropertiesTest, MergingALoadedRecordKeepsTheHolderAndItsSubscribers)
{
    auto holder = properties.GetProperty<int>("coins", 1);
    auto record = properties.GetPropertyData("coins");
    int updates = 0;
    record->PropertyUpdated().Add([&](PropertyData& changed) {
        EXPECT_EQ(&changed, record.get());
        ++updates;
    });

    properties.SetPropertyData(Loaded("coins", "", "Cloud", std::make_shared<SmartProperty<int>>(9)));

    EXPECT_EQ(properties.GetPropertyData("coins"), record);
    EXPECT_EQ(properties.GetProperty<int>("coins"), holder);
    EXPECT_EQ(holder->Value(), 9);
    EXPECT_EQ(record->LoadingDataContainerKey, "Cloud");
    EXPECT_EQ(record->RequestDataContainerKey, "Local");
    EXPECT_EQ(updates, 1);
    holder->SetValue(9); // no change, no update
    holder->SetValue(10);
    EXPECT_EQ(updates, 2);
}

// The string record is dropped and the integer keeps its 1. The "gems" record that follows shows
// that one rejected record does not stop later ones.
TEST_F(PropertiesTest, MergeOfAnotherValueTypeSkipsThatRecordAndMergesTheRest)
{
    properties.GetProperty<int>("coins", 1);
    properties.SetPropertyData(Loaded("coins", "", "Local", std::make_shared<SmartProperty<std::string>>("x")));
    properties.SetPropertyData(Loaded("gems", "", "Local", std::make_shared<SmartProperty<int>>(3)));

    EXPECT_EQ(properties.GetProperty<int>("coins")->Value(), 1);
    EXPECT_EQ(properties.GetProperty<int>("gems")->Value(), 3);
    EXPECT_TRUE(log.Contains(LogType::Error, "Property 'coins' was loaded as"));
}

// The record subscribes to its holder when the first handler arrives and unsubscribes when the
// last one leaves; two handlers share one subscription. `first` sees only the change to 1,
// `second` the changes to 1 and 2, and nobody sees the 3.
TEST_F(PropertiesTest, PropertyUpdatedListensToTheHolderOnlyWhileItHasHandlers)
{
    auto holder = properties.GetProperty<int>("coins");
    auto record = properties.GetPropertyData("coins");
    EXPECT_EQ(holder->SmartPropertyValueChanged().Count(), 0u);
    int first = 0, second = 0;
    auto a = record->PropertyUpdated().Add([&](PropertyData&) { ++first; });
    auto b = record->PropertyUpdated().Add([&](PropertyData&) { ++second; });
    EXPECT_EQ(holder->SmartPropertyValueChanged().Count(), 1u);
    holder->SetValue(1);
    record->PropertyUpdated().Remove(a);
    holder->SetValue(2);
    record->PropertyUpdated().Remove(b);
    EXPECT_EQ(holder->SmartPropertyValueChanged().Count(), 0u);
    holder->SetValue(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

// Temporary properties announce their creation like others, while a record added by
// SetPropertyData does not. The second removal finds no record, so it returns false and adds no
// further "-a".
TEST_F(PropertiesTest, CreatedAndRemovedEventsCarryTheRecord)
{
    std::vector<std::string> seen;
    properties.PropertyCreated().Add([&](const auto& record) { seen.push_back("+" + record->Key); });
    properties.PropertyRemoved().Add([&](const auto& record) { seen.push_back("-" + record->Key); });
    properties.GetProperty<int>("a");
    properties.GetTemporaryProperty<int>("t");
    properties.SetPropertyData(Loaded("loaded", "", "Local", std::make_shared<SmartProperty<int>>(1)));
    EXPECT_TRUE(properties.RemoveProperty("a"));
    EXPECT_FALSE(properties.RemoveProperty("a"));
    EXPECT_EQ(seen, (std::vector<std::string>{"+a", "+t", "-a"}));
}

} // namespace
} // namespace Mirvalen::Data
