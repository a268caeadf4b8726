/*
 * Drives containers through real saves and loads over the installed stored settings, then checks
 * what a newly opened container reads back. The fixture opens each container on the same provider
 * key, so a second one for the same profile sees what the first stored, and reopening the settings
 * from their file shows what was really written. For threaded saves a hand-run worker holds the
 * jobs, which lets a test place a newer save or a deletion between the start of a save and its
 * result. The settings and the worker are shared by the whole process, so tests clear the settings
 * between formatters and the fixture drops the worker afterwards.
 */
#include "data/data_container.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <thread>

#include "core/utility/thread_utility.h"
#include "data/data_config_node_extensions.h"
#include "data/data_container_utility.h"
#include "data/data_types.h"
#include "data/string_serialized_data_container.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;
using Utility::ThreadUtility;

// Type names that are looked up in the type registry, so they must match registered names exactly.
// The tests below rely on how the two formatters store: Chunks puts its text under chunk keys,
// while Entries gives each record a settings key of its own.
constexpr const char* Keepbox = "Mirvalen.Data.KeepboxDataProvider";
constexpr const char* Chunks = "Mirvalen.Data.StringContainerToDictionaryProviderFormatter";
constexpr const char* Entries = "Mirvalen.Data.DictionaryContainerFormatter";

