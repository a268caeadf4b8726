/*
 * Tests writing registered objects to JSON and reading them back. The fixture registers one set of
 * types for each test, from plain scalars to polymorphic pointers, dictionaries and a
 * self-referencing link. Most checks compare exact text or the fields of the object read back, and
 * a log capture shows whether a problem was reported or passed silently. Tests that expect
 * exceptions first switch the process-wide policy with Exceptions::Initialize, and the fixture
 * resets it before and after each test.
 */
#include "core/json/serializer/json_serializer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/exceptions.h"
#include "core/json/serializer/json_attributes.h"
#include "core/json/serializer/json_objects.h"
#include "core/json/serializer/json_scalar_text.h"
#include "core/json/serializer/register_json_types.h"
#include "core/json/serializer/round_trip_walk.h"
#include "core/reflection/date_time.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Serialization::Json {
namespace {

using Reflection::DateTime;
using Reflection::NonSerializedAttribute;
using Reflection::OrderedDictionary;
using Reflection::TimeSpan;
using Reflection::TypeRegistry;

// The values are not the positions 0, 1 and 2, so a number in the text shows that the value was
// written and not the index.
enum class Color { Red = 1, Green = 2, Blue = 4 };

// Serves as a nested struct and as a dictionary key, which is why it has equality here and a hash
// below.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

} // namespace
} // namespace Mirvalen::Serialization::Json

// A specialization of std::hash cannot be written inside the unnamed namespace, so both namespaces
// are closed and reopened around it. It must come before KeyedByPoint, which uses Point as a key.
template <>
struct std::hash<Mirvalen::Serialization::Json::Point> {
    std::size_t operator()(const Mirvalen::Serialization::Json::Point& p) const noexcept
    {
        // The factor makes the order of the coordinates count. With an identity hash for int,
        // (1,2) gives 33 and (2,1) gives 63.
        return std::hash<int>()(p.x) * 31 + std::hash<int>()(p.y);
    }
};

