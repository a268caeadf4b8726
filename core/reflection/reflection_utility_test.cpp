/*
 * Exercises type lookup by stored names, former-name aliases, inheritance queries, field listing,
 * instance creation and collection queries against a small registry filled afresh for each test.
 * The fixture registers a handful of local types; the tests pass names or TypeInfo pointers to
 * ReflectionUtility and compare the answers, often by pointer. Error handling depends on shared
 * state set through Exceptions::Initialize: after a null value errors are thrown, after the value
 * "false" they are logged. Tests that expect an ArgumentException therefore set that state before
 * the calls they check.
 */
#include "core/reflection/reflection_utility.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/smart_property.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Utility {
namespace {

using Reflection::TypeRegistry;

struct DataService {
    int levelReward = 0;
};
struct PropertyData {};
// Registered below as the C++ type behind instances of Mirvalen.SmartProperty`1, so lookups use
// that registered name and never the name Observable.
template <typename T>
struct Observable {
    T value{};
};

struct IService {
    virtual ~IService() = default;
};
struct IStartable : IService {};
// Reaches IService directly, while ClockService reaches it through IStartable, so the inheritance
// tests cover both a base-class route and an interface-to-interface route. The pure virtual Start
// makes this type abstract.
struct ServiceBase : IService {
    virtual void Start() = 0;
};
struct AudioService : ServiceBase {
    void Start() override {}
};
struct ClockService : IStartable {};
struct PluginService : IService {};

struct Base {
    int baseField = 0;
};
struct Derived : Base {
    int ownField = 0;
};

class ReflectionUtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The exception policy outlives a single test, so it is reset here and again in TearDown
        // to keep one test's Initialize call from deciding how the next one sees errors.
        Exceptions::Reset();
        auto& registry = framework.Registry();
        registry.Class<DataService>("Mirvalen.Data.DataService", "Data").FormerlyKnownAs("Mirvalen.Data.Data");
        // Both former names keep the full name and change only the module. A stored name with the
        // module Data or GameScripts therefore matches as a former name, although the type now
        // lives in Mirvalen.Data.
        registry.Class<PropertyData>("Mirvalen.Data.PropertyData", "Mirvalen.Data")
            .FormerlyKnownAs("Mirvalen.Data.PropertyData, Data")
            .FormerlyKnownAs("Mirvalen.Data.PropertyData, GameScripts");
        const auto* observable = registry.GenericDefinition(
            "Mirvalen.SmartProperty`1", "Core", {"Mirvalen.SmartProperty, GameScripts", "Mirvalen.SmartProperty, Core"});
        registry.GenericInstance<Observable<int>, int>(observable);
        registry.GenericInstance<Observable<PropertyData>, PropertyData>(observable);

        // The order of these registrations is part of the expected results: the inheritance test
        // compares whole lists in registry order, so moving a line here changes what it must
        // expect.
        registry.Interface<IService>("Tests.IService", "Tests");
        registry.Interface<IStartable>("Tests.IStartable", "Tests").Implements<IService>();
        registry.Class<ServiceBase>("Tests.ServiceBase", "Tests").Implements<IService>();
        registry.Class<AudioService>("Tests.AudioService", "Tests").Base<ServiceBase>();
        registry.Class<ClockService>("Tests.ClockService", "Tests").Implements<IStartable>();
        registry.Class<PluginService>("Plugins.PluginService", "Plugins").Implements<IService>();

        // Each type registers only its own field; Derived gets at baseField through its Base link,
        // which is what the field-order test relies on.
        registry.Class<Base>("Tests.Base", "Tests").Field<&Base::baseField>("baseField");
        registry.Class<Derived>("Tests.Derived", "Tests").Base<Base>().Field<&Derived::ownField>("ownField");
    }
    void TearDown() override { Exceptions::Reset(); }

    // Looks up the exact full name only, without module suffixes or former names. A misspelt name
    // gives nullptr instead of a failure, so two misspelt names would compare equal.
    static const TypeInfo* Type(std::string_view name) { return TypeRegistry::Current().Find(name); }
    // Keeps the order of the input, so comparing the result also checks ordering. Entries must not
    // be null, since each is dereferenced.
    static std::vector<std::string> Names(const std::vector<const TypeInfo*>& types)
    {
        std::vector<std::string> names;
        for (const TypeInfo* type : types) names.push_back(type->FullName());
        return names;
    }

    ::Testing::CleanFramework framework;
};