// Holds serialization jobs until the test runs them.
class ManualWorker : public ISerializationWorker {
public:
    // Only queues, so a threaded save stays pending until the test lets it go on.
    void Run(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    // Runs the oldest job on the calling thread. There must be one, since front() on an empty
    // deque is undefined. The job leaves the queue before it runs, so a job that queues another
    // finds the queue in order.
    void RunNext()
    {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    std::deque<std::function<void()>> jobs;
};

// The container key "Local" is also the configured container that the CreateAndSetupDataContainer
// test asks for.
std::shared_ptr<PropertyData> Record(const std::string& key, int value)
{
    auto record = std::make_shared<PropertyData>();
    record->Key = key;
    record->RequestDataContainerKey = "Local";
    record->SetProperty(std::make_shared<SmartProperty<int>>(value));
    return record;
}

// Gives -1 for a missing key as well as for a null record, so test values should not be negative.
// A value that is not an int makes any_cast throw and fails the test.
int ValueOf(const PropertyDataMap& records, const std::string& key)
{
    const auto* record = records.Find(key);
    if (!record || !*record) return -1;
    return std::any_cast<int>((*record)->Property()->UntypedValue());
}

// A missing folder counts as zero, because a directory_iterator on a path that does not exist
// would throw. The count is absolute, so the tests expect no dumps to be there when they start.
std::size_t DumpCount()
{
    const auto folder = Platform::Application::PersistentDataPath() / "DataContainerDump";
    if (!std::filesystem::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class DataContainerTest : public Testing::FrameworkTest {
protected:
    // Containers are made from type names, so the types must be registered before the first Open.
    void SetUp() override { RegisterDataTypes(Registry()); }
    // The worker is static state of the serializer; without this reset a ManualWorker would stay
    // in place for the next test and its jobs would never run.
    void TearDown() override { BinarySerializer::SetWorker(nullptr); }

    // Makes a new container and provider on each call, with nothing carried over in memory from an
    // earlier one. The key "0" is the one that shows up in "chunk_0_0" and
    // "dict_formatter_meta_0". The result of the initialization is not passed on, so tests with
    // damaged data look at the load instead.
    std::shared_ptr<DataContainer> Open(const char* formatter, SerializationFormat format, bool onThread = false,
                                        std::string profile = "")
    {
        const DataContainerDefinition definition{Keepbox, formatter, format, true};
        auto container = DataContainerUtility::CreateDataContainer(formatter);
        container->SetupProvider("0", profile, &definition);
        container->SetSerializeOnThread(onThread);
        container->Initialize(false, nullptr);
        return container;
    }
    // Expects the load to succeed; tests that plant damaged data call TryLoad or TryLoadAll
    // themselves.
    static PropertyDataMap Load(DataContainer& container)
    {
        PropertyDataMap records;
        EXPECT_TRUE(container.TryLoadAll(records, nullptr));
        return records;
    }
    // Works only for saves that answer before they return, which is why `forced` defaults to true.
    // A pending threaded save would return false here, and its callback would later write to a
    // local variable that is gone.
    static bool SaveAll(DataContainer& container, PropertyDataMap records, bool forced = true)
    {
        bool result = false;
        container.SaveAll(std::move(records), forced, [&](bool saved, auto) { result = saved; });
        return result;
    }
    // Makes later loads depend on what reached the file, not on values still held in memory. The
    // path is read first because there is no current instance to ask after Install(nullptr).
    void Restart()
    {
        const auto file = StoredSettings()->File();
        Platform::StoredSettings::Install(nullptr);
        Platform::StoredSettings::Install(Platform::StoredSettings::Open(file));
    }
    static std::shared_ptr<Platform::StoredSettings> StoredSettings() { return Platform::StoredSettings::Current(); }

    Testing::LogCapture log;
};

TEST_F(DataContainerTest, BothKindsAndFormatsRoundTripThroughTheStoredSettings)
{
    const std::pair<const char*, SerializationFormat> cases[] = {
        {Chunks, SerializationFormat::Binary}, {Chunks, SerializationFormat::Json},
        {Entries, SerializationFormat::Binary}, {Entries, SerializationFormat::Json}};
    for (const auto& [formatter, format] : cases) {
        SCOPED_TRACE(std::string(formatter) + (format == SerializationFormat::Json ? " Json" : " Binary"));
        // All four cases use the same provider key, so data left by one format would be read by
        // the next case.
        StoredSettings()->DeleteAll();
        auto container = Open(formatter, format);
        ASSERT_TRUE(SaveAll(*container, {{"coins", Record("coins", 300)}, {"level", Record("level", 7)}}));
        Restart();
        auto reopened = Open(formatter, format);
        const PropertyDataMap loaded = Load(*reopened);
        EXPECT_EQ(loaded.size(), 2u);
        EXPECT_EQ(ValueOf(loaded, "coins"), 300);
        EXPECT_EQ(ValueOf(loaded, "level"), 7);
        EXPECT_EQ(reopened->GetPropertyValue<int>("coins"), 300);
        EXPECT_EQ(reopened->GetPropertyValue<int>("missing", 5), 5);
        EXPECT_TRUE(log.Contains(LogType::Error, "Property not found: missing"));
    }
}

TEST_F(DataContainerTest, ThreadedBinarySaveAnswersOnTheMainThreadAfterTheQueueIsDrained)
{
    auto container = Open(Chunks, SerializationFormat::Binary, /*onThread=*/true);
    std::optional<bool> result;
    container->SaveAll({{"coins", Record("coins", 3)}}, false, [&](bool saved, auto) {
        EXPECT_TRUE(ThreadUtility::IsMainThread());
        result = saved;
    });
    // Still empty, because the answer waits in the main thread's callback queue.
    EXPECT_FALSE(result);
    // Joining comes first so that the job has finished and queued its answer; invoking the
    // callbacks any earlier could find the queue empty.
    ThreadUtility::JoinAllThreads();
    ThreadUtility::InvokeAwaitingCallbacks();
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(ValueOf(Load(*Open(Chunks, SerializationFormat::Binary)), "coins"), 3);

    // Forced synchronous and Json saves answer before they return, Json with a warning when asked for a thread.
    result.reset();
    // `forced` overrides the thread setting the container was opened with.
    container->SaveAll({{"coins", Record("coins", 4)}}, true, [&](bool saved, auto) { result = saved; });
    EXPECT_TRUE(result.value_or(false));
    auto json = Open(Chunks, SerializationFormat::Json, true, "p2");
    result.reset();
    json->SaveAll({{"coins", Record("coins", 5)}}, false, [&](bool saved, auto) { result = saved; });
    EXPECT_TRUE(result.value_or(false));
    // Exactly one warning: the Json save gave it, and neither binary save added another.
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(DataContainerTest, AnOlderThreadedResultNeverOverwritesANewerSave)
{
    auto worker = std::make_shared<ManualWorker>();
    BinarySerializer::SetWorker(worker);
    for (const char* formatter : {Chunks, Entries}) {
        SCOPED_TRACE(formatter);
        StoredSettings()->DeleteAll();
        auto container = Open(formatter, SerializationFormat::Binary, /*onThread=*/true);
        std::optional<bool> older;
        container->SaveAll({{"coins", Record("coins", 1)}}, false, [&](bool saved, auto) { older = saved; });
        // One waiting job proves that the save of 1 has not been stored. The forced save of 2 then
        // finishes without going through the worker's queue.
        ASSERT_EQ(worker->jobs.size(), 1u);
        ASSERT_TRUE(SaveAll(*container, {{"coins", Record("coins", 2)}}, /*forced=*/true));
        worker->RunNext(); // the older snapshot's answer comes last
        // The overtaken save still reports success, although its value 1 is not what stays stored.
        // RunNext ran on the main thread, so the answer came without invoking the awaiting
        // callbacks.
        EXPECT_TRUE(older.value_or(false));
        Restart();
        EXPECT_EQ(ValueOf(Load(*Open(formatter, SerializationFormat::Binary)), "coins"), 2);
    }
}

TEST_F(DataContainerTest, ResultsOfSavesStartedBeforeDeleteAllAreDropped)
{
    auto worker = std::make_shared<ManualWorker>();
    BinarySerializer::SetWorker(worker);
    auto container = Open(Chunks, SerializationFormat::Binary, true);
    container->SaveAll({{"coins", Record("coins", 1)}}, false, nullptr);
    bool deleted = false;
    // Answers at once, while the job of the earlier save is still waiting.
    container->DeleteAll([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(deleted);
    // The late result arrives after the deletion; if it were written, the load below would find
    // "coins" again.
    worker->RunNext();
    EXPECT_TRUE(Load(*Open(Chunks, SerializationFormat::Binary)).empty());
}

TEST_F(DataContainerTest, ASavePropertyAfterDeleteAllStoresOnlyThatRecord)
{
    for (const char* formatter : {Chunks, Entries}) {
        SCOPED_TRACE(formatter);
        StoredSettings()->DeleteAll();
        auto container = Open(formatter, SerializationFormat::Binary);
        ASSERT_TRUE(SaveAll(*container, {{"coins", Record("coins", 1)}, {"level", Record("level", 2)}}));
        // Fills the container from storage before the deletion. Records kept in memory past
        // DeleteAll would be saved along with "gems" and give three records, not one.
        Load(*container);
        bool deleted = false;
        container->DeleteAll([&](bool ok) { deleted = ok; });
        ASSERT_TRUE(deleted);
        bool saved = false;
        container->SaveProperty(Record("gems", 9), true, [&](const auto&, bool ok, auto) { saved = ok; });
        ASSERT_TRUE(saved);
        Restart();
        const PropertyDataMap loaded = Load(*Open(formatter, SerializationFormat::Binary));
        EXPECT_EQ(loaded.size(), 1u);
        EXPECT_EQ(ValueOf(loaded, "gems"), 9);
    }
}

TEST_F(DataContainerTest, UnreadableTextIsDumpedOnceAndAPartialSaveThenStoresNothing)
{
    auto container = Open(Chunks, SerializationFormat::Binary);
    // Writes behind the container's back: a chunk that cannot be read, and the meta entry that
    // names it as the stored chunk.
    StoredSettings()->SetString("chunk_0_0", "bm90IGEgZ3JhcGg=");
    StoredSettings()->SetString("dict_formatter_meta_0", "chunk_0_0");
    auto broken = Open(Chunks, SerializationFormat::Binary);
    std::shared_ptr<PropertyData> record;
    EXPECT_FALSE(broken->TryLoad("coins", record));
    EXPECT_EQ(DumpCount(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Saved invalid data dump at '"));

    // Starts as true so that a callback that never comes fails the check below.
    bool saved = true;
    std::optional<std::string> error;
    // Saving one record needs the others that share its text. They cannot be read, so the save
    // fails and leaves the stored text as it was, instead of replacing it with "coins" alone.
    broken->SaveProperty(Record("coins", 1), true, [&](const auto&, bool ok, auto text) {
        saved = ok;
        error = text;
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Unable to serialize data.");
    EXPECT_EQ(StoredSettings()->GetString("chunk_0_0"), "bm90IGEgZ3JhcGg=");
    EXPECT_EQ(DumpCount(), 2u); // each failed read keeps its own copy
}

TEST_F(DataContainerTest, ADictionaryContainerKeepsItsReadableEntriesAndDumpsEachBadOne)
{
    auto container = Open(Entries, SerializationFormat::Json);
    ASSERT_TRUE(SaveAll(*container, {{"coins", Record("coins", 4)}}));
    StoredSettings()->SetString("a", "{broken");
    StoredSettings()->SetString("b", "{also broken");
    // Extends the index to the two damaged entries; the saved "coins" entry stays readable under
    // its own key.
    StoredSettings()->SetString("dict_formatter_meta_0", "coins;a;b");
    PropertyDataMap records;
    // One bad entry is enough to make the result false, yet the map is still filled.
    EXPECT_FALSE(Open(Entries, SerializationFormat::Json)->TryLoadAll(records, nullptr));
    EXPECT_EQ(ValueOf(records, "coins"), 4);
    // A bad entry keeps its key with a null record, so callers must check the pointer as well as
    // the key.
    ASSERT_TRUE(records.Contains("a"));
    EXPECT_EQ(*records.Find("a"), nullptr);
    EXPECT_EQ(DumpCount(), 2u);
}

TEST_F(DataContainerTest, CreateAndSetupDataContainerBindsAConfiguredContainerToTheGivenProvider)
{
    // The cache outlives a test. It is emptied here so that this test's configuration is read, and
    // again at the end so that later tests do not get it.
    DataConfigNodeExtensions::ResetAllDataContainersCache();
    auto local = Open(Chunks, SerializationFormat::Binary, false, "p1");
    ASSERT_TRUE(SaveAll(*local, {{"coins", Record("coins", 8)}}));

    // Sharing the provider of `local` is what lets the new container read the record saved for
    // "p1".
    std::shared_ptr<IReadonlyDataContainer> readable =
        DataContainerUtility::CreateAndSetupDataContainer("Local", local->Provider());
    ASSERT_NE(readable, nullptr);
    std::optional<bool> opened;
    // The null entry shows that gaps in the list are skipped and do not count as failures.
    DataContainerUtility::InitializeContainersSequentially({readable, nullptr}, [&](bool ok) { opened = ok; });
    EXPECT_EQ(opened, true);
    EXPECT_EQ(readable->GetPropertyValue<int>("coins"), 8);

    EXPECT_EQ(DataContainerUtility::CreateAndSetupDataContainer("Nowhere", local->Provider()), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Data Container Config with key 'Nowhere' not found."));
    DataConfigNodeExtensions::ResetAllDataContainersCache();
}

TEST_F(DataContainerTest, AProviderGivenATypeThatIsNoFormatterReportsItAndKeepsNone)
{
    auto container = Open(Chunks, SerializationFormat::Binary);
    auto provider = container->Provider();
    // A registered type, so only the check for the formatter interface can turn it down.
    const auto* notAFormatter = Registry().TypeOf<PropertyData>();
    provider->SetFormatterObject(nullptr, notAFormatter); // before the framework starts, reported by the log
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "Invalid formatter type. Formatter has to implement IDictionaryProviderFormatter interface"));
    EXPECT_EQ(provider->FormatterObject(), nullptr);
    provider->SetFormatterObject(nullptr, nullptr); // an unknown name: no formatter, nothing to report
    EXPECT_EQ(provider->FormatterObject(), nullptr);
}

TEST_F(DataContainerTest, SerializeAsyncAnswersWithTheBytesOnTheMainThread)
{
    auto worker = std::make_shared<ManualWorker>();
    BinarySerializer::SetWorker(worker);
    PropertyDataMap records{{"coins", Record("coins", 9)}};
    std::optional<SerializedBytes> answer;
    // The records are captured during this call, so the change to 10 below does not reach the
    // bytes, which still hold 9.
    BinarySerializer::SerializeAsync(Reflection::RefOf(records), [&](SerializedBytes result) { answer = std::move(result); });
    records.Find("coins")->get()->SetProperty(std::make_shared<SmartProperty<int>>(10)); // after the snapshot
    ASSERT_EQ(worker->jobs.size(), 1u);
    // Run off the main thread, the job may only queue its answer; it is delivered when the main
    // thread invokes its callbacks.
    std::thread([&] { worker->RunNext(); }).join();
    EXPECT_FALSE(answer);
    ThreadUtility::InvokeAwaitingCallbacks();
    ASSERT_TRUE(answer && answer->bytes);
    const auto back = BinarySerializer::Deserialize<PropertyDataMap>(std::span<const std::uint8_t>(*answer->bytes));
    EXPECT_EQ(ValueOf(*back, "coins"), 9);
    // A null reference is reported by a throw from the call itself, not through the callback.
    EXPECT_THROW(BinarySerializer::SerializeAsync({}, [](SerializedBytes) {}), ArgumentNullException);
}

TEST_F(DataContainerTest, DeletingKeysThatAreNotAllStoredRemovesNothing)
{
    for (const char* formatter : {Chunks, Entries}) {
        SCOPED_TRACE(formatter);
        StoredSettings()->DeleteAll();
        auto container = Open(formatter, SerializationFormat::Json);
        ASSERT_TRUE(SaveAll(*container, {{"coins", Record("coins", 1)}, {"level", Record("level", 2)}}));
        Load(*container);
        std::optional<bool> result;
        // "coins" is stored and "nowhere" is not, so the whole request is refused. Had "coins"
        // been removed anyway, nothing would be left after "level" is deleted below.
        container->DeleteProperties({"coins", "nowhere"}, true, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, false);
        container->DeleteProperty("level", true, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, true);
        const PropertyDataMap loaded = Load(*Open(formatter, SerializationFormat::Json));
        EXPECT_EQ(loaded.size(), 1u);
        EXPECT_EQ(ValueOf(loaded, "coins"), 1);
    }
}

} // namespace
} // namespace Mirvalen::Data