namespace Mirvalen::Serialization::Json {
namespace {

// Abstract, so a field that holds a Shape needs the type name in the text for the reader to know
// what to create.
struct Shape {
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    std::string label;
};
struct Circle : Shape {
    double Area() const override { return 3.14159 * radius * radius; }
    double radius = 1;
};
// Has a radius like Circle but no common base, so matching field names cannot make it pass as one.
struct Unrelated {
    int radius = 0;
};

// Not abstract. Its registration carries the mark that asks for the type name, so animals are
// written with it even as list elements.
struct Animal {
    virtual ~Animal() = default;
    std::string name;
};
struct Dog : Animal {
    bool goodBoy = true;
};
struct Cat : Animal {
    int lives = 9;
};

struct Small {
    int a = 1;
    std::string b = "x\"y";
    float c = 0.5f;
    std::optional<std::vector<int>> d;
};

// Declared ahead of Record, which makes it a friend so that it can register the private members.
void RegisterTestTypes(TypeRegistry& registry);

// Holds one field for each kind of value and each field mark under test. The defaults are part of
// the expected text, so changing one here means changing that text too.
struct Record {
    int a = 1;
    std::string b = "x\"y";
    float c = 0.5f;
    std::optional<std::vector<int>> d;
    Color color = Color::Green;
    Color named = Color::Blue;
    char16_t letter = u'A';
    bool flag = true;
    double ratio = 0.25;
    // This is -(2^53 + 1), which a double cannot hold. A detour through double would end in 992
    // instead of 993.
    std::int64_t big = -9007199254740993;
    std::uint8_t small = 255;
    DateTime when{DateTime::FromDate(2024, 1, 31).ticks + 13 * TimeSpan::TicksPerHour + 45 * TimeSpan::TicksPerMinute +
                  30 * TimeSpan::TicksPerSecond};
    // One day, 2:03:04 and 5,000,000 ticks, which is half a second; the text form is
    // "1.02:03:04.5000000".
    TimeSpan span{TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour + 3 * TimeSpan::TicksPerMinute +
                  4 * TimeSpan::TicksPerSecond + 5'000'000};
    Point point{3, 4};
    std::vector<std::string> tags{"t1", "t2"};
    OrderedDictionary<int, std::string> names{{1, "one"}, {2, "two"}};
    std::shared_ptr<Shape> shape;
    std::vector<std::shared_ptr<Animal>> pets;
    std::optional<int> maybe;
    int renamed = 7;
    int notSaved = 4;
    int forced = 5;
    int never = 6;
    std::shared_ptr<PropertyTree> extra;

private:
    friend void RegisterTestTypes(TypeRegistry&);
    // Private but marked for serialization, so it is written. The next member is private without
    // the mark and stays out.
    int hidden = 3;
    int secret = 8;
};

// Counts the calls of its hook. The count is kept out of the text, so a value found there cannot
// be mistaken for a real call.
struct Hooked : IDeserializationCallback {
    Hooked() = default;
    Hooked(const Hooked&) = default;
    Hooked& operator=(const Hooked&) = default;
    void OnAfterDeserialize() override { ++calls; }
    int value = 10;
    std::string text = "default";
    int calls = 0;
};

struct KeyedByPoint {
    OrderedDictionary<Point, int> map;
};

// Can point to itself, which gives the writer an endless chain.
struct Link {
    std::shared_ptr<Link> next;
};

struct Scalars {
    float single = 0;
    double number = 0;
    int integer = 0;
    // The default is not empty, so a test can tell a null that was read from a key that was
    // absent.
    std::string text = "set";
};

// Registers the types for the tests below. The order of the Field calls is the order of the
// members in the written text, and a derived class writes its own fields before those of its base,
// as in "radius" before "label".
void RegisterTestTypes(TypeRegistry& registry)
{
    RegisterJsonTypes(registry);
    registry.Enum<Color>("Tests.Color", "Tests").Member("Red", Color::Red).Member("Green", Color::Green).Member("Blue", Color::Blue);
    registry.Struct<Point>("Tests.Point", "Tests").Field<&Point::x>("x").Field<&Point::y>("y");
    registry.Class<Shape>("Tests.Shape", "Tests").Field<&Shape::label>("label");
    registry.Class<Circle>("Tests.Circle", "Tests").Base<Shape>().Field<&Circle::radius>("radius");
    registry.Class<Unrelated>("Tests.Unrelated", "Tests").Field<&Unrelated::radius>("radius");
    registry.Class<Animal>("Tests.Animal", "Tests").Attribute(EncodeInstanceTypeToJsonAttribute{}).Field<&Animal::name>("name");
    registry.Class<Dog>("Tests.Dog", "Tests").Base<Animal>().Field<&Dog::goodBoy>("goodBoy");
    registry.Class<Cat>("Tests.Cat", "Tests").Base<Animal>().Field<&Cat::lives>("lives");
    registry.Class<Small>("Tests.Small", "Tests")
        .Field<&Small::a>("a")
        .Field<&Small::b>("b")
        .Field<&Small::c>("c")
        .Field<&Small::d>("d");
    registry.Class<Record>("Tests.Record", "Tests")
        .Field<&Record::a>("a")
        .Field<&Record::b>("b")
        .Field<&Record::c>("c")
        .Field<&Record::d>("d")
        .Field<&Record::color>("color")
        .Field<&Record::named>("named", SerializeToJsonAsStringAttribute{})
        .Field<&Record::letter>("letter")
        .Field<&Record::flag>("flag", SerializeToJsonAsStringAttribute{})
        .Field<&Record::ratio>("ratio")
        .Field<&Record::big>("big")
        .Field<&Record::small>("small")
        .Field<&Record::when>("when")
        .Field<&Record::span>("span")
        .Field<&Record::point>("point")
        .Field<&Record::tags>("tags")
        .Field<&Record::names>("names")
        .Field<&Record::shape>("shape")
        .Field<&Record::pets>("pets")
        .Field<&Record::maybe>("maybe")
        .Field<&Record::renamed>("renamed", SerializeToJsonAsAttribute{"alias"})
        .Field<&Record::notSaved>("notSaved", NonSerializedAttribute{})
        .Field<&Record::forced>("forced", NonSerializedAttribute{}, SerializeToJsonAttribute{})
        .Field<&Record::never>("never", DontSerializeToJsonAttribute{})
        .Field<&Record::extra>("extra")
        .NonPublicField<&Record::hidden>("hidden", SerializeToJsonAttribute{})
        .NonPublicField<&Record::secret>("secret");
    registry.Class<Hooked>("Tests.Hooked", "Tests")
        .Implements<IDeserializationCallback>()
        .Field<&Hooked::value>("value")
        .Field<&Hooked::text>("text")
        .Field<&Hooked::calls>("calls", DontSerializeToJsonAttribute{});
    registry.Class<KeyedByPoint>("Tests.KeyedByPoint", "Tests").Field<&KeyedByPoint::map>("map");
    registry.Class<Link>("Tests.Link", "Tests").Field<&Link::next>("next");
    registry.Class<Scalars>("Tests.Scalars", "Tests")
        .Field<&Scalars::single>("single")
        .Field<&Scalars::number>("number")
        .Field<&Scalars::integer>("integer")
        .Field<&Scalars::text>("text");
}


class JsonSerializerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests change the exception policy, so it is reset on both sides to keep them
        // independent of the order in which they run.
        Exceptions::Reset();
        RegisterTestTypes(framework.Registry());
    }
    void TearDown() override { Exceptions::Reset(); }