// Each row pairs a stored spelling with the full name it must resolve to. A wrong module is not
// ignored: "Mirvalen.Data.DataService, Elsewhere" finds nothing. Former names also work for array
// elements, so "Mirvalen.Data.Data[]" becomes "Mirvalen.Data.DataService[]". Malformed brackets
// must end in nullptr, not in a crash or an exception.
TEST_F(ReflectionUtilityTest, ResolvesEveryNameForm)
{
    const std::string observableInt = "Mirvalen.SmartProperty`1[[System.Int32, mscorlib]]";
    const std::string observableData = "Mirvalen.SmartProperty`1[[Mirvalen.Data.PropertyData, Mirvalen.Data]]";
    const struct {
        std::string name;
        std::string expected; // full name, or "" for none
    } cases[] = {
        {"Mirvalen.Data.DataService", "Mirvalen.Data.DataService"},
        {"Mirvalen.Data.DataService, Data", "Mirvalen.Data.DataService"},
        {"Mirvalen.Data.DataService, Data, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
         "Mirvalen.Data.DataService"},
        {"Mirvalen.Data.DataService, Elsewhere", ""},
        {"Mirvalen.Data.Data", "Mirvalen.Data.DataService"},
        {"Mirvalen.Data.PropertyData, GameScripts", "Mirvalen.Data.PropertyData"},
        {"Mirvalen.Data.PropertyData, Data, Version=2.1.0.0, Culture=neutral", "Mirvalen.Data.PropertyData"},
        {"Mirvalen.Data.Data[]", "Mirvalen.Data.DataService[]"},
        {"Mirvalen.Data.DataService[], Data", "Mirvalen.Data.DataService[]"},
        {"Mirvalen.SmartProperty, Core", "Mirvalen.SmartProperty`1"},
        {observableInt + ", Core", observableInt},
        {observableInt, observableInt},
        {"Mirvalen.SmartProperty`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
         "PublicKeyToken=b77a5c561934e089]], GameScripts",
         observableInt},
        // The argument is given by its former name and the definition by its former module.
        {"Mirvalen.SmartProperty`1[[Mirvalen.Data.PropertyData, GameScripts, Version=1.0.0.0]], GameScripts",
         observableData},
        {"Mirvalen.SmartProperty`1[[Mirvalen.Unknown, Data]], Core", ""},
        {"Tests.Missing`1[[System.Int32, mscorlib]], Tests", ""},
        {"Mirvalen.Unknown", ""},
        {"", ""},
        {"[[[[]]]], Tests", ""},
    };
    for (const auto& c : cases) {
        const TypeInfo* found = ReflectionUtility::GetTypeIncludingFormerNames(c.name);
        // A null result is turned into the empty string, which lets one comparison serve both hits
        // and misses; the input name is printed on failure because all rows share this line.
        EXPECT_EQ(found ? found->FullName() : "", c.expected) << c.name;
    }
}

TEST_F(ReflectionUtilityTest, UnknownPlainNameLogsNothing)
{
    // The capture has to exist before the lookups, or their messages would be missed. A plain name
    // that is not found is an ordinary answer, unlike the generic name without a module in the
    // next test.
    Testing::LogCapture log;
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Nothing"), nullptr);
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Nothing, Data"), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

// The same generic name with ", Tests" appended simply gives nullptr in the table above; it is the
// absence of a module that turns the miss into an error.
TEST_F(ReflectionUtilityTest, GenericNameWithoutModuleThatNamesNothingIsAnErrorUnderBothPolicies)
{
    const std::string name = "Tests.Missing`1[[System.Int32, mscorlib]]";
    const std::string message = "Invalid type name exception for type '" + name +
                                "'. Generic types names are required to have assembly name specified";
    Exceptions::Initialize(nullptr); // no diagnostics value: errors are thrown
    try {
        ReflectionUtility::GetTypeIncludingFormerNames(name);
        // Reached only if the call returns normally. Without it the test would pass when nothing
        // is thrown.
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_EQ(error.what(), message);
    }

    // Switches from throwing to logging, so the same call now returns nullptr and the same message
    // must appear in the log. The capture starts after the throwing half and sees only this second
    // call.
    Exceptions::Initialize(std::make_shared<SmartProperty<std::string>>("false"));
    Testing::LogCapture log;
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(name), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, message));
}

