/*
 * Drives the type registry end to end: small types are registered afresh before each registry
 * test, then looked up by name and used to read, create and clear members of live objects. Lookups
 * go through TypeRegistry::Current(), so the fixture relies on the framework's registry being the
 * current one. Later tests cover registration faults, former names and the reset to built-in
 * types. The last two need no fixture and check the ordered dictionary and date arithmetic on
 * their own.
 */
#include "core/reflection/type_registry.h"

#include <gtest/gtest.h>

#include "core/reflection/date_time.h"
#include "core/reflection/reflection_utility.h"
#include "testing/framework/clean_framework.h"

namespace Mirvalen::Reflection {
namespace {

// The pure virtual Corners() is what makes the type abstract in the registry, as Add passes on
// std::is_abstract_v; no Abstract() call is needed.
struct IShape {
    virtual ~IShape() = default;
    virtual int Corners() const = 0;
};
struct Named {
    virtual ~Named() = default;
    std::string name = "unnamed";
};
// IShape is the second base, so its subobject does not start at the object's address.
struct Square : Named, IShape {
    int Corners() const override { return 4; }
    int side = 1;
};
// Each member is held in a different way: shared pointer, optional, list and dictionary. Tests
// reach them by index, 0 for shape to 3 for labels, so a new member's registration belongs at the
// end.
struct Holder {
    std::shared_ptr<IShape> shape;
    std::optional<int> count;
    std::vector<std::shared_ptr<Named>> items;
    OrderedDictionary<int, std::string> labels;
};

class TypeRegistryTest : public ::testing::Test {
protected:
    // Order matters: Base and Implements throw when their type is not registered yet, so IShape
    // and Named come before Square. Holder comes last because its shape and items fields need the
    // same two types.
    void SetUp() override
    {
        auto& registry = framework.Registry();
        registry.Interface<IShape>("Tests.IShape", "Tests");
        registry.Class<Named>("Tests.Named", "Tests").Field<&Named::name>("name");
        registry.Class<Square>("Tests.Square", "Tests")
            .Base<Named>()
            .Implements<IShape>()
            .Field<&Square::side>("side");
        registry.Class<Holder>("Tests.Holder", "Tests")
            .Field<&Holder::shape>("shape")
            .Field<&Holder::count>("count")
            .Field<&Holder::items>("items")
            .Field<&Holder::labels>("labels");
    }

    const TypeInfo* Type(const char* name) { return TypeRegistry::Current().Find(name); }
    // The result of Find is used unchecked, so the name must be registered and the index must be
    // within its fields.
    const FieldInfo& Field(const char* type, std::size_t index) { return Type(type)->Fields()[index]; }