    // Fills the pointer fields that are empty by default, so that the text covers derived objects
    // and a raw property tree. The other fields keep their defaults.
    static Record FullRecord()
    {
        Record record;
        auto circle = std::make_shared<Circle>();
        circle->radius = 2;
        circle->label = "c";
        record.shape = circle;
        auto dog = std::make_shared<Dog>();
        dog->name = "rex";
        auto cat = std::make_shared<Cat>();
        cat->lives = 7;
        record.pets = {dog, cat};
        record.extra = GetPropertyTreeFromJson(R"({"k":[1,2]})");
        return record;
    }

    ::Testing::CleanFramework framework;
};

TEST_F(JsonSerializerTest, SmallRecordIsWrittenAsOneCompactLine)
{
    EXPECT_EQ(Json::SerializeToString(Small{}), R"({"a":1,"b":"x\"y","c":0.5,"d":null})");
    EXPECT_EQ(JsonSerializer::Serialize(Small{}, "small"), R"("small":{"a":1,"b":"x\"y","c":0.5,"d":null})");
}

TEST_F(JsonSerializerTest, RecordWithEveryFieldKindWritesExactTextAndReadsBack)
{
    // The shape names its type because its field is declared with an abstract class, and the pets
    // because Animal asks for it. The point has neither reason and carries none. The keys
    // notSaved, never and secret are missing, while forced is present because its second mark
    // overrides the first.
    const std::string expected =
        R"({"a":1,"b":"x\"y","c":0.5,"d":null,"color":2,"named":"Blue","letter":65,"flag":"true","ratio":0.25,)"
        R"("big":-9007199254740993,"small":255,"when":"2024-01-31T13:45:30","span":"1.02:03:04.5000000",)"
        R"("point":{"x":3,"y":4},"tags":["t1","t2"],"names":{"1":"one","2":"two"},)"
        R"("shape":{"core_InstanceType":"Tests.Circle, Tests","radius":2,"label":"c"},)"
        R"("pets":[{"core_InstanceType":"Tests.Dog, Tests","goodBoy":true,"name":"rex"},)"
        R"({"core_InstanceType":"Tests.Cat, Tests","lives":7,"name":""}],)"
        R"("maybe":null,"alias":7,"forced":5,"extra":{"k":[1,2]},"hidden":3})";
    const std::string text = Json::SerializeToString(FullRecord());
    EXPECT_EQ(text, expected);

    ::Testing::LogCapture log;
    const auto read = Json::DeserializeFromString<Record>(text);
    ASSERT_TRUE(read);
    // Writing the copy again compares the written fields in one step. The checks below look at the
    // live object, where a wrong class or type could hide behind equal text.
    EXPECT_EQ(Json::SerializeToString(*read), expected);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(read->letter, u'A');
    EXPECT_EQ(read->named, Color::Blue);
    EXPECT_EQ(read->names.size(), 2u);
    ASSERT_TRUE(read->shape);
    // The cast to a reference throws if the object has another class, which fails the test.
    EXPECT_DOUBLE_EQ(dynamic_cast<Circle&>(*read->shape).radius, 2);
    ASSERT_EQ(read->pets.size(), 2u);
    EXPECT_EQ(dynamic_cast<Cat&>(*read->pets[1]).lives, 7);
    EXPECT_EQ(read->notSaved, 4); // left out of the text, so the default stays
}