TEST_F(ReflectionUtilityTest, StripsVersionCultureAndTokenOnly)
{
    EXPECT_EQ(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(
                  "Ns.T, Mod, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
              "Ns.T, Mod");
    EXPECT_EQ(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(
                  "G`1[[A, M, Version=1.2.3.4, Culture=neutral, PublicKeyToken=abc]], N, Version=9.9.9.9"),
              "G`1[[A, M]], N");
    EXPECT_EQ(ReflectionUtility::StripAssemblyFullyQualifiedTypeName("Ns.T, Mod"), "Ns.T, Mod");
}

// The outer bracket is level one and each argument opens level two. The comma between "[A, M]" and
// "[G`1..." sits at level one and separates arguments; the brackets around "B, N" are levels three
// and four and stay in the text of the second argument. "`1[A]" never reaches level two, so it
// yields no arguments.
TEST_F(ReflectionUtilityTest, ParsesGenericArgumentsAtTheSecondBracketLevel)
{
    EXPECT_EQ(ReflectionUtility::ParseGenericArguments("`2[[A, M],[G`1[[B, N]], O]]"),
              (std::vector<std::string>{"A, M", "G`1[[B, N]], O"}));
    EXPECT_TRUE(ReflectionUtility::ParseGenericArguments("`1[A]").empty());
}

TEST_F(ReflectionUtilityTest, FormerNamesMayBeAddedAgainButNotForAnotherType)
{
    Exceptions::Initialize(nullptr);
    ReflectionUtility::AddFormerTypeName(Type("Tests.AudioService"), "Tests.Sound");
    // The string overload is given a version suffix on purpose: it must arrive at the same type as
    // the pointer overload, so that repeating the alias counts as already known and not as a
    // conflict.
    EXPECT_NO_THROW(ReflectionUtility::AddFormerTypeName("Tests.AudioService, Tests, Version=1.0.0.0", "Tests.Sound"));
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Sound"), Type("Tests.AudioService"));
    EXPECT_THROW(ReflectionUtility::AddFormerTypeName(Type("Tests.ClockService"), "Tests.Sound"), ArgumentException);
    // The refused call must leave the first mapping in place.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Sound"), Type("Tests.AudioService"));
}

// With no flags, only concrete types are returned. The second argument lets in abstract classes
// (ServiceBase), the third interfaces (IStartable), the fourth limits the module, the fifth
// excludes types and the sixth adds the queried type itself.
TEST_F(ReflectionUtilityTest, InheritingTypesComeInRegistryOrderByFlags)
{
    const TypeInfo* service = Type("Tests.IService");
    const std::vector<const TypeInfo*> none;
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service)),
              (std::vector<std::string>{"Tests.AudioService", "Tests.ClockService", "Plugins.PluginService"}));
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service, true)),
              (std::vector<std::string>{"Tests.ServiceBase", "Tests.AudioService", "Tests.ClockService",
                                        "Plugins.PluginService"}));
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service, true, true)),
              (std::vector<std::string>{"Tests.IStartable", "Tests.ServiceBase", "Tests.AudioService",
                                        "Tests.ClockService", "Plugins.PluginService"}));
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service, true, true, {}, none, true)).front(),
              "Tests.IService");
    // The queried type is returned although it is abstract and abstract types are switched off, so
    // the last flag overrides that filter.
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(Type("Tests.ServiceBase"), false, false, {}, none, true)),
              (std::vector<std::string>{"Tests.ServiceBase", "Tests.AudioService"}));
    // Excluding ServiceBase also removes AudioService, which derives from it; ClockService remains
    // because it reaches IService another way.
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service, false, false, {}, {Type("Tests.ServiceBase")})),
              (std::vector<std::string>{"Tests.ClockService", "Plugins.PluginService"}));
    EXPECT_EQ(Names(ReflectionUtility::GetInheritingTypes(service, false, false, "Plugins")),
              (std::vector<std::string>{"Plugins.PluginService"}));
}

