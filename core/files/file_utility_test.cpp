/*
 * Exercises FileUtility on a temporary folder tree, checking its results, the files left on disk
 * and the logged errors. The fixture supplies the folder and a log capture, and the helpers
 * ReadFile and FilesIn look at the disk without FileUtility, so a fault in its reads cannot hide
 * one in its writes. No test here sets the exception policy, so errors passed to Exceptions::Throw
 * are expected as log entries and failure results. Package mounts are process-wide, which is why
 * they are undone after each test.
 */
#include "core/files/file_utility.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/files/package_reader.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Utility {
namespace {

namespace fs = std::filesystem;
using Platform::LogType;

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The order of a directory walk is unspecified, so names are sorted to compare as a list. The
// whole listing also reveals a temporary file left behind by a write.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

class FileUtilityTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so packages are unmounted while the
    // temporary folder object still exists. Mounts are made through static calls and could
    // otherwise carry over into the next test.
    ~FileUtilityTest() override { PackageReader::UnmountAll(); }

    fs::path Persistent() const { return Platform::Application::PersistentDataPath(); }
    fs::path Streaming() const { return Platform::Application::StreamingAssetsPath(); }

    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
};

TEST_F(FileUtilityTest, PathsResolveAgainstTheirRoots)
{
    auto directories = Platform::Application::Directories();
    directories.dataPath = "/data/app/pkg.apk";
    directories.persistentDataPath = "/persistent";
    // The trailing slash checks that joining adds no second one: the expected result is
    // "/cache/a/b.txt".
    directories.temporaryCachePath = "/cache/";
    Platform::Application::SetDirectories(directories);

    // Segments such as "..b" and "c.." merely contain two dots and are allowed; a segment has to
    // equal ".." to be refused. The Global rows show that its paths skip this check.
    const std::tuple<std::string, TargetDirectory, std::string> cases[] = {
        {"a/b.txt", TargetDirectory::StreamingAssets, "jar:file:///data/app/pkg.apk!/assets/a/b.txt"},
        {"a/b.txt", TargetDirectory::DataPath, "/data/app/pkg.apk/a/b.txt"},
        {"a/b.txt", TargetDirectory::PersistentDataPath, "/persistent/a/b.txt"},
        {"a/b.txt", TargetDirectory::Cache, "/cache/a/b.txt"},
        {"", TargetDirectory::PersistentDataPath, "/persistent"},
        {"a/..b/c..", TargetDirectory::Cache, "/cache/a/..b/c.."},
        {"../x/y", TargetDirectory::Global, "../x/y"},
        {"/etc/hosts", TargetDirectory::Global, "/etc/hosts"},
    };
    for (const auto& [path, target, expected] : cases) {
        EXPECT_EQ(FileUtility::GetGlobalPathToFile(path, target), expected) << path;
    }
    EXPECT_EQ(log.Count(LogType::Error), 0U);
}

TEST_F(FileUtilityTest, PathsLeavingTheirRootAreRefused)
{
    const TargetDirectory roots[] = {TargetDirectory::DataPath, TargetDirectory::PersistentDataPath,
                                     TargetDirectory::Cache, TargetDirectory::StreamingAssets};
    // "a/.." is refused even though it ends at the root itself: a ".." segment counts, whatever
    // the path would come to. Clearing the log for each pair makes the count of 1 belong to that
    // single call.
    for (const auto root : roots) {
        for (const char* path : {"..", "../x", "a/../../x", "a/..", "/etc/passwd"}) {
            SCOPED_TRACE(path);
            log.Clear();
            EXPECT_EQ(FileUtility::GetGlobalPathToFile(path, root), std::nullopt);
            EXPECT_EQ(log.Count(LogType::Error), 1U);
        }
    }
    directory.Write(directory.Root() / "outside.txt", "secret");
    EXPECT_EQ(FileUtility::ReadTextFile("../../outside.txt", TargetDirectory::PersistentDataPath), std::nullopt);
    EXPECT_FALSE(FileUtility::WriteTextFile("../outside.txt", "x", TargetDirectory::PersistentDataPath));
    EXPECT_EQ(ReadFile(directory.Root() / "outside.txt"), "secret");
}

TEST_F(FileUtilityTest, UnknownTargetDirectoryIsAnError)
{
    // The cast makes a value with no matching enumerator, so the switch takes its default branch,
    // which logs through Exceptions::Throw and then gives none.
    EXPECT_EQ(FileUtility::GetGlobalPathToFile("a", static_cast<TargetDirectory>(9)), std::nullopt);
    EXPECT_TRUE(log.Contains(LogType::Error, "Unknown target directory"));
}

