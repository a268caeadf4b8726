/*
 * Checks the stored settings against real SQLite files in a temporary folder: values are set,
 * saved or left pending, and then looked up in a store newly opened on the same file. Trouble
 * comes from outside the store: raw SQL, overwritten bytes, a file system that fails or stalls on
 * request, and a forked child that is killed. The log is checked beside the values, since a store
 * that cannot write goes on in memory and tells of it by a false Save and a logged error. Several
 * tests of the writer thread hold its write at a known point to make the overlap certain.
 */
#include "platform/settings/stored_settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/resources/application.h"
#include "platform/settings/faulty_vfs_test_support.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Platform {
namespace {

class StoredSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return Application::PersistentDataPath() / StoredSettings::DefaultFileName; }
    // Makes a store of its own, not the shared current one, so what a reopened store holds has
    // come from the file.
    std::shared_ptr<StoredSettings> Open() const { return StoredSettings::Open(File()); }

    // Runs a raw statement on the file through a connection of its own, as another program would.
    void ExecuteOnFile(const char* sql) const
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
        sqlite3_close(database);
    }

    static std::string ReadBytes(const std::filesystem::path& path)
    {
        // Binary mode and stream-buffer iterators keep white space and NUL bytes; a file that
        // cannot be opened gives an empty string.
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    // The files that a bad store was moved to.
    std::vector<std::filesystem::path> MovedAside() const
    {
        std::vector<std::filesystem::path> moved;
        for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
            // The store picks the rest of the name after the hyphen, so only the prefix is
            // compared; the store's own file does not match it.
            if (entry.path().filename().string().starts_with(std::string(StoredSettings::DefaultFileName) +
                                                             ".unreadable-")) {
                moved.push_back(entry.path());
            }
        }
        return moved;
    }

    // Members are destroyed in reverse order, so the log capture ends before the folder goes.
    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
};

TEST_F(StoredSettingsTest, ValuesOfEveryTypeSurviveAReopenExactly)
{
    const std::string big(300'000, 'x');
    // The length is given because the literal holds a NUL, where the constructor without a length
    // would stop: 3 + 1 + 6 + 1 = 11 bytes. The last byte is not valid UTF-8, so the value must be
    // kept as bytes.
    const std::string binary("nul\0inside\xff", 11);
    const float floats[] = {1.5f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    {
        auto settings = Open();
        settings->SetInt("coinsAmount", 1250);
        settings->SetInt("negative", std::numeric_limits<int>::min());
        for (std::size_t i = 0; i < std::size(floats); ++i) settings->SetFloat("float" + std::to_string(i), floats[i]);
        settings->SetString("p1#chunk_0_3", big);
        settings->SetString("binary", binary);
        settings->SetString("empty", "");
        settings->SetString("", "empty key");
        settings->SetString("dict_formatter_meta_-1", "Ünïcødé ✓");
        EXPECT_TRUE(settings->Save());
        EXPECT_FALSE(settings->HasUnsavedChanges());
    }
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("coinsAmount"), 1250);
    EXPECT_EQ(settings->GetInt("negative"), std::numeric_limits<int>::min());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // Bits are compared because == would miss a lost sign (-0.0f equals 0.0f) and would reject
        // a NaN that came back intact. The default of 7.0f is none of the stored values, so a
        // missing entry cannot pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(settings->GetFloat("float" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    }
    EXPECT_EQ(settings->GetString("p1#chunk_0_3"), big);
    EXPECT_EQ(settings->GetString("binary"), binary);
    EXPECT_TRUE(settings->HasKey("empty"));
    EXPECT_EQ(settings->GetString("empty", "default"), "");
    EXPECT_EQ(settings->GetString(""), "empty key");
    EXPECT_EQ(settings->GetString("dict_formatter_meta_-1"), "Ünïcødé ✓");
    EXPECT_EQ(log.Messages().size(), 0u);
}

TEST_F(StoredSettingsTest, ChangesAreReadBackAtOnceAndReachTheFileOnlyOnSave)
{
    {
        auto settings = Open();
        settings->SetInt("saved", 1);
        settings->SetString("deleted", "still on disk");
        ASSERT_TRUE(settings->Save());

        // An overwrite, a new key and a deletion are still pending when the scope ends. Closing
        // the store drops them, as no save was requested.
        settings->SetInt("saved", 2);
        settings->SetInt("unsaved", 3);
        settings->DeleteKey("deleted");
        EXPECT_EQ(settings->GetInt("saved"), 2);
        EXPECT_EQ(settings->GetInt("unsaved"), 3);
        EXPECT_FALSE(settings->HasKey("deleted"));
        EXPECT_TRUE(settings->HasUnsavedChanges());
    }
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("saved"), 1);
    EXPECT_FALSE(settings->HasKey("unsaved"));
    EXPECT_EQ(settings->GetString("deleted"), "still on disk");
}