TEST_F(JsonSerializerTest, ObjectsInAListOfTheBaseTypeCarryNoTypeUnlessTheirClassAsks)
{
    // A local type, registered by the test itself since no other test needs it.
    struct Shapes {
        std::vector<std::shared_ptr<Shape>> items;
    };
    TypeRegistry::Current().Class<Shapes>("Tests.Shapes", "Tests").Field<&Shapes::items>("items");
    Shapes shapes;
    shapes.items.push_back(std::make_shared<Circle>());
    // The list's field does not take part in the decision for its elements, and neither Circle nor
    // Shape has the mark, so the type name is absent although Shape is abstract.
    EXPECT_EQ(Json::SerializeToString(shapes), R"({"items":[{"radius":1,"label":""}]})");
}

TEST_F(JsonSerializerTest, TypeMarkerOfAnUnrelatedTypeIsRefused)
{
    struct Holder {
        std::shared_ptr<Circle> circle;
    };
    TypeRegistry::Current().Class<Holder>("Tests.Holder", "Tests").Field<&Holder::circle>("circle");
    // The first two names are registered but do not fit the field: one is unrelated and the other
    // is the base of Circle, which is not a Circle. The third is not registered, so the mismatch
    // error is not logged. In each case the reader falls back to Circle and still reads the
    // radius.
    const struct {
        const char* marker;
        bool logged;
    } cases[] = {{"Tests.Unrelated, Tests", true}, {"Tests.Shape, Tests", true}, {"Tests.Nowhere, Tests", false}};
    for (const auto& c : cases) {
        ::Testing::LogCapture log;
        const std::string text = std::string(R"({"circle":{"core_InstanceType":")") + c.marker + R"(","radius":3}})";
        const auto read = Json::DeserializeFromString<Holder>(text);
        ASSERT_TRUE(read && read->circle) << c.marker;
        EXPECT_DOUBLE_EQ(read->circle->radius, 3) << c.marker;
        EXPECT_EQ(log.Contains(Platform::LogType::Error, "is not a Tests.Circle"), c.logged) << c.marker;
    }
}

TEST_F(JsonSerializerTest, BrokenTextLogsAndGivesNone)
{
    ::Testing::LogCapture log;
    // A member without a key is a syntax error, so the result is null and the reader logs it.
    EXPECT_EQ(Json::DeserializeFromString<Record>("{:1}"), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Can't deserialize as object"));
}

TEST_F(JsonSerializerTest, ScalarsParseInvariantly)
{
    auto& registry = TypeRegistry::Current();
    // The sample gives only the type to parse as; its value is not used. An empty result means
    // that the text was refused.
    const auto parses = [&](auto sample, std::string_view text) {
        using T = decltype(sample);
        T value{};
        const bool ok = ScalarText::TryParse(registry.TypeOf<T>(), text, &value);
        return ok ? std::optional<T>(value) : std::nullopt;
    };
    EXPECT_EQ(parses(false, " TRUE "), true);
    EXPECT_EQ(parses(false, "yes"), std::nullopt);
    EXPECT_EQ(parses(0, " -12 "), -12);
    EXPECT_EQ(parses(0, "+7"), 7);
    // A comma is refused for integers but accepted as a group separator for doubles, so "1,000.5"
    // below gives 1000.5.
    EXPECT_EQ(parses(0, "1,5"), std::nullopt);
    // One more than the largest 32-bit int, so it is refused and not wrapped around.
    EXPECT_EQ(parses(0, "2147483648"), std::nullopt);
    EXPECT_EQ(parses(std::uint8_t{}, "-1"), std::nullopt);
    EXPECT_EQ(parses(0.0, "1,000.5"), 1000.5);
    // Parentheses and a trailing minus both mean a negative number.
    EXPECT_EQ(parses(0.0, "(5)"), -5.0);
    EXPECT_EQ(parses(0.0, "5-"), -5.0);
    EXPECT_EQ(parses(0.0, "1E3"), 1000.0);
    // The bytes are a currency sign in UTF-8. The literal is split because the digits after it
    // would otherwise be read as part of the hex escape.
    EXPECT_EQ(parses(0.0, "\xC2\xA4" "12.5"), 12.5);
    EXPECT_EQ(parses(0.0, "1.2.3"), std::nullopt);
    EXPECT_TRUE(std::isnan(*parses(0.0f, "NaN")));
    EXPECT_EQ(parses(0.0f, "-Infinity"), -std::numeric_limits<float>::infinity());
    // A single character stands for itself, while a longer number is read as the character code,
    // so "A" and "65" give the same result.
    EXPECT_EQ(parses(char16_t{}, "A"), u'A');
    EXPECT_EQ(parses(char16_t{}, "65"), u'A');
    EXPECT_EQ(parses(char16_t{}, "\xC3\xA9"), u'\u00e9');
    EXPECT_EQ(parses(Color{}, "Blue"), Color::Blue);
    EXPECT_EQ(parses(Color{}, " 2"), Color::Green);
    EXPECT_EQ(parses(Color{}, "Purple"), std::nullopt);
    EXPECT_EQ(parses(DateTime{}, "2024-01-31T13:45:30Z"),
              DateTime{DateTime::FromDate(2024, 1, 31).ticks + 13 * TimeSpan::TicksPerHour +
                       45 * TimeSpan::TicksPerMinute + 30 * TimeSpan::TicksPerSecond});
    // 2023 is not a leap year, so February has no 29th day.
    EXPECT_EQ(parses(DateTime{}, "2023-02-29"), std::nullopt);
    // The sign applies to the whole span, the days as well as the time and the fraction.
    EXPECT_EQ(parses(TimeSpan{}, "-1.02:03:04.5"),
              TimeSpan{-(TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour + 3 * TimeSpan::TicksPerMinute +
                         4 * TimeSpan::TicksPerSecond + 5'000'000)});
}

TEST_F(JsonSerializerTest, FieldsReadNullAsZeroAndLogUnparsableText)
{
    ::Testing::LogCapture log;
    const auto read = Json::DeserializeFromString<Scalars>(R"({"integer":null,"text":null,"number":"1,000.5"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->integer, 0);
    // The default is "set", so an empty string shows that null was applied and the field was not
    // skipped.
    EXPECT_EQ(read->text, "");
    EXPECT_DOUBLE_EQ(read->number, 1000.5);
    // Must be checked before the second read, which logs an error into the same capture.
    EXPECT_TRUE(log.Messages().empty());

    const auto bad = Json::DeserializeFromString<Scalars>(R"({"integer":"1,5"})");
    EXPECT_EQ(bad->integer, 0);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Can't parse and match type for field: integer with value '1,5'"));
}

TEST_F(JsonSerializerTest, NotANumberIsWrittenQuotedAndReadsBack)
{
    Scalars scalars;
    // Neither value has a number form in JSON, so both are written as quoted text.
    scalars.single = std::numeric_limits<float>::quiet_NaN();
    scalars.number = -std::numeric_limits<double>::infinity();
    const std::string text = Json::SerializeToString(scalars);
    EXPECT_EQ(text, R"({"single":"NaN","number":"-Infinity","integer":0,"text":"set"})");
    const auto read = Json::DeserializeFromString<Scalars>(text);
    // NaN is not equal to itself, so a plain comparison would fail here.
    EXPECT_TRUE(std::isnan(read->single));
    EXPECT_EQ(read->number, -std::numeric_limits<double>::infinity());
}

TEST_F(JsonSerializerTest, EnumerationsReadBackByNameOrNumber)
{
    // The mark on the field named decides how it is written, not how it is read: it accepts a
    // number, and the unmarked field accepts a name.
    const auto read = Json::DeserializeFromString<Record>(R"({"color":"Blue","named":1})");
    EXPECT_EQ(read->color, Color::Blue);
    EXPECT_EQ(read->named, Color::Red);
}

TEST_F(JsonSerializerTest, DictionariesNeedScalarKeysAndUniqueConvertedKeys)
{
    ::Testing::LogCapture log;
    KeyedByPoint keyed;
    keyed.map.Add(Point{1, 2}, 3);
    // A struct key has no scalar text, so the whole dictionary becomes null and not just the
    // entry.
    EXPECT_EQ(Json::SerializeToString(keyed), R"({"map":null})");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Type Tests.Point can't be used as a key in serialized dictionary!"));

    Exceptions::Initialize(nullptr);
    // The two keys differ as text but both convert to the int 1, which makes the second one a
    // duplicate.
    EXPECT_THROW(Json::DeserializeFromString<Record>(R"({"names":{"1":"a","01":"b"}})"), ArgumentException);
}

TEST_F(JsonSerializerTest, MissingKeysKeepDefaultsAndTheHookRunsOnce)
{
    // The text tries to set the counter to 5. That key is ignored because of the field's mark, so
    // the 1 below comes from the hook alone. The unknown key with its nested object is skipped.
    const auto read = Json::DeserializeFromString<Hooked>(R"({"text":"set","unknown":{"x":1},"calls":5})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, 10);
    EXPECT_EQ(read->text, "set");
    EXPECT_EQ(read->calls, 1);
}

TEST_F(JsonSerializerTest, MissingTreeAndTypeAreErrorsThroughTheErrorPolicy)
{
    // Sets the policy under which the three calls below are expected to throw.
    Exceptions::Initialize(nullptr);
    EXPECT_THROW(JsonDeserializer::DeserializeFromPropertyTree(TypeRegistry::Current().Find("Tests.Small"), nullptr),
                 ArgumentNullException);
    EXPECT_THROW(JsonDeserializer::DeserializeFromPropertyTree(nullptr, std::make_shared<PropertyTree>()),
                 ArgumentNullException);
    EXPECT_THROW(JsonDeserializer::DeserializeFromContainer(), NotSupportedException);
}

TEST_F(JsonSerializerTest, CyclesAreCutAtTheDepthLimit)
{
    auto link = std::make_shared<Link>();
    // The object now owns itself. Each step along next adds one level, so the writer reaches its
    // limit and writes null there.
    link->next = link;
    ::Testing::LogCapture log;
    const std::string text = Json::SerializeToString(*link);
    // Breaks the cycle once the text is written; otherwise the shared pointer would keep the
    // object alive for good.
    link->next.reset();
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "nested deeper than"));
    EXPECT_NE(text.find("null"), std::string::npos);
}

TEST_F(JsonSerializerTest, EveryRegisteredTypeIsFullyDescribedAndRoundTrips)
{
    // The walk returns one text for each problem it finds, and each is reported as its own
    // failure, so one run shows them together.
    for (const std::string& failure : TestSupport::WalkRegisteredTypes(TypeRegistry::Current())) ADD_FAILURE() << failure;
}

TEST_F(JsonSerializerTest, WalkFindsAMemberWithoutDescriptor)
{
    struct Forgetful {
        int described = 0;
        int forgotten = 0;
    };
    // Registers just the first of the two ints, which leaves a gap for the walk to find.
    TypeRegistry::Current().Class<Forgetful>("Tests.Forgetful", "Tests").Field<&Forgetful::described>("described");
    const auto failures = TestSupport::WalkRegisteredTypes(TypeRegistry::Current());
    // Exactly one failure also shows that the types from the fixture add none.
    ASSERT_EQ(failures.size(), 1u);
    // The described int takes bytes 0 to 3, so the forgotten one is the 4 bytes from offset 4.
    EXPECT_EQ(failures[0], "Tests.Forgetful: 4 bytes at offset 4 are not described");
}

} // namespace
} // namespace Mirvalen::Serialization::Json
