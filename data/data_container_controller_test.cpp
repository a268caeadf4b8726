/*
 * Exercises single container controllers, then the registry that owns several of them, by writing
 * data to the stored settings, starting a controller over it and reading back what reached the
 * property registry. Data gets into storage either straight through a data container or through a
 * first controller that is then replaced by a new one, which plays the next start of the program.
 * The second fixture builds on the first and shares its properties member, which points to the
 * registry of the controller or controllers made last. The helpers read their results as soon as a
 * call returns, so the tests rely on answers that come before the call ends.
 */
#include "data/data_container_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/data_container_controllers.h"
#include "data/data_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;

// Definitions name their provider and formatter by these registered names, so SetUp has to
// register the data types before a controller is made.
constexpr const char* Keepbox = "Mirvalen.Data.KeepboxDataProvider";
constexpr const char* Chunks = "Mirvalen.Data.StringContainerToDictionaryProviderFormatter";
constexpr const char* Entries = "Mirvalen.Data.DictionaryContainerFormatter";

// The two converters do not commute, so the final number shows which ones ran and in what order: 2
// gives 30 with AddOne then TimesTen, but 21 the other way round.
struct AddOne : ISmartPropertyConverter {
    std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> holder) override
    {
        // The cast throws if the holder contains anything but an int, so these converters fit only
        // int properties. The old holder is left unchanged and a new one is returned.
        return std::make_shared<SmartProperty<int>>(std::any_cast<int>(holder->UntypedValue()) + 1);
    }
};
struct TimesTen : ISmartPropertyConverter {
    std::shared_ptr<ISmartProperty> ConvertSmartProperty(std::shared_ptr<ISmartProperty> holder) override
    {
        return std::make_shared<SmartProperty<int>>(std::any_cast<int>(holder->UntypedValue()) * 10);
    }
};