TEST_F(StoredSettingsTest, DeletionsReachTheFileOnSave)
{
    {
        auto settings = Open();
        settings->SetInt("a", 1);
        settings->SetInt("b", 2);
        ASSERT_TRUE(settings->Save());
        // The order matters: a and b are on disk and must go, c is set after the DeleteAll and
        // must outlive it, and d is deleted before it was ever saved.
        settings->DeleteAll();
        settings->SetInt("c", 3);
        settings->SetInt("d", 4);
        settings->DeleteKey("d");
        EXPECT_FALSE(settings->HasKey("a"));
        ASSERT_TRUE(settings->Save());
    }
    auto settings = Open();
    EXPECT_FALSE(settings->HasKey("a"));
    EXPECT_FALSE(settings->HasKey("b"));
    EXPECT_FALSE(settings->HasKey("d"));
    EXPECT_EQ(settings->GetInt("c"), 3);
}

TEST_F(StoredSettingsTest, ReadingAKeyAsAnotherTypeAnswersTheDefault)
{
    auto settings = Open();
    settings->SetInt("int", 5);
    settings->SetFloat("float", 2.5f);
    settings->SetString("string", "12");
    // Nothing is converted: an int is not widened to a float and the string "12" is not parsed.
    // The defaults -1 and "none" differ from the stored values, so a conversion would show.
    EXPECT_EQ(settings->GetInt("float", -1), -1);
    EXPECT_EQ(settings->GetInt("string", -1), -1);
    EXPECT_EQ(settings->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(settings->GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(settings->GetString("int", "none"), "none");
    EXPECT_EQ(settings->GetString("float", "none"), "none");
    EXPECT_EQ(settings->GetInt("missing", -1), -1);

    settings->SetString("int", "now a string"); // a set replaces the type with the value
    EXPECT_EQ(settings->GetInt("int", -1), -1);
    EXPECT_EQ(settings->GetString("int"), "now a string");
}

TEST_F(StoredSettingsTest, FailedSaveReportsFalseAndKeepsTheChangesForTheNextSave)
{
    auto settings = Open();
    settings->SetInt("coinsAmount", 10);
    ASSERT_TRUE(settings->Save());
    settings->SetInt("coinsAmount", 20);

    sqlite3* other = nullptr; // another program holding the file's write lock
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so the store's
    // save is refused until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(settings->Save());
    EXPECT_TRUE(settings->HasUnsavedChanges());
    EXPECT_EQ(settings->GetInt("coinsAmount"), 20);
    EXPECT_TRUE(log.Contains(LogType::Error, "could not be saved"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(settings->Save());
    settings.reset();
    EXPECT_EQ(Open()->GetInt("coinsAmount"), 20);
}

TEST_F(StoredSettingsTest, UnreadableStoreIsMovedAsideUnchangedAndAFreshStoreWorks)
{
    // `spoil` leaves a bad file at the store's path; it runs while no store is open on it.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Some of these files are not sound databases, others are sound but not the store's. They
    // share one outcome: the file is moved aside, not repaired or added to. The case with a table
    // of our name shows that the name alone does not make a file ours.
    const Case cases[] = {
        {"garbage", [&] { directory.Write(File(), std::string(4096, 'g')); }},
        {"database of another layout",
         [&] { ExecuteOnFile("CREATE TABLE settings(name TEXT); INSERT INTO settings VALUES('x');"); }},
        {"database of another program",
         [&] { ExecuteOnFile("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 3);"); }},
        {"database of another program with a table of our name",
         [&] { ExecuteOnFile("PRAGMA application_id = 7; CREATE TABLE settings(key TEXT, type INTEGER, value);"); }},
        {"damaged store",
         [&] {
             {
                 auto settings = Open();
                 // The values alone take 2000 * 64 = 128,000 bytes, so the stretch overwritten
                 // below lies well inside the file.
                 for (int i = 0; i < 2000; ++i) settings->SetString("key" + std::to_string(i), std::string(64, 'v'));
                 ASSERT_TRUE(settings->Save());
             }
             // Opening for both input and output keeps the existing bytes; output alone would
             // truncate the file.
             std::fstream stream(File(), std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites bytes 12288 to 28671. SQLite's header at the start stays intact, so the
             // damage is found only by reading further in.
             stream.seekp(4096 * 3);
             const std::string scribble(4096 * 4, '\x5a');
             stream.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case moved aside, so that the count of one below belongs to
        // this case.
        for (const auto& moved : MovedAside()) std::filesystem::remove_all(moved);
        log.Clear();
        c.spoil();
        const std::string before = ReadBytes(File());

        auto settings = Open();
        EXPECT_TRUE(log.Contains(LogType::Error, "could not be read"));
        EXPECT_FALSE(settings->HasKey("name"));
        // The damaged store did hold key1; a partial rescue of its entries could show here.
        EXPECT_FALSE(settings->HasKey("key1"));
        const auto moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved.front()), before) << "moved aside byte for byte as it was";

        settings->SetString("after", "works");
        EXPECT_TRUE(settings->Save());
        settings.reset();
        EXPECT_EQ(Open()->GetString("after"), "works");
        // Were the fresh store left in place, the next case's CREATE TABLE settings would fail on
        // the table that is already there.
        std::filesystem::remove_all(File());
    }
}

TEST_F(StoredSettingsTest, DeviceFaultAtOpenLeavesTheFileAndARestartFindsEverything)
{
    struct Case {
        const char* name;
        // A factory and not an object, since the fault is in force while the FaultyVfs lives, and
        // the store must first be filled without it.
        std::function<std::unique_ptr<Testing::FaultyVfs>()> fault;
    };
    using Fault = Testing::FaultyVfs::Fault;
    const Case cases[] = {
        {"disk full", [] { return std::make_unique<Testing::FaultyVfs>(Fault::DiskFull); }},
        {"cannot open", [] { return std::make_unique<Testing::FaultyVfs>(Fault::CannotOpen); }},
        {"read error", [] { return std::make_unique<Testing::FaultyVfs>(Fault::ReadError); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(File());
        {
            auto settings = Open();
            settings->SetInt("coinsAmount", 1000);
            settings->SetInt("unlockedLevels", 7);
            ASSERT_TRUE(settings->Save());
        }
        const std::string before = ReadBytes(File());
        log.Clear();
        {
            // Declared before the store, so it is destroyed after it: the store closes while the
            // file system it opened through still exists.
            const auto fault = c.fault();
            auto settings = Open();
            // Where the read failed, this sum starts from the default and not from 1000. Saving it
            // would put a wrong amount in the place of the real one, so the Save must refuse.
            settings->SetInt("coinsAmount", settings->GetInt("coinsAmount") + 50);
            EXPECT_FALSE(settings->Save()) << "nothing may overwrite what could not be read";
            EXPECT_TRUE(settings->HasUnsavedChanges());
        }
        EXPECT_TRUE(log.Contains(LogType::Error, "'" + File().string() + "'"));
        // A device fault does not prove the file bad, so unlike an unreadable store it stays where
        // it is.
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_EQ(ReadBytes(File()), before);

        auto restarted = Open();
        EXPECT_EQ(restarted->GetInt("coinsAmount"), 1000);
        EXPECT_EQ(restarted->GetInt("unlockedLevels"), 7);
    }
}

TEST_F(StoredSettingsTest, FolderInThePlaceOfTheFileIsLeftAndTheSessionRunsInMemory)
{
    // Makes the store's path itself a folder; the inner one shows afterwards that its contents
    // were left alone.
    std::filesystem::create_directories(File() / "inner");
    auto settings = Open();
    EXPECT_TRUE(log.Contains(LogType::Error, "kept in memory only"));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_TRUE(std::filesystem::is_directory(File() / "inner"));
    settings->SetInt("coinsAmount", 5);
    EXPECT_EQ(settings->GetInt("coinsAmount"), 5);
    EXPECT_FALSE(settings->Save());
}

TEST_F(StoredSettingsTest, StoreThatCouldNotBeCreatedIsCreatedByALaterSave)
{
    std::shared_ptr<StoredSettings> settings;
    {
        // Ends with this scope while the store lives on, so the next save meets a working device.
        Testing::FaultyVfs full(Testing::FaultyVfs::Fault::DiskFull);
        settings = Open();
        EXPECT_TRUE(log.Contains(LogType::Error, "until it can be created"));
        settings->SetInt("coinsAmount", 5);
        EXPECT_FALSE(settings->Save());
    }
    settings->SetInt("unlockedLevels", 2);
    EXPECT_TRUE(settings->Save()) << "space is back";
    settings.reset();
    auto reopened = Open();
    // The 5 was set before the failed save and the 2 after it; finding both shows that the failure
    // dropped nothing.
    EXPECT_EQ(reopened->GetInt("coinsAmount"), 5);
    EXPECT_EQ(reopened->GetInt("unlockedLevels"), 2);
}

TEST_F(StoredSettingsTest, StoreThatCannotBeCreatedWorksInMemoryAndReportsEverySave)
{
    // A plain file where a folder is needed stops the creation even for a user whom access rights
    // would not stop.
    directory.Write("blocker", "a file where the store's folder should be");
    auto settings = StoredSettings::Open(directory.Root() / "blocker" / "StoredSettings.sqlite");
    EXPECT_TRUE(log.Contains(LogType::Error, "kept in memory only"));
    // With no change pending there is nothing to write, so Save succeeds although it has no file.
    EXPECT_TRUE(settings->Save()) << "nothing to lose yet";
    settings->SetInt("coinsAmount", 5);
    EXPECT_EQ(settings->GetInt("coinsAmount"), 5);
    EXPECT_FALSE(settings->Save());
    EXPECT_TRUE(settings->HasUnsavedChanges());
}

TEST_F(StoredSettingsTest, EntriesOfUnknownFormAreSkippedWithAWarning)
{
    // The returned store is destroyed at the end of this statement, so the raw insert does not
    // meet an open one.
    Open(); // creates the table
    // Type 0 is an int, so 'good' loads as 7. The other three make up the count in the warning: 9
    // is a type the store does not know, 99999999999 does not fit an int, and 'abc' is text under
    // the int type.
    ExecuteOnFile("INSERT INTO settings VALUES('good', 0, 7), ('future', 9, 1), ('wide', 0, 99999999999),"
                  "('textint', 0, 'abc');");
    auto settings = Open();
    EXPECT_EQ(settings->GetInt("good"), 7);
    EXPECT_FALSE(settings->HasKey("future"));
    EXPECT_FALSE(settings->HasKey("wide"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "3 entries of an unknown form were ignored"));
    // A few odd entries do not make the store unreadable; the file stays and its good entries are
    // used.
    EXPECT_EQ(MovedAside().size(), 0u);
}

TEST_F(StoredSettingsTest, CurrentIsTheInstalledStoreOrTheDefaultFileOfTheTest)
{
    auto current = StoredSettings::Current();
    EXPECT_EQ(current->File(), File());
    // Asking twice gives the same object, so callers share one set of pending changes.
    EXPECT_EQ(StoredSettings::Current(), current);
    current->SetInt("outer", 1);
    {
        // While this second folder lives, Current() answers a store of its own, without the outer
        // store's pending change.
        Testing::TemporaryDirectory inner;
        EXPECT_FALSE(StoredSettings::Current()->HasKey("outer")) << "each test folder starts empty";
        auto installed = StoredSettings::Open(inner.Root() / "custom.sqlite");
        StoredSettings::Install(installed);
        EXPECT_EQ(StoredSettings::Current(), installed);
    }
    // The installed store does not outlast the inner folder: Current() is the outer object again,
    // not a reopened copy.
    EXPECT_EQ(StoredSettings::Current(), current);
}

// Forks a child that runs `work`, which reports progress through `signal()`; once the child has signalled `steps`
// times, waits `delay` and kills it outright, as the system kills an app.
void RunAndKill(const std::function<void(const std::function<void()>& signal)>& work, int steps,
                std::chrono::microseconds delay)
{
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        // One byte counts as one step; the cast drops the result of write.
        work([&] { (void)!write(channel[1], "s", 1); });
        // pause() returns after a handled signal, hence the loop. Leaving this branch would let
        // the child run the rest of the test as a second process.
        for (;;) pause();
    }
    // The parent gives up its copy of the write end. With it open, read would wait forever on a
    // child that died early, instead of returning 0 at the end of the stream.
    close(channel[1]);
    char byte;
    for (int i = 0; i < steps; ++i) ASSERT_EQ(read(channel[0], &byte, 1), 1) << "the child ended early";
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, which also releases its file locks before the parent opens
    // the file, and leaves no zombie.
    waitpid(child, &status, 0);
    close(channel[0]);
    // A child that exited by itself was not killed at the chosen moment, and the test would prove
    // nothing.
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST_F(StoredSettingsTest, KilledProcessKeepsTheLastSavedValues)
{
    // Taken before the fork, so that child and parent work on the same path.
    const auto file = File();
    RunAndKill(
        [&](const std::function<void()>& signal) {
            auto settings = StoredSettings::Open(file);
            settings->SetInt("coinsAmount", 100);
            settings->SetString("Unlocked_Level_Index", "4");
            settings->Save();
            // From here on nothing is saved: an overwrite, a deletion and a new key that the
            // parent must not find. The signal follows them, so the first save has returned before
            // the kill.
            settings->SetInt("coinsAmount", 200);
            settings->DeleteKey("Unlocked_Level_Index");
            settings->SetInt("unsaved", 1);
            signal();
        },
        1, std::chrono::microseconds(0));

    auto settings = Open();
    EXPECT_EQ(settings->GetInt("coinsAmount"), 100);
    EXPECT_EQ(settings->GetString("Unlocked_Level_Index"), "4");
    EXPECT_FALSE(settings->HasKey("unsaved"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(StoredSettingsTest, KillDuringALargeSaveLeavesTheOldOrTheNewStateNeverAMix)
{
    // 400 values of 4099 bytes make the second save about 1.6 MB, which gives the kill time to
    // land inside it.
    constexpr int keys = 400;
    const std::string padding(4096, '.');
    // The kill lands at different points of the second save, made on the calling thread or by the writer thread; the
    // outcome must be whole either way.
    for (bool background : {false, true})
    for (int delay : {0, 200, 1000, 3000, 10000, 30000}) {
        SCOPED_TRACE((background ? "in the background, " : "") + std::to_string(delay));
        // A file for each combination, such as kill200b.sqlite for 200 microseconds in the
        // background, so that no run starts from what another left.
        const auto file =
            directory.Root() / ("kill" + std::to_string(delay) + (background ? "b" : "") + ".sqlite");
        RunAndKill(
            [&](const std::function<void()>& signal) {
                auto settings = StoredSettings::Open(file);
                for (int i = 0; i < keys; ++i) settings->SetString("p1#chunk_0_" + std::to_string(i), "old" + padding);
                // The old state is on disk in full before the signal, so even the shortest delay
                // finds a whole store.
                settings->Save();
                for (int i = 0; i < keys; ++i) settings->SetString("p1#chunk_0_" + std::to_string(i), "new" + padding);
                settings->SetInt("new only", 1);
                // Sent just before the second save, so the delay is counted from about its start.
                signal();
                if (background) settings->SaveInBackground();
                else settings->Save();
            },
            1, std::chrono::microseconds(delay));

        auto settings = StoredSettings::Open(file);
        // The first value tells which state survived, and the rest must agree with it. After
        // "old", the other 399 values are old too and the key "new only" is absent; after "new",
        // it is the other way round.
        const std::string first = settings->GetString("p1#chunk_0_0").substr(0, 3);
        ASSERT_TRUE(first == "old" || first == "new") << first;
        for (int i = 0; i < keys; ++i) {
            ASSERT_EQ(settings->GetString("p1#chunk_0_" + std::to_string(i)), first + padding) << i;
        }
        EXPECT_EQ(settings->HasKey("new only"), first == "new");
    }
    // Opening a store after a kill is ordinary recovery and must not log an error.
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(StoredSettingsTest, ConcurrentSettersAndSaversLoseNoValue)
{
    constexpr int threads = 4;
    constexpr int keysPerThread = 200;
    auto settings = Open();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&settings, t] {
            for (int k = 0; k < keysPerThread; ++k) {
                // Keys such as t2_49 belong to one thread, so a wrong value cannot be another
                // worker's overwrite.
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(k);
                settings->SetInt(key, k);
                // A worker leaves its finding in the store, and the main thread checks for that
                // key after the reopen.
                if (settings->GetInt(key, -1) != k) settings->SetString("mismatch", key);
                // True at k = 49, 99, 149 and 199, so a worker's saves can overlap with the sets
                // and saves of the others.
                if (k % 50 == 49) settings->Save();
            }
        });
    }
    for (auto& worker : workers) worker.join();
    ASSERT_TRUE(settings->Save());
    settings.reset();

    settings = Open();
    EXPECT_FALSE(settings->HasKey("mismatch"));
    for (int t = 0; t < threads; ++t) {
        for (int k = 0; k < keysPerThread; ++k) {
            EXPECT_EQ(settings->GetInt("t" + std::to_string(t) + "_" + std::to_string(k), -1), k);
        }
    }
}

// The store with its writer thread; the name puts these tests in the ThreadSanitizer suite.
class StoredSettingsThreadTest : public StoredSettingsTest {
protected:
    using Fault = Testing::FaultyVfs::Fault;

    // Waits, for a few seconds at most, until `done`: the writer thread works in its own time.
    static bool Eventually(const std::function<bool()>& done)
    {
        // The steady clock is not moved when the system time is set, so the wait is neither cut
        // short nor drawn out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is asked before the clock, so one that already holds succeeds without a
        // sleep.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(StoredSettingsThreadTest, WhileABackgroundWriteRunsReadsAndSetsGoOnAndSaveWaitsForIt)
{
    Testing::FaultyVfs device(Fault::None);
    auto settings = Open();
    settings->SetInt("coinsAmount", 1);
    settings->SetString("MP_IMP_LIST", "[]");
    ASSERT_TRUE(settings->Save());

    // Turned on after the first save, so the stall holds just the background write.
    device.SetFault(Fault::StalledWrites);
    settings->SetInt("coinsAmount", 2);
    settings->SetString("MP_IMP_LIST", "[{\"seq\":1}]");
    settings->SaveInBackground();
    ASSERT_TRUE(device.WaitForStalledWrite());
    EXPECT_TRUE(settings->HasUnsavedChanges()) << "the changes are not on disk while their write is under way";
    EXPECT_EQ(settings->GetInt("coinsAmount"), 2);
    // Both changes come after the background write took its copy. That copy still holds 2 and the
    // list, so writing it last would bring back old values.
    settings->SetInt("coinsAmount", 3);
    settings->DeleteKey("MP_IMP_LIST");

    // Runs on a thread of its own because it has to block; still waiting after 50 ms is what the
    // test looks for.
    auto saved = std::async(std::launch::async, [&] { return settings->Save(); });
    EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "a Save must not write past a background write under way";
    device.SetFault(Fault::None);
    EXPECT_TRUE(saved.get());
    EXPECT_FALSE(settings->HasUnsavedChanges());
    settings.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("coinsAmount"), 3) << "the Save's values are the last to reach the file";
    EXPECT_FALSE(reopened->HasKey("MP_IMP_LIST"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(StoredSettingsThreadTest, BackgroundWritesAndSavesInterleavedLeaveTheNewestValues)
{
    auto settings = Open();
    std::atomic<bool> stop = false;
    std::atomic<bool> wentBack = false;
    std::thread reader([&] {
        for (int last = 0; !stop;) {
            const int round = settings->GetInt("round");
            // The writer only raises the round, so a lower number than the last one read means
            // that a read fell back to an older copy while a write was under way.
            if (round < last) wentBack = true;
            last = round;
            (void)settings->GetString("queue").size();
        }
    });
    constexpr int rounds = 60;
    for (int round = 1; round <= rounds; ++round) {
        // A quarter of a megabyte of one letter, chosen by the round: round 60 gives 60 % 26 = 8,
        // so the file must end with 'i'. The size keeps writes going while later rounds are set.
        settings->SetString("queue", std::string(256 * 1024, static_cast<char>('a' + round % 26)));
        settings->SetInt("round", round);
        settings->SaveInBackground();
        // Twelve of the 60 rounds also save on this thread, right behind a background request for
        // the same values.
        if (round % 5 == 0) {
            settings->SetInt("saved round", round);
            ASSERT_TRUE(settings->Save()) << round;
        }
    }
    ASSERT_TRUE(Eventually([&] { return !settings->HasUnsavedChanges(); }));
    stop = true;
    reader.join();
    EXPECT_FALSE(wentBack);
    settings.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("round"), rounds);
    EXPECT_EQ(reopened->GetInt("saved round"), rounds);
    EXPECT_EQ(reopened->GetString("queue"), std::string(256 * 1024, static_cast<char>('a' + rounds % 26)));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(StoredSettingsThreadTest, FailedBackgroundWriteMarksItsKeysChangedAgain)
{
    for (bool deleteAll : {false, true}) {
        SCOPED_TRACE(deleteAll ? "after a DeleteAll" : "plain changes");
        std::filesystem::remove_all(File());
        Testing::FaultyVfs device(Fault::None);
        {
            auto settings = Open();
            settings->SetInt("coinsAmount", 1);
            settings->SetInt("old", 1);
            ASSERT_TRUE(settings->Save());
        }
        auto settings = Open();
        // The DeleteAll is part of the write that fails, so it must become pending again with the
        // keys. If it were forgotten, `old` would still be in the file after the later save.
        if (deleteAll) settings->DeleteAll();
        settings->SetInt("coinsAmount", 2);
        settings->SetString("Unlocked_Level_Index", "4");

        device.SetFault(Fault::StalledWrites);
        settings->SaveInBackground();
        ASSERT_TRUE(device.WaitForStalledWrite());
        settings->SetInt("coinsAmount", 3); // newer than the copy under way
        // Cleared while the write is held, so the count below starts before either failure.
        log.Clear();
        // Ends the stall and turns it into a failure: the held write goes on and finds the disk
        // full.
        device.SetFault(Fault::DiskFull);
        EXPECT_FALSE(settings->Save()) << "the background write failed, and so does this one";
        // The writer thread logs its failure after letting the Save in.
        EXPECT_TRUE(Eventually([&] { return log.Count(LogType::Error) >= 2; }));
        EXPECT_EQ(log.Count(LogType::Error), 2u) << "one error per failed write";
        EXPECT_TRUE(log.Contains(LogType::Error, "could not be saved"));
        EXPECT_TRUE(settings->HasUnsavedChanges());
        EXPECT_EQ(settings->GetInt("coinsAmount"), 3);

        device.SetFault(Fault::None);
        EXPECT_TRUE(settings->Save());
        settings.reset();
        auto reopened = Open();
        // The failed write carried 2, and marking its keys changed again must not put that back
        // over the newer 3.
        EXPECT_EQ(reopened->GetInt("coinsAmount"), 3);
        EXPECT_EQ(reopened->GetString("Unlocked_Level_Index"), "4");
        EXPECT_EQ(reopened->HasKey("old"), !deleteAll);
    }
}

TEST_F(StoredSettingsThreadTest, ClosingTheStoreFinishesTheRequestedWrites)
{
    Testing::FaultyVfs device(Fault::None);
    auto settings = Open();
    device.SetFault(Fault::StalledWrites);
    settings->SetString("MP_IMP_LIST", "first");
    settings->SaveInBackground();
    ASSERT_TRUE(device.WaitForStalledWrite());
    // Replaces a value whose write is under way, so the file must receive "first" and then
    // "second", not the reverse.
    settings->SetString("MP_IMP_LIST", "second");
    settings->SetInt("coinsAmount", 7);
    settings->SaveInBackground(); // waits behind the write under way
    device.SetFault(Fault::None);
    // Destroying the store waits for both requested writes. The stall is lifted before this, or
    // the wait would have no end.
    settings.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("MP_IMP_LIST"), "second");
    EXPECT_EQ(reopened->GetInt("coinsAmount"), 7);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

} // namespace
} // namespace Platform