    ::Testing::CleanFramework framework;
};

TEST_F(TypeRegistryTest, SharedFieldHoldsDerivedObjectCreatedByType)
{
    Holder holder;
    ObjectRef owner{&holder, Type("Tests.Holder")};
    const FieldInfo& shape = Field("Tests.Holder", 0);
    EXPECT_TRUE(shape.IsNull(owner));

    // Emplace is given the concrete type because the field's own type, IShape, is abstract and
    // could not be created.
    ObjectRef created = shape.Emplace(owner, Type("Tests.Square"));
    ASSERT_TRUE(holder.shape);
    EXPECT_EQ(holder.shape->Corners(), 4);
    EXPECT_EQ(created.type, Type("Tests.Square"));

    // Read back through the interface, the value is seen as the most derived object again.
    ObjectRef read = shape.GetValue(owner);
    EXPECT_EQ(read.type, Type("Tests.Square"));
    // The cast to void* yields the start of the whole Square. A plain holder.shape.get() points at
    // the IShape part, which lies further in, and would not match.
    EXPECT_EQ(read.pointer, dynamic_cast<void*>(holder.shape.get()));
    // Base fields are reached from the derived object through its base subobject.
    *Field("Tests.Named", 0).As<std::string>(read) = "box";
    EXPECT_EQ(dynamic_cast<Square&>(*holder.shape).name, "box");
    shape.SetNull(owner);
    EXPECT_FALSE(holder.shape);
}

TEST_F(TypeRegistryTest, OptionalListAndDictionaryFieldsAreDescribedByTheirElements)
{
    const TypeInfo* holder = Type("Tests.Holder");
    // The optional wrapper is not part of the field type: std::optional<int> is described as
    // System.Int32, and only the holding tells that it may be empty. List elements held by shared
    // pointer follow the same rule below.
    EXPECT_EQ(Field("Tests.Holder", 1).FieldType(), Type("System.Int32"));
    EXPECT_EQ(Field("Tests.Holder", 1).GetHolding(), Holding::Optional);

    const TypeInfo* list = Field("Tests.Holder", 2).FieldType();
    EXPECT_EQ(list->Kind(), TypeKind::List);
    EXPECT_EQ(list->FullName(), "System.Collections.Generic.List`1[[Tests.Named, Tests]]");
    EXPECT_EQ(list->ElementType(), Type("Tests.Named"));
    EXPECT_EQ(list->ElementSlot().GetHolding(), Holding::Shared);

    const TypeInfo* map = Field("Tests.Holder", 3).FieldType();
    EXPECT_EQ(map->FullName(),
              "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[System.String, mscorlib]]");
    EXPECT_EQ(map->KeyType(), Type("System.Int32"));
    // Made on request, containers stay out of registry order.
    for (const TypeInfo* type : TypeRegistry::Current().AllTypes()) EXPECT_NE(type, list);
    EXPECT_EQ(ObjectRef{}.type, nullptr);
    (void)holder;
}

TEST_F(TypeRegistryTest, RegistrationFaultsAreReportedAtOnce)
{
    auto& registry = TypeRegistry::Current();
    struct Unregistered {};
    struct WithUnknownField {
        Unregistered value;
    };
    // Square already has an entry, so a second name for the same C++ type is refused.
    EXPECT_THROW(registry.Class<Square>("Tests.Other", "Tests"), RegistrationError);
    // Here the C++ type is new but the name is taken.
    EXPECT_THROW(registry.Class<WithUnknownField>("Tests.Named", "Tests"), RegistrationError);
    // Class accepts this new pair; the fault comes from Field, since TypeOf finds nothing for
    // Unregistered.
    EXPECT_THROW(registry.Class<WithUnknownField>("Tests.WithUnknownField", "Tests")
                     .Field<&WithUnknownField::value>("value"),
                 RegistrationError);
}

TEST_F(TypeRegistryTest, AbstractTypesCannotBeCreated)
{
    EXPECT_TRUE(Type("Tests.IShape")->IsAbstract());
    EXPECT_FALSE(Type("Tests.IShape")->CanCreate());
    EXPECT_THROW(Type("Tests.IShape")->Create(), TypeCreationException);
    EXPECT_TRUE(Type("Tests.Square")->CanCreate());
}

TEST_F(TypeRegistryTest, SameFormerNamePairAgainIsANoOpAndAConflictIsRefused)
{
    auto& registry = TypeRegistry::Current();
    using Result = TypeRegistry::FormerNameResult;
    EXPECT_EQ(registry.AddFormerName("Tests.Box", "Tests.Square, Tests"), Result::Added);
    EXPECT_EQ(registry.AddFormerName("Tests.Box", "Tests.Square, Tests"), Result::AlreadyKnown);
    // The refused pair must leave the first mapping intact, which the next line confirms.
    EXPECT_EQ(registry.AddFormerName("Tests.Box", "Tests.Named, Tests"), Result::Conflict);
    EXPECT_EQ(registry.FindFormerName("Tests.Box"), "Tests.Square, Tests");
}

TEST_F(TypeRegistryTest, ResetLeavesOnlyBuiltInTypes)
{
    TypeRegistry::ResetCurrent();
    // Current() is called again for each lookup because a reference taken before the reset would
    // not name the new registry.
    EXPECT_EQ(TypeRegistry::Current().Find("Tests.Square"), nullptr);
    EXPECT_NE(TypeRegistry::Current().Find("System.Int32"), nullptr);
    EXPECT_EQ(TypeRegistry::Current().FindFormerName("Tests.Box"), "");
}

// Iteration follows places, not age. Removing "a" from a, b, c frees the first place, "d" fills
// it, and "e" finds no gap and goes to the end: d, b, c, e.
TEST(OrderedDictionaryTest, EntryAddedAfterRemovalTakesTheVacatedPlace)
{
    OrderedDictionary<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_FALSE(map.Add("a", 9));
    map.Remove("a");
    map.Add("d", 4);
    map["e"] = 5;
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"d", "b", "c", "e"}));
    EXPECT_EQ(*map.Find("d"), 4);
}

TEST(DateTimeTest, CalendarPartsRoundTrip)
{
    const DateTime instant{DateTime::FromDate(2024, 1, 31).ticks + 13 * TimeSpan::TicksPerHour +
                           45 * TimeSpan::TicksPerMinute + 30 * TimeSpan::TicksPerSecond};
    int y, mo, d, h, mi, s;
    instant.Split(y, mo, d, h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2024, 1, 31, 13, 45, 30}));
    // Ticks count from the first day of year 1, so that date is 0.
    EXPECT_EQ(DateTime::FromDate(1, 1, 1).ticks, 0);
    // The largest value must still fall in the last second of year 9999 and not roll over.
    DateTime{DateTime::MaxTicks}.Split(y, mo, d, h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{9999, 12, 31, 23, 59, 59}));
}

} // namespace
} // namespace Mirvalen::Reflection