TEST(FileUtilityTextTest, PathTextHelpers)
{
    EXPECT_EQ(FileUtility::CombinePath({"a/", "", "b"}), "a/b");
    EXPECT_EQ(FileUtility::CombinePath({"a", "b", "c.txt"}), "a/b/c.txt");
    EXPECT_EQ(FileUtility::CombinePath({"", "b"}), "b");
    EXPECT_EQ(FileUtility::FixPathFileProtocol("/x"), "file:///x");
    EXPECT_EQ(FileUtility::FixPathFileProtocol("jar:file:///x"), "jar:file:///x");
    // The hyphen is not a name character, so the run in "pkg-1" stops at "pkg", which no ".apk"
    // follows, and that folder is kept. "my.app_2" lies within one run and becomes "base".
    EXPECT_EQ(FileUtility::GetFilePathInBaseApk("jar:file:///data/app/pkg-1/my.app_2.apk!/assets/a.txt"),
              "jar:file:///data/app/pkg-1/base.apk!/assets/a.txt");
    EXPECT_EQ(FileUtility::GetFilePathInBaseApk("jar:file:///data/app/base.apk!/assets/a.txt"),
              "jar:file:///data/app/base.apk!/assets/a.txt");
    EXPECT_EQ(FileUtility::GetFilePathInBaseApk("/data/app/folder/a.txt"), "/data/app/folder/a.txt");
    EXPECT_EQ(FileUtility::GetFilePathInBaseApk("/x/.apk"), "/x/.apk");
    // 0x70 | 0x80070000 gives 0x80070070; the way back uses XOR, so 0x80070027 ^ 0x80070000 leaves
    // 0x27.
    EXPECT_EQ(FileUtility::GetHResultFromErrorCode(0x70), static_cast<std::int32_t>(0x80070070U));
    EXPECT_EQ(FileUtility::GetErrorCodeFromHresult(static_cast<std::int32_t>(0x80070027U)), 0x27);
}