std::size_t DumpCount()
{
    const auto folder = Platform::Application::PersistentDataPath() / "DataContainerDump";
    // A directory iterator throws on a folder that does not exist, and the folder is absent until
    // something has been dumped, so absence has to count as zero.
    if (!std::filesystem::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class DataContainerControllerTest : public Testing::FrameworkTest {
protected:
    // The names given to the converters here are the ones the property definitions list.
    // Registration has to come before any start that needs a conversion.
    void SetUp() override
    {
        auto& registry = framework.Registry();
        RegisterDataTypes(registry);
        registry.Class<AddOne>("Test.AddOne", "Tests").Implements<ISmartPropertyConverter>();
        registry.Class<TimesTen>("Test.TimesTen", "Tests").Implements<ISmartPropertyConverter>();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }
    // The cache is reached through a static call and outlives the fixture, so it is emptied on
    // both sides of a test. Otherwise a container made in one test could be handed to the next.
    void TearDown() override { DataConfigNodeExtensions::ResetAllDataContainersCache(); }

    // A "Local" container whose storage moved from entries ("1") to chunks ("0").
    static std::shared_ptr<DataContainerConfiguration> Configuration(std::vector<DataContainerDefinition> history)
    {
        auto configuration = std::make_shared<DataContainerConfiguration>();
        // Tests that create properties for this container pass the same key in ContainerKey, and
        // the expected error text in the corruption test quotes it.
        configuration->key = "Local";
        // Store passes the same identifier when it makes its container. If the two differed, the
        // controller would look for the data under another identity.
        configuration->uniqueDataIdentifier = "0";
        // Start reads its flag right after Initialize returns, so an answer that arrived later
        // from another thread would be missed.
        configuration->serializeOnThread = false;
        // The tests list definitions from oldest to newest. With two entries the last is the
        // storage in use and the first is only a source of older data.
        configuration->dataContainerDefinitionHistory = std::move(history);
        return configuration;
    }
    // Builds a controller with a fresh property registry. The fixture's properties member moves on
    // to the new registry, so Coins reads the latest controller's data even while an earlier
    // controller is still alive with its own.
    std::shared_ptr<DataContainerController> Controller(std::shared_ptr<DataContainerConfiguration> configuration,
                                                        std::string profile = "")
    {
        // Each controller here stands for a new start with its own configuration.
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        auto node = std::make_shared<DataConfigNode>();
        // The node receives a copy of the configuration while the controller shares the original,
        // so a test should finish editing the configuration before it calls this.
        node->dataContainers = {*configuration};
        properties = std::make_shared<Properties>();
        properties->Initialize(node);
        return std::make_shared<DataContainerController>(configuration, std::move(profile), properties);
    }
    // Returns the answer given to the callback. No answer at all also reads as false, and the
    // callback refers to a local variable, so it must not be called after this returns.
    static bool Start(DataContainerController& controller)
    {
        bool started = false;
        controller.Initialize([&](bool ok) { started = ok; });
        return started;
    }
    // Writes one coins record through a bare data container, with no controller and no registry
    // involved. This lets a test place data in a chosen storage, or change it behind a running
    // controller.
    static void Store(const DataContainerDefinition& definition, int coins, const std::string& profile = "")
    {
        auto container = DataContainerController::CreateDataContainer("0", profile, &definition);
        container->Initialize(false, nullptr);
        auto record = std::make_shared<PropertyData>();
        record->Key = "coins";
        record->SetProperty(std::make_shared<SmartProperty<int>>(coins));
        container->SaveAll({{"coins", record}}, true, nullptr);
    }
    // Returns -1 when the registry has no coins record. Stored test values are therefore kept
    // non-negative, so that -1 can only mean absence.
    int Coins() const
    {
        auto record = properties->GetPropertyData("coins");
        return record ? std::any_cast<int>(record->Property()->UntypedValue()) : -1;
    }
    static std::shared_ptr<Platform::StoredSettings> Settings() { return Platform::StoredSettings::Current(); }

    Testing::LogCapture log;
    std::shared_ptr<Properties> properties;
    // The last flag of a definition is its profile support. This one and unprofiledOlder differ in
    // nothing else, and both use the formatter that keeps one entry per property.
    const DataContainerDefinition older{Keepbox, Entries, SerializationFormat::Json, true};
    const DataContainerDefinition current{Keepbox, Chunks, SerializationFormat::Binary, true};
    const DataContainerDefinition unprofiledOlder{Keepbox, Entries, SerializationFormat::Json, false};
};

// Checks which storage wins at a start. Current data is preferred, older data is used when the
// current storage is empty or unreadable, and the start fails only when unreadable current data
// has nothing older to replace it. An entirely empty storage is a normal first start.
TEST_F(DataContainerControllerTest, LoadPathFollowsTheDefinitionHistory)
{
    struct Case {
        const char* name;
        int olderCoins;     // -1: nothing stored
        int currentCoins;   // -1: nothing stored, -2: unreadable text
        bool started;
        int coins;
        std::size_t dumps;
    };
    // In the fourth row the older value 1 replaces the unreadable text: the start succeeds and one
    // dump is written. In the fifth row the dump is written as well, but there is nothing to fall
    // back to, so the start fails and Coins gives -1.
    const Case cases[] = {
        {"current holds data", 1, 2, true, 2, 0},
        {"current empty, older holds data", 1, -1, true, 1, 0},
        {"all empty", -1, -1, true, -1, 0},
        {"current unreadable, older readable", 1, -2, true, 1, 1},
        {"current unreadable, no older data", -1, -2, false, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs empty storage and an empty dump folder, because DumpCount counts
        // whatever is in the folder, including dumps from the row before.
        Settings()->DeleteAll();
        std::filesystem::remove_all(Platform::Application::PersistentDataPath() / "DataContainerDump");
        // The older storage was not profiled, the current one is: their entries and key lists stay apart.
        if (c.olderCoins >= 0) Store(unprofiledOlder, c.olderCoins);
        if (c.currentCoins >= 0) Store(current, c.currentCoins, "p1");
        // The second entry names the first as its chunk, so the formatter finds data that it then
        // cannot read. With neither entry the row would test empty storage instead.
        if (c.currentCoins == -2) {
            Settings()->SetString("p1#chunk_0_0", "AAAA");
            Settings()->SetString("p1#dict_formatter_meta_0", "chunk_0_0");
        }
        auto controller = Controller(Configuration({unprofiledOlder, current}), "p1");
        std::vector<std::string> errors;
        // The handler has to be added before Start, since the error is announced during the start.
        controller->DataFormatError().Add([&](const std::string& key) { errors.push_back(key); });
        EXPECT_EQ(Start(*controller), c.started);
        EXPECT_EQ(controller->IsInitialized(), c.started);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(DumpCount(), c.dumps);
        // The format error is announced only when the start fails. In the fourth row a dump exists
        // but no error is raised, because older data took over.
        EXPECT_EQ(errors.size(), c.started ? 0u : 1u);
        if (c.started && c.coins >= 0) {
            // Older data were moved into the current storage; the older storage keeps its copy.
            auto reader = Controller(Configuration({current}), "p1");
            // This reader knows only the current definition, so it cannot reach the older storage.
            // Finding the coins here proves that the first start wrote them to the current one.
            ASSERT_TRUE(Start(*reader));
            EXPECT_EQ(Coins(), c.coins);
        }
    }
}

// Raises the provider's update events by hand, once for the whole container and once for a single
// key, and checks that they change the registry while the controller runs and no longer after it
// has been stopped.
TEST_F(DataContainerControllerTest, OutsideUpdatesReachTheRegistryOnlyWhileRunning)
{
    // One stored entry per property, so that a provider can announce the update of a single one.
    Store(older, 6);
    auto controller = Controller(Configuration({older}));
    ASSERT_TRUE(Start(*controller));
    std::vector<std::string> errors;
    controller->DataFormatError().Add([&](const std::string& key) { errors.push_back(key); });
    const auto provider = controller->DataProvider();

    // A provider announces an update after it has read the new stored data.
    Store(older, 7);
    // LoadAll alone refreshes the provider's records. The event raised next is what makes the
    // controller carry them over to the registry.
    provider->LoadAll();
    provider->DataUpdated()();
    EXPECT_EQ(Coins(), 7);
    Store(older, 8);
    // The same two steps for one key: the provider reads the single entry, then announces that key
    // alone.
    provider->Load("coins");
    provider->PropertyDataUpdated()("coins");
    EXPECT_EQ(Coins(), 8);

    EXPECT_TRUE(errors.empty());

    Store(older, 9);
    auto restarted = Controller(Configuration({older}));
    ASSERT_TRUE(Start(*restarted));
    // The start merged 9. The value 10 is stored, loaded and announced only after this stop, so a
    // registry that still holds 9 shows that the controller no longer listens.
    restarted->Deinitialize();
    Store(older, 10);
    restarted->DataProvider()->LoadAll();
    restarted->DataProvider()->DataUpdated()();
    EXPECT_EQ(Coins(), 9);
}

TEST_F(DataContainerControllerTest, CorruptedContainerRefusesEverySave)
{
    // The controller is made with an empty profile, so these keys carry no profile prefix, unlike
    // the p1 entries in the load path test.
    Settings()->SetString("chunk_0_0", "AAAA");
    Settings()->SetString("dict_formatter_meta_0", "chunk_0_0");
    auto controller = Controller(Configuration({current}));
    EXPECT_FALSE(Start(*controller));
    EXPECT_TRUE(controller->IsDataCorrupted());
    // Left empty, this would show that the callback was never called. The comparison below
    // therefore checks both that an answer came and its exact text.
    std::optional<std::string> error;
    controller->SaveAllProperties(true, [&](bool saved, auto text) {
        EXPECT_FALSE(saved);
        error = text;
    });
    EXPECT_EQ(error, "Trying to save properties of data container 'Local'. Saving is not possible after data has been "
                     "corrupted.");
    // The refused save must leave the unreadable text in place, so that the stored data is not
    // overwritten by an empty or partial registry.
    EXPECT_EQ(Settings()->GetString("chunk_0_0"), "AAAA");
    // Started again it reads and merges again, but stays refused.
    EXPECT_FALSE(Start(*controller));
    EXPECT_FALSE(controller->IsInitialized());
}

// A record's version is the number of converters already applied to it, and so the index of the
// next one to run. From version 0 the value 2 becomes 3, 30 and 31. From version 1 it becomes 20
// and 21. At version 3 nothing is left to run.
TEST_F(DataContainerControllerTest, ConvertersRunFromTheStoredVersionOn)
{
    struct Case {
        std::uint32_t version;
        std::vector<std::string> converters;
        int coins;
        std::uint32_t versionAfter;
    };
    const Case cases[] = {
        {0, {"Test.AddOne", "Test.TimesTen", "Test.AddOne"}, 31, 3},
        {1, {"Test.AddOne", "Test.TimesTen", "Test.AddOne"}, 21, 3},
        {3, {"Test.AddOne", "Test.TimesTen", "Test.AddOne"}, 2, 3},
        {0, {"Test.AddOne", "Test.Missing"}, 2, 0}, // a converter that cannot be made changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Without this the writer would load the record of the previous row and convert it before
        // the new version is set.
        Settings()->DeleteAll();
        auto configuration = Configuration({current});
        configuration->propertiesDefinitions = {{"coins", c.converters}};
        {
            auto writer = Controller(configuration);
            ASSERT_TRUE(Start(*writer));
            auto coins = properties->GetProperty<int>("coins", 2, ContainerKey{"Local"});
            // The version is set by hand before saving, so the stored record looks as if it had
            // been written when only that many converters existed.
            properties->GetPropertyData("coins")->SetVersion(c.version);
            writer->SaveAllProperties(true, nullptr);
        }
        auto controller = Controller(configuration);
        ASSERT_TRUE(Start(*controller));
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(properties->GetPropertyData("coins")->Version(), c.versionAfter);
    }
}

// An unusable formatter name does not stop the start. The controller reports success, so only
// IsFallbackProvider and the logged error tell the caller that the data is not in the configured
// storage.
TEST_F(DataContainerControllerTest, UnknownFormatterFallsBackToTheDefaultContainer)
{
    auto controller = Controller(Configuration({{Keepbox, "Test.NoSuchFormatter", SerializationFormat::Json, true}}));
    EXPECT_TRUE(Start(*controller));
    EXPECT_TRUE(controller->IsFallbackProvider());
    EXPECT_TRUE(log.Contains(LogType::Error, "will use default data dataContainerKey"));
    EXPECT_FALSE(Start(*controller)); // already started
}

// Tries to delete from inside a value handler, which runs while the start is still merging stored
// records into the registry.
TEST_F(DataContainerControllerTest, DeleteAllDuringAMergeIsRefused)
{
    Store(current, 5);
    auto controller = Controller(Configuration({current}));
    // The property has to exist before the start so that a handler can be attached. The merge then
    // changes it from 0 to 5, and that change fires the handler.
    auto coins = properties->GetProperty<int>("coins", 0, ContainerKey{"Local"});
    std::optional<bool> deleted;
    coins->ValueChanged().Add([&](const int&) { controller->DeleteAllProperties([&](bool ok) { deleted = ok; }); });
    ASSERT_TRUE(Start(*controller));
    // The optional tells a refusal from silence: the delete must answer false, not just stay
    // unanswered.
    EXPECT_EQ(deleted, false);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Deleting properties is not possible while properties are being set up."));
    EXPECT_EQ(Coins(), 5);
}

// Saves only the new property after a clear. If the container still held the cleared coins record
// at that point, writing the container out could store it again.
TEST_F(DataContainerControllerTest, ClearThenSavePropertyDoesNotBringClearedDataBack)
{
    auto controller = Controller(Configuration({current}));
    ASSERT_TRUE(Start(*controller));
    properties->GetProperty<int>("coins", 4, ContainerKey{"Local"});
    controller->SaveAllProperties(true, nullptr);
    bool cleared = false;
    controller->DeleteAllProperties([&](bool ok) { cleared = ok; });
    ASSERT_TRUE(cleared);
    properties->GetProperty<int>("gems", 8, ContainerKey{"Local"});
    controller->SaveProperty(properties->GetPropertyData("gems"), true, nullptr);

    // The writing controller's registry would prove nothing about storage, so a new controller and
    // registry read back what was actually saved.
    auto reader = Controller(Configuration({current}));
    ASSERT_TRUE(Start(*reader));
    EXPECT_FALSE(properties->ContainsPropertyKey("coins"));
    EXPECT_TRUE(properties->ContainsPropertyKey("gems"));
}

// Adds helpers that build a whole registry of containers. The conflict controller is constructed
// from profiles, so profiles has to stay declared before it.
class DataContainerControllersTest : public DataContainerControllerTest {
protected:
    Profiles profiles;
    DataConflictController conflicts{profiles};

    // Makes a container with a single definition, so no older storage is involved. The tests give
    // each container of a registry its own identifier, which keeps their stored data apart.
    std::shared_ptr<DataContainerConfiguration> Container(std::string key, std::string identifier, bool profiled,
                                                          const char* formatter = Chunks)
    {
        auto configuration = std::make_shared<DataContainerConfiguration>();
        configuration->key = std::move(key);
        configuration->uniqueDataIdentifier = std::move(identifier);
        configuration->serializeOnThread = false;
        configuration->dataContainerDefinitionHistory = {{Keepbox, formatter, SerializationFormat::Json, profiled}};
        return configuration;
    }
    // Builds the registry and starts its automatic containers before returning. Handlers added by
    // a test therefore miss those first starts. Unlike Controller, it does not reset the data
    // container cache between two registries of one test.
    std::unique_ptr<DataContainerControllers> Registry(const DataContainerConfigurations& configurations,
                                                       const std::string& profile)
    {
        auto node = std::make_shared<DataConfigNode>();
        // Cleared first so that the node lists exactly the given containers, whatever a new node
        // starts with.
        node->dataContainers.clear();
        for (const auto& c : configurations) node->dataContainers.push_back(*c);
        properties = std::make_shared<Properties>();
        properties->Initialize(node);
        auto registry = std::make_unique<DataContainerControllers>(properties, conflicts);
        registry->InitializeDataContainerControllers(configurations, profile);
        return registry;
    }
    // True only if every container confirmed its save before returning. A registry without
    // containers also gives true.
    static bool SaveAll(DataContainerControllers& registry)
    {
        bool all = true;
        for (const auto& [key, controller] : registry.Controllers()) {
            controller->SaveAllProperties(true, [&](bool saved, auto) { all = all && saved; });
        }
        return all;
    }
};

// Follows one container through a repeated start, a stop and a restart, and checks what each query
// answers for a key that was never configured.
TEST_F(DataContainerControllersTest, StartsStopsAndAnswersByKey)
{
    std::vector<std::string> events;
    auto registry = Registry({Container("A", "0", true), Container("B", "1", true, Entries)}, "");
    registry->WillInitializeContainer().Add([&](const std::string& key) { events.push_back("will " + key); });
    registry->ContainerInitializationSucceeded().Add([&](const std::string& key) { events.push_back("ok " + key); });
    EXPECT_TRUE(registry->IsContainerInitialized("A"));
    EXPECT_TRUE(registry->IsContainerAvailable("B"));
    EXPECT_FALSE(registry->IsContainerAvailable("C"));
    // An unknown key counts as having a correct format, although the same key is not available.
    // Correct here means only that no corruption is known.
    EXPECT_TRUE(registry->IsDataFormatCorrect("C"));
    EXPECT_NE(registry->GetDataProvider("A"), nullptr);

    std::optional<bool> result;
    registry->InitializeDataContainer("A", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false); // already started, but announced
    // The automatic start came before the handlers were added, so the list holds just the
    // announcement of the repeated attempt. No success follows it, because the controller refused.
    EXPECT_EQ(events, std::vector<std::string>{"will A"});
    registry->DeinitializeDataContainer("A", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_FALSE(registry->IsContainerInitialized("A"));
    const auto container = registry->Controllers().Find("A")->get()->GetDataContainer();
    registry->InitializeDataContainer("A", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    // A restart keeps using the data container made by the first start and does not build a second
    // one over the same storage.
    EXPECT_EQ(registry->Controllers().Find("A")->get()->GetDataContainer(), container);
    registry->InitializeDataContainer("C", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Cannot initialize data container 'C'. Container with this key not found."));
}

TEST_F(DataContainerControllersTest, ClearAllCountsEveryAnswer)
{
    std::optional<bool> result;
    // The registry is a temporary that ends with this statement, so the answer has to arrive
    // within the call. With no containers the answer is false, not a trivial success.
    Registry({}, "")->ClearAll([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);

    auto never = Container("C", "2", true);
    never->initializeAutomatically = false; // its data container is never made, so it cannot delete
    auto registry = Registry({Container("A", "0", true), Container("B", "1", true), never}, "");
    properties->GetProperty<int>("coins", 1, ContainerKey{"A"});
    // Emptied so that the false left by the previous call cannot pass for the answer of the next
    // one.
    result.reset();
    registry->ClearAll([&](bool ok) { result = ok; });
    // One failing container makes the total false, but the others are still cleared: exactly one
    // error is logged, for C, and the coins of A are gone.
    EXPECT_EQ(result, false);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Failed to delete properties in 'C'"));
    EXPECT_FALSE(properties->ContainsPropertyKey("coins"));
}

// Checks that records passed in any order end up queued at their own containers, and that a
// request naming an unusable container queues nothing.
TEST_F(DataContainerControllersTest, DeletionQueuesGroupByContainer)
{
    auto registry = Registry({Container("A", "0", true), Container("B", "1", true)}, "");
    properties->GetProperty<int>("b1", 1, ContainerKey{"B"});
    properties->GetProperty<int>("a1", 1, ContainerKey{"A"});
    properties->GetProperty<int>("b2", 1, ContainerKey{"B"});
    properties->GetTemporaryProperty<int>("loose", 1);
    const auto b1 = properties->GetPropertyData("b1");
    const auto a1 = properties->GetPropertyData("a1");
    const auto b2 = properties->GetPropertyData("b2");

    // The loose record belongs to no configured container. Although a1 alone would be fine and
    // comes first, the whole request is refused and the queue of A stays empty.
    EXPECT_FALSE(registry->SetupContainersToToDeletePropertiesAndSave({a1, properties->GetPropertyData("loose")}));
    EXPECT_TRUE(registry->Controllers().Find("A")->get()->PropertiesQueuedForDelete().empty());

    const auto keys = registry->SetupContainersToToDeletePropertiesAndSave({b1, a1, b2});
    // Keys come in the order of first appearance in the request, B then A, and not in the order in
    // which the containers were configured.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(registry->Controllers().Find("B")->get()->PropertiesQueuedForDelete(), (std::vector{b1, b2}));
    EXPECT_EQ(registry->Controllers().Find("A")->get()->PropertiesQueuedForDelete(), (std::vector{a1}));
    // Queuing already takes the record out of the container's properties, before anything is
    // saved.
    EXPECT_FALSE(registry->Controllers().Find("B")->get()->GetContainerProperties().Contains("b1"));
    registry->ResetContainerPropertyToDelete(b1);
    EXPECT_EQ(registry->Controllers().Find("B")->get()->PropertiesQueuedForDelete(), (std::vector{b2}));
}

TEST_F(DataContainerControllersTest, ProfileStatesWalkEveryContainerInOrder)
{
    // This local hides the fixture's member of the same name. The conflict controller goes on
    // using the member.
    Profiles profiles;
    // Each pair is a key and a stored identifier. Two keys may share an identifier, and the lookup
    // by identifier then returns the one listed first.
    profiles.Initialize({{"first", "p1"}, {"second", "p2"}, {"copy", "p1"}});
    EXPECT_EQ(profiles.GetProfileByIdentifier("p1")->Key(), "first");
    EXPECT_EQ(profiles.GetProfilesKeys(), (std::vector<std::string>{"first", "second", "copy"}));
    Profiles defaults;
    // An empty list still yields one profile, whose identifier is the empty string.
    defaults.Initialize({});
    EXPECT_EQ(defaults.GetProfilesKeys(), std::vector<std::string>{"DefaultProfile"});
    EXPECT_EQ(defaults.GetProfile("DefaultProfile")->UniqueIdentifier(), "");
    EXPECT_FALSE(defaults.ProfileExists("first"));

    {
        auto writer = Registry({Container("Shared", "9", false), Container("A", "0", true)}, "p2");
        properties->GetProperty<int>("coins", 3, ContainerKey{"A"});
        properties->GetProperty<int>("lang", 3, ContainerKey{"Shared"});
        ASSERT_TRUE(SaveAll(*writer));
    }
    auto registry = Registry({Container("Shared", "9", false), Container("A", "0", true)}, "p1");
    std::vector<std::pair<std::string, bool>> states;
    registry->CheckProfilesStatesSequential(profiles.GetProfiles(), [&](bool ok, auto all) {
        EXPECT_TRUE(ok);
        for (const auto& state : all) states.emplace_back(state->Key(), state->IsEmpty());
    });
    // Only the coins saved under p2 count, so second is the one filled profile. The value in the
    // unprofiled Shared container makes no profile look used, and copy gives the same answer as
    // first because both use p1.
    EXPECT_EQ(states, (std::vector<std::pair<std::string, bool>>{{"first", true}, {"second", false}, {"copy", true}}));
    states.clear();
    // With no containers there is nothing to hold data, so even second, filled a moment ago, is
    // reported as empty.
    Registry({}, "")->CheckProfilesStatesSequential(profiles.GetProfiles(), [&](bool, auto all) {
        for (const auto& state : all) states.emplace_back(state->Key(), state->IsEmpty());
    });
    EXPECT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[1].second);
}

// Clears the running profile, then changes an existing property, adds a new one and saves both.
// The clear must neither block those later saves nor undo them at the next start.
TEST_F(DataContainerControllersTest, ClearingTheCurrentProfileKeepsWhatIsSavedAfterwards)
{
    Profiles profiles;
    profiles.Initialize({});
    const auto profile = profiles.GetProfile("DefaultProfile");
    {
        auto registry = Registry({Container("Internal", "1", false, Entries), Container("Local", "0", true)}, "");
        properties->GetProperty<std::string>("dataServiceCurrentProfileId", std::string("p7"), ContainerKey{"Internal"});
        auto coins = properties->GetProperty<int>("coins", 1, ContainerKey{"Local"});
        ASSERT_TRUE(SaveAll(*registry));
        bool cleared = false;
        registry->ClearProfileData(profile, [&](bool ok) { cleared = ok; });
        ASSERT_TRUE(cleared);
        // This holder was obtained before the clear. Writing through it and saving must store 2,
        // although its old record has been deleted from storage.
        coins->SetValue(2);
        properties->GetProperty<int>("gems", 5, ContainerKey{"Local"});
        ASSERT_TRUE(SaveAll(*registry));
    }
    // The next start: what was saved after the clear loads, and the shared container was never cleared.
    auto registry = Registry({Container("Internal", "1", false, Entries), Container("Local", "0", true)}, "");
    // Reads the second registry's properties, so the 2 comes from storage and not from the holder
    // changed above.
    EXPECT_EQ(Coins(), 2);
    EXPECT_TRUE(properties->ContainsPropertyKey("gems"));
    auto current = properties->GetPropertyData("dataServiceCurrentProfileId");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(current->Property()->UntypedValue()), "p7");
}

} // namespace
} // namespace Mirvalen::Data