// TypeInfo::IsAssignableTo compares type pointers along base and interface links and does not look
// at an instance's generic definition, so this match is a separate duty of InheritsOrImplements.
TEST_F(ReflectionUtilityTest, GenericDefinitionIsMatchedThroughTheBaseChain)
{
    const TypeInfo* definition = Type("Mirvalen.SmartProperty`1");
    const TypeInfo* instance = ReflectionUtility::GetType("Mirvalen.SmartProperty`1[[System.Int32, mscorlib]]");
    EXPECT_TRUE(ReflectionUtility::InheritsOrImplements(instance, definition));
    EXPECT_FALSE(ReflectionUtility::InheritsOrImplements(Type("Tests.Derived"), definition));
    EXPECT_TRUE(ReflectionUtility::InheritsOrImplements(Type("Tests.Derived"), Type("Tests.Base")));
}

// TypeInfo::Fields holds only the fields a type declares itself, so the full list has to be
// gathered from the derived type up to its base. A null type gives an empty list.
TEST_F(ReflectionUtilityTest, FieldsOfDerivedTypeComeBeforeBaseFields)
{
    std::vector<std::string> names;
    for (const auto* field : ReflectionUtility::GetAllFieldsForType(Type("Tests.Derived"))) names.push_back(field->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ownField", "baseField"}));
    EXPECT_TRUE(ReflectionUtility::GetAllFieldsForType(nullptr).empty());
}

TEST_F(ReflectionUtilityTest, CheckedCreationRefusesTypesThatDoNotDerive)
{
    Testing::LogCapture log;
    EXPECT_TRUE(ReflectionUtility::CreateInstance<IService>("Tests.ClockService, Tests"));
    // DataService exists but has no link to IService, so the checked form returns an empty result
    // and logs the reason.
    EXPECT_FALSE(ReflectionUtility::CreateInstance<IService>("Mirvalen.Data.DataService"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "is not a Tests.IService"));
    EXPECT_FALSE(ReflectionUtility::CreateInstance<IService>("Tests.Nothing"));
    EXPECT_EQ(ReflectionUtility::CreateInstance(static_cast<const TypeInfo*>(nullptr)), nullptr);
    // The unchecked form has no expected base to test against; an interface cannot be created, and
    // the exception reaches the caller.
    EXPECT_THROW(ReflectionUtility::CreateInstance("Tests.IService"), Reflection::TypeCreationException);
}

// Only kinds for which TypeInfo::IsValueType holds have a default object. Strings and classes
// answer nullptr, while an open generic definition is treated as a bad argument.
TEST_F(ReflectionUtilityTest, DefaultValuesExistForValueTypesOnly)
{
    Exceptions::Initialize(nullptr);
    auto zero = ReflectionUtility::GetDefaultValue(Type("System.Int32"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(*static_cast<int*>(zero.get()), 0);
    EXPECT_EQ(ReflectionUtility::GetDefaultValue(Type("System.String")), nullptr);
    EXPECT_EQ(ReflectionUtility::GetDefaultValue(Type("Tests.AudioService")), nullptr);
    EXPECT_THROW(ReflectionUtility::GetDefaultValue(Type("Mirvalen.SmartProperty`1")), ArgumentException);
}

TEST_F(ReflectionUtilityTest, CollectionQueriesDescribeElementsAndValues)
{
    Exceptions::Initialize(nullptr);
    auto& registry = TypeRegistry::Current();
    // TypeOf describes the C++ container even though the fixture never registered it; the lookup
    // by name at the end must return this very pointer.
    const TypeInfo* list = registry.TypeOf<std::vector<int>>();
    const TypeInfo* map = registry.TypeOf<Reflection::OrderedDictionary<std::string, Derived>>();
    EXPECT_TRUE(ReflectionUtility::IsListOrArray(list));
    EXPECT_TRUE(ReflectionUtility::IsListOrArray(ReflectionUtility::GetType("Tests.Base[]")));
    EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(list), Type("System.Int32"));
    EXPECT_TRUE(ReflectionUtility::IsDictionary(map));
    EXPECT_FALSE(ReflectionUtility::IsDictionary(list));
    EXPECT_EQ(ReflectionUtility::GetDictionaryValueFieldInfo(map)->FieldType(), Type("Tests.Derived"));
    EXPECT_THROW(ReflectionUtility::GetArrayTypeElementType(map), ArgumentException);
    try {
        ReflectionUtility::GetDictionaryValueFieldInfo(list);
        ADD_FAILURE();
    } catch (const ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Give type is not an dictionary type");
    }
    // The lists made on request resolve by name afterwards.
    EXPECT_EQ(ReflectionUtility::GetType("System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib"), list);
}

} // namespace
} // namespace Mirvalen::Utility
