/*
 * Checks the schema that JsonSchemaGenerator builds from registered types. The fixture registers a
 * small type graph with a self-reference, a list, an enumeration and an abstract base with two
 * derived classes, then generates one schema from two entries of the same type. The tests read
 * that schema: the order of its type list, the type names its fields point to, and the member list
 * of the enumeration. Registration has to come before generation, because the generator is handed
 * the TypeInfo that the registry returns.
 */
#include "core/json/serializer/json_schema.h"

#include <gtest/gtest.h>

#include "core/json/serializer/register_json_types.h"
#include "testing/framework/clean_framework.h"

namespace Mirvalen::Serialization::Json {
namespace {

using Reflection::TypeInfo;
using Reflection::TypeRegistry;

// Declared and registered with B before A, so value order differs from both and a test can tell
// which order was used.
enum class Order { B = 2, A = 1 };
struct Effect {
    virtual ~Effect() = default;
    virtual void Apply() = 0;
};
struct Glow : Effect {
    void Apply() override {}
    float strength = 1;
};
struct Spark : Effect {
    void Apply() override {}
};
struct Branch {
    std::shared_ptr<Branch> child;
    std::vector<int> values;
    Order order = Order::A;
    std::shared_ptr<Effect> effect;
};

class JsonSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = framework.Registry();
        RegisterJsonTypes(registry);
        registry.Enum<Order>("Tests.Order", "Tests").Member("B", Order::B).Member("A", Order::A);
        registry.Class<Effect>("Tests.Effect", "Tests");
        registry.Class<Glow>("Tests.Glow", "Tests").Base<Effect>().Field<&Glow::strength>("strength");
        registry.Class<Spark>("Tests.Spark", "Tests").Base<Effect>();
        registry.Class<Branch>("Tests.Branch", "Tests")
            .Field<&Branch::child>("child")
            .Field<&Branch::values>("values")
            .Field<&Branch::order>("order")
            .Field<&Branch::effect>("effect");
        branch = registry.Find("Tests.Branch");
        // The same type goes in under two names, which shows that a repeated root still gives a
        // single type entry.
        schema = JsonSchemaGenerator::Generate({{"first", branch}, {"second", branch}});
    }

    ::Testing::CleanFramework framework;
    const TypeInfo* branch = nullptr;
    Schema schema;
};

TEST_F(JsonSchemaTest, EachTypeIsDescribedOnceInFirstUseOrder)
{
    std::vector<std::string> references;
    for (const auto& entry : schema.types) references.push_back(entry.first + "=" + entry.second->type);
    // The order is depth first: Branch, then for its fields in turn the list and its int element,
    // the enumeration, and Effect. Glow comes with its float before Spark is reached. The child
    // field adds nothing, as Branch is already listed.
    EXPECT_EQ(references, (std::vector<std::string>{"Tests.Branch=object", "List<System.Int32>=array", "int=integer",
                                                    "Tests.Order=enum", "Tests.Effect=object", "Tests.Glow=object",
                                                    "float=decimal", "Tests.Spark=object"}));
    EXPECT_EQ(schema.fields.Find("second")->possibleTypesId, std::vector<std::string>{"Tests.Branch"});
    EXPECT_EQ(schema.fields.Find("first")->title, "Branch");
    EXPECT_EQ(schema.GetTypeDefinition(branch)->assemblyType, "Tests.Branch");
}

TEST_F(JsonSchemaTest, FieldsReferToTheirPossibleTypes)
{
    EXPECT_EQ(schema.GetFieldDefinition("child", branch)->possibleTypesId, std::vector<std::string>{"Tests.Branch"});
    const auto* values = schema.GetFieldDefinition("values", branch);
    EXPECT_EQ(values->possibleTypesId, std::vector<std::string>{"List<System.Int32>"});
    // A list has no named fields, so a made-up name still gives the definition of its element.
    const auto* element = schema.GetFieldDefinition("anything", TypeRegistry::Current().TypeOf<std::vector<int>>());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->possibleTypesId, std::vector<std::string>{"int"});

    const auto* effect = schema.GetFieldDefinition("effect", branch);
    EXPECT_TRUE(effect->isGeneric);
    // A field declared with a base class lists that class first, then the derived ones.
    EXPECT_EQ(effect->possibleTypesId, (std::vector<std::string>{"Tests.Effect", "Tests.Glow", "Tests.Spark"}));
    EXPECT_EQ(schema.GetFieldDefinition("strength", TypeRegistry::Current().Find("Tests.Order")), nullptr);
    EXPECT_EQ(schema.GetTypeDefinitionForRef(""), nullptr);
}

TEST_F(JsonSchemaTest, EnumerationMembersComeInValueOrder)
{
    const auto* order = dynamic_cast<const EnumSchemaTypeDefinition*>(schema.GetTypeDefinitionForRef("Tests.Order"));
    // The cast gives null for a definition of another kind, so the test must stop here before it
    // reads the members.
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->insertType, "integer");
    EXPECT_EQ(order->values, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "2"}}));
}

} // namespace
} // namespace Mirvalen::Serialization::Json