TEST_F(FileUtilityTest, WritesCreateParentsAndReplaceWholeFiles)
{
    ASSERT_TRUE(FileUtility::WriteTextFile("Patches/v1/last.json", "{\"a\":1}", TargetDirectory::PersistentDataPath));
    ASSERT_TRUE(FileUtility::WriteTextFile("Patches/v1/last.json", "{}", TargetDirectory::PersistentDataPath));

    EXPECT_EQ(FileUtility::ReadTextFile("Patches/v1/last.json", TargetDirectory::PersistentDataPath), "{}");
    EXPECT_EQ(FilesIn(Persistent() / "Patches/v1"), std::vector<fs::path>{"last.json"});
    EXPECT_TRUE(FileUtility::FileExists("Patches/v1/last.json", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(FileUtility::DirectoryExists("Patches", TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(FileUtility::FileExists("Patches", TargetDirectory::PersistentDataPath));

    const std::vector<std::uint8_t> bytes{0, 1, 2, 255};
    ASSERT_TRUE(FileUtility::WriteBinaryFile("blob.bin", bytes, TargetDirectory::Cache));
    EXPECT_EQ(FileUtility::ReadBinaryFile("blob.bin", TargetDirectory::Cache), bytes);
}

TEST_F(FileUtilityTest, ReadsOfMissingFilesGiveNone)
{
    // The escape "\xBF" ends at "t", which is not a hex digit; text starting with a letter from a
    // to f would be swallowed into it.
    directory.Write(Persistent() / "bom.txt", "\xEF\xBB\xBFtext");
    EXPECT_EQ(FileUtility::ReadTextFile("bom.txt", TargetDirectory::PersistentDataPath), "text");
    EXPECT_EQ(FileUtility::ReadTextFile("missing.txt", TargetDirectory::PersistentDataPath), std::nullopt);
    EXPECT_EQ(FileUtility::ReadBinaryFile("missing.bin", TargetDirectory::Cache), std::nullopt);
    EXPECT_FALSE(FileUtility::FileExists("missing.txt", TargetDirectory::Cache));
    EXPECT_EQ(log.Count(LogType::Error), 0U);
}

TEST_F(FileUtilityTest, FailedWriteReportsFailureAndKeepsTheOldFile)
{
    const auto old = directory.Write(Persistent() / "save.json", "old save");
    const std::string big(64 * 1024, 'n');

    // The file-size limit makes the write itself fail (EFBIG), for root as for anyone.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored above, an oversized write returns an error instead of ending the
    // process.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered; the hard one is kept, so the old value can be set again
    // without extra rights. The 65536 bytes to write are far above the 1024 allowed.
    rlimit small = previous;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a variable so that limit and handler are restored before the checks on
    // it run.
    const bool written = FileUtility::WriteTextFile("save.json", big, TargetDirectory::PersistentDataPath);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(old), "old save");
    // A write that fails after its temporary file was begun must still clean it up, so only the
    // old save is listed.
    EXPECT_EQ(FilesIn(Persistent()), std::vector<fs::path>{"save.json"});
    EXPECT_GE(log.Count(LogType::Error), 1U);
}

TEST_F(FileUtilityTest, WriteUnderARegularFileReportsFailure)
{
    directory.Write(Persistent() / "blocker", "a file, not a folder");

    // The parent of the target exists but is a regular file, so preparing the folder fails before
    // a temporary file is opened.
    EXPECT_FALSE(FileUtility::WriteTextFile("blocker/inner.txt", "x", TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(FileUtility::CreateDirectory("blocker/sub", TargetDirectory::PersistentDataPath));
    EXPECT_EQ(ReadFile(Persistent() / "blocker"), "a file, not a folder");
    EXPECT_GE(log.Count(LogType::Error), 2U);
}

TEST_F(FileUtilityTest, WriteIntoAReadOnlyFolderReportsFailureAndKeepsTheOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const auto old = directory.Write(Persistent() / "locked/save.json", "old");
    // Read and execute allow looking up the old file but not creating a new one, so the write
    // fails at its temporary file, whatever the permissions of save.json itself.
    fs::permissions(Persistent() / "locked", fs::perms::owner_read | fs::perms::owner_exec);

    const bool written = FileUtility::WriteTextFile("locked/save.json", "new", TargetDirectory::PersistentDataPath);
    // Write permission comes back before the checks, so that the folder can be cleaned up even
    // when one fails.
    fs::permissions(Persistent() / "locked", fs::perms::owner_all);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_GE(log.Count(LogType::Error), 1U);
}

TEST_F(FileUtilityTest, StreamingAssetsAreReadOnly)
{
    directory.Write(Streaming() / "a.txt", "shipped");
    bool called = false;

    EXPECT_FALSE(FileUtility::WriteTextFile("a.txt", "x", TargetDirectory::StreamingAssets));
    // The refusal happens in the calling thread before anything is posted, so the flag can be
    // checked without waiting.
    FileUtility::WriteTextFileAsync("a.txt", "x", TargetDirectory::StreamingAssets, [&](bool) { called = true; });
    EXPECT_FALSE(FileUtility::CreateDirectory("d", TargetDirectory::StreamingAssets));
    FileUtility::DeleteFile("a.txt", TargetDirectory::StreamingAssets);
    EXPECT_FALSE(FileUtility::DeleteDirectory("", TargetDirectory::StreamingAssets));
    EXPECT_FALSE(FileUtility::MoveFile("a.txt", "b.txt", TargetDirectory::StreamingAssets));

    std::vector<std::string> errors;
    for (const auto& message : log.Messages()) errors.push_back(message.text);
    // One entry per call, in order: two refused writes, then create, delete file, delete directory
    // and move. The move logs once because it stops at its source and never resolves the target.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "You can't write to Streaming assets in runtime!",
                          "You can't write to Streaming assets in runtime!",
                          "You can't modify Streaming Assets in runtime!",
                          "You can't modify Streaming Assets in runtime!",
                          "You can't modify Streaming Assets in runtime!",
                          "You can't modify Streaming Assets in runtime!",
                      }));
    EXPECT_FALSE(called);
    EXPECT_EQ(ReadFile(Streaming() / "a.txt"), "shipped");
}

TEST_F(FileUtilityTest, StreamingAssetsAreReadThroughThePackage)
{
    directory.Write(Streaming() / "Core/config.txt", "first\r\nsecond");
    directory.Write(Streaming() / "empty.txt", "");

    EXPECT_TRUE(FileUtility::FileExists("Core/config.txt", TargetDirectory::StreamingAssets));
    // ReadLines ends each line with "\n" and drops the "\r", so the text gains a final line end
    // that the file lacks; the binary read below keeps the stored bytes.
    EXPECT_EQ(FileUtility::ReadTextFile("Core/config.txt", TargetDirectory::StreamingAssets), "first\nsecond\n");
    const auto bytes = FileUtility::ReadBinaryFile("Core/config.txt", TargetDirectory::StreamingAssets);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "first\r\nsecond");
    // An empty file in the package counts as absent, so the existence test and the text read
    // agree.
    EXPECT_FALSE(FileUtility::FileExists("empty.txt", TargetDirectory::StreamingAssets));
    EXPECT_EQ(FileUtility::ReadTextFile("empty.txt", TargetDirectory::StreamingAssets), std::nullopt);
    EXPECT_EQ(FileUtility::ReadBinaryFile("none.txt", TargetDirectory::StreamingAssets), std::nullopt);
}

TEST_F(FileUtilityTest, StreamingAssetsFallBackToTheBasePackage)
{
    auto directories = Platform::Application::Directories();
    // The URL then names split_config.apk, and the fallback turns it into app/base.apk, the path
    // mounted below.
    directories.dataPath = directory.Root() / "app/split_config.apk";
    Platform::Application::SetDirectories(directories);
    const auto base = directory.Root() / "basePackage";
    directory.Write(base / "only-in-base.txt", "from base");
    directory.Write(Streaming() / "both.txt", "from split");
    directory.Write(base / "both.txt", "from base");
    PackageReader::Mount((directory.Root() / "app/base.apk").string(), base);

    EXPECT_TRUE(FileUtility::FileExists("only-in-base.txt", TargetDirectory::StreamingAssets));
    EXPECT_EQ(FileUtility::ReadTextFile("only-in-base.txt", TargetDirectory::StreamingAssets), "from base\n");
    EXPECT_EQ(FileUtility::ReadTextFile("both.txt", TargetDirectory::StreamingAssets), "from split\n");
}

TEST_F(FileUtilityTest, MoveCreatesParentsAndRefusesAnOccupiedTarget)
{
    directory.Write(Persistent() / "a.txt", "a");
    directory.Write(Persistent() / "taken.txt", "taken");

    EXPECT_TRUE(FileUtility::MoveFile("a.txt", "deep/er/b.txt", TargetDirectory::PersistentDataPath));
    EXPECT_EQ(ReadFile(Persistent() / "deep/er/b.txt"), "a");
    EXPECT_FALSE(fs::exists(Persistent() / "a.txt"));

    EXPECT_FALSE(FileUtility::MoveFile("deep/er/b.txt", "taken.txt", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot move file to the occupied path."));
    EXPECT_EQ(ReadFile(Persistent() / "taken.txt"), "taken");

    log.Clear();
    EXPECT_FALSE(FileUtility::MoveFile("missing.txt", "c.txt", TargetDirectory::PersistentDataPath));
    EXPECT_EQ(log.Count(LogType::Error), 0U);
}

TEST_F(FileUtilityTest, DirectoriesAreCreatedAndDeletedWithTheirContent)
{
    EXPECT_TRUE(FileUtility::CreateDirectory("DataContainerDump/", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(FileUtility::CreateDirectory("DataContainerDump/", TargetDirectory::PersistentDataPath));
    directory.Write(Persistent() / "DataContainerDump/x/y.txt", "y");

    FileUtility::DeleteFile("DataContainerDump/x/y.txt", TargetDirectory::PersistentDataPath);
    EXPECT_FALSE(fs::exists(Persistent() / "DataContainerDump/x/y.txt"));
    FileUtility::DeleteFile("DataContainerDump/x/y.txt", TargetDirectory::PersistentDataPath);

    EXPECT_TRUE(FileUtility::DeleteDirectory("DataContainerDump", TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(FileUtility::DirectoryExists("DataContainerDump", TargetDirectory::PersistentDataPath));
    EXPECT_TRUE(FileUtility::DeleteDirectory("DataContainerDump", TargetDirectory::PersistentDataPath));
}

TEST_F(FileUtilityTest, AsyncWriteCallsBackOnItsWorkerThread)
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<bool> result;
    std::thread::id callbackThread;

    // The callback runs on the pool thread and writes locals of this test by reference, so it
    // takes the mutex first.
    FileUtility::WriteTextFileAsync("async/a.txt", "async", TargetDirectory::Cache, [&](bool written) {
        std::lock_guard lock(mutex);
        result = written;
        callbackThread = std::this_thread::get_id();
        done.notify_all();
    });

    std::unique_lock lock(mutex);
    // The predicate also covers a callback that finished before the wait began, whose notification
    // would be missed. wait_for returns holding the lock again, so both values can be read below.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(FileUtility::ReadTextFile("async/a.txt", TargetDirectory::Cache), "async");
}

} // namespace
} // namespace Mirvalen::Utility
