/*
 * Runs downloads against an HTTP test server and checks both the reported state and the files left
 * on disk. Recorder turns events from the pool thread into values that the test thread can wait
 * for and read, while the fixture supplies the cache folder, the server and a log capture. Tests
 * of failures found inside StartDownload assert right after the call; those that reach the pool
 * wait for Executed first, as it is raised last. The closing test checks the status code mapping
 * without a download.
 */
#include "core/web/file_download_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "core/web/file_downloader_status_code.h"
#include "testing/http_test_server.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Web {
namespace {

using namespace std::chrono_literals;
using Utility::TargetDirectory;
namespace fs = std::filesystem;

// Bounds a wait that would otherwise hang; a passing test is woken by the event and doesn't sit it
// out.
constexpr auto Deadline = 10s;

std::string ReadFile(const fs::path& path)
{
    // A file that can't be opened reads as an empty string, so a missing file shows up as a
    // content mismatch. Binary mode prevents newline translation.
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Records what a download reports, from whichever thread reports it.
class Recorder {
public:
    // Attach it before StartDownload, or early events from the pool thread go unrecorded. The
    // handlers hold `this`, so the recorder must still exist when they run.
    explicit Recorder(FileDownloadRequest& request)
    {
        request.DownloadProgressChangedTo().Add([this](float p) { Note([&] { progress.push_back(p); }); });
        request.Succeded().Add([this] { Note([&] { ++succeeded; }); });
        request.Failed().Add([this] { Note([&] { ++failed; }); });
        request.Executed().Add([this] { Note([&] { ++executed; }); });
    }

    // Executed follows Succeded or Failed on the same thread, so both of those counts are final
    // once this returns true.
    bool WaitExecuted() { return WaitFor([&] { return executed > 0; }); }
    bool WaitProgress() { return WaitFor([&] { return !progress.empty(); }); }

    int Succeeded() { return Read([&] { return succeeded; }); }
    int Failed() { return Read([&] { return failed; }); }
    int Executed() { return Read([&] { return executed; }); }
    std::vector<float> Progress() { return Read([&] { return progress; }); }

private:
    template <typename F>
    void Note(F change)
    {
        // The waiting thread tests its condition under this same mutex, so a change can't slip in
        // between its test and its sleep.
        std::lock_guard lock(mutex);
        change();
        changed.notify_all();
    }
    // The lambdas passed in return by value, so Progress() hands out a copy made under the lock
    // rather than a reference into a growing vector.
    template <typename F>
    auto Read(F read) -> decltype(read())
    {
        std::lock_guard lock(mutex);
        return read();
    }
    template <typename F>
    bool WaitFor(F condition)
    {
        std::unique_lock lock(mutex);
        // Tests the condition before sleeping, so an event that has already arrived counts.
        // Answers false if the deadline passes first.
        return changed.wait_for(lock, Deadline, condition);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<float> progress;
    int succeeded = 0;
    int failed = 0;
    int executed = 0;
};

class FileDownloadThreadTest : public ::testing::Test {
protected:
    fs::path Cache() const { return Platform::Application::TemporaryCachePath(); }

    // Only the destination itself may be left in the folder: no temporary or partial files.
    std::vector<fs::path> FilesIn(const fs::path& folder) const
    {
        std::vector<fs::path> files;
        // directory_iterator throws on a missing folder; here that counts as having no files. The
        // listing order is unspecified, which doesn't matter to callers expecting one name or
        // none.
        if (!fs::exists(folder)) return files;
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
        return files;
    }

    Testing::TemporaryDirectory directory;
    Testing::HttpTestServer server;
    Testing::LogCapture log;
};

TEST_F(FileDownloadThreadTest, DownloadSucceedsWithRisingProgress)
{
    const std::string body(64 * 1024, 'r');
    // 64 KiB in 8 KiB chunks makes eight steps of 12.5 percent, and the pauses give the client
    // time to report several of them.
    server.Answer("/files/big.bin", {.body = body, .chunkSize = 8 * 1024, .chunkDelay = 2ms});
    auto request = FileDownloadRequest::Create(server.Url("/files/big.bin"), "Downloads/big.bin", TargetDirectory::Cache);
    Recorder recorder(*request);

    request->StartDownload();

    ASSERT_TRUE(recorder.WaitExecuted());
    EXPECT_EQ(recorder.Succeeded(), 1);
    EXPECT_EQ(recorder.Failed(), 0);
    EXPECT_EQ(recorder.Executed(), 1);
    EXPECT_TRUE(request->Completed());
    EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::Success);
    EXPECT_EQ(request->DestinationPath(), (Cache() / "Downloads/big.bin").string());
    EXPECT_EQ(ReadFile(request->DestinationPath()), body);
    const auto progress = recorder.Progress();
    ASSERT_GE(progress.size(), 2U);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // A first value below 1 shows that progress is reported during the transfer and not just at
    // its end.
    EXPECT_LT(progress.front(), 1.0F);
    EXPECT_FLOAT_EQ(progress.back(), 1.0F);
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0F);
    // A temporary file left beside the destination would appear here as a second name.
    EXPECT_EQ(FilesIn(Cache() / "Downloads"), std::vector<fs::path>{"big.bin"});
}

TEST_F(FileDownloadThreadTest, ErrorAnswersFailWithTheirCodesAndKeepTheOldFile)
{
    struct Case {
        int httpStatus;
        std::int32_t code;
    };
    for (const Case c : {Case{404, FileDownloaderStatusCode::BadWebRequest}, Case{503, FileDownloaderStatusCode::ServerError}}) {
        SCOPED_TRACE(c.httpStatus);
        server.Answer("/missing", {.status = c.httpStatus, .body = "error page"});
        // Written anew in each round, so the second case doesn't depend on what the first one
        // left.
        const auto destination = directory.Write(Cache() / "kept.txt", "good");
        auto request = FileDownloadRequest::Create(server.Url("/missing"), destination.string());
        // Without this the existing file would end the request inside StartDownload, before the
        // server is asked.
        request->SetOverwriteIfExists(true);
        Recorder recorder(*request);

        request->StartDownload();

        ASSERT_TRUE(recorder.WaitExecuted());
        EXPECT_EQ(recorder.Failed(), 1);
        EXPECT_EQ(recorder.Succeeded(), 0);
        EXPECT_EQ(request->StatusCode(), c.code);
        // The code alone can't tell 404 from other client errors, so the text has to carry the
        // status, as in "(404)".
        EXPECT_NE(request->Error().find("(" + std::to_string(c.httpStatus) + ")"), std::string::npos) << request->Error();
        EXPECT_EQ(ReadFile(destination), "good");
        EXPECT_EQ(FilesIn(Cache()), std::vector<fs::path>{"kept.txt"});
    }
}

TEST_F(FileDownloadThreadTest, ExistingFileWithoutOverwriteFailsInsideStart)
{
    // If the overwrite check let the request through, this answer would turn the file into "new"
    // and the last assertion would catch it.
    server.Answer("/a.txt", {.body = "new"});
    const auto destination = directory.Write(Cache() / "a.txt", "old");
    auto request = FileDownloadRequest::Create(server.Url("/a.txt"), TargetDirectory::Cache);
    ASSERT_EQ(request->DestinationPath(), destination.string());
    // A plain int is enough: this failure is raised on the test's own thread, inside
    // StartDownload.
    int failed = 0;
    request->Failed().Add([&] { ++failed; });

    request->StartDownload();

    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(request->Completed());
    EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::FileAlreadyExist);
    EXPECT_EQ(request->Error(), "Destination target file (" + destination.string() +
                                    ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
    EXPECT_EQ(server.Requests().size(), 0U);
    EXPECT_EQ(ReadFile(destination), "old");
}

TEST_F(FileDownloadThreadTest, StalledServerTimesOutExactlyOnceAndKeepsTheOldFile)
{
    // Stops after 1000 of 10000 bytes, so the 200 ms inactivity limit strikes with a part of the
    // body already received.
    server.Answer("/stall.bin", {.body = std::string(10000, 's'), .stallAfterBytes = 1000});
    const auto destination = directory.Write(Cache() / "stall.bin", "good");
    auto request = FileDownloadRequest::Create(server.Url("/stall.bin"), destination.string(), 200);
    request->SetOverwriteIfExists(true);
    Recorder recorder(*request);

    request->StartDownload();

    ASSERT_TRUE(recorder.WaitExecuted());
    EXPECT_EQ(recorder.Failed(), 1);
    EXPECT_EQ(recorder.Executed(), 1);
    EXPECT_EQ(recorder.Succeeded(), 0);
    EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::Timeout);
    EXPECT_EQ(request->Error(), "Request timed out.");
    EXPECT_EQ(ReadFile(destination), "good");
    EXPECT_EQ(FilesIn(Cache()), std::vector<fs::path>{"stall.bin"});
}

TEST_F(FileDownloadThreadTest, CancelReportsOnceAndLeavesNoPartialFile)
{
    // The stall at 2000 of 10000 bytes keeps the transfer from completing before the cancel.
    server.Answer("/slow.bin", {.body = std::string(10000, 'c'), .stallAfterBytes = 2000});
    auto request = FileDownloadRequest::Create(server.Url("/slow.bin"), "slow.bin", TargetDirectory::Cache);
    Recorder recorder(*request);

    request->StartDownload();
    // Progress proves that the transfer is running, so the cancel meets an active download and not
    // one still queued.
    ASSERT_TRUE(recorder.WaitProgress());
    request->CancelDownload();

    ASSERT_TRUE(recorder.WaitExecuted());
    EXPECT_EQ(recorder.Failed(), 1);
    EXPECT_EQ(recorder.Executed(), 1);
    EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::WebRequestCanceled);
    EXPECT_EQ(request->Error(), "Request has been cancelled.");
    // No file existed beforehand, so neither the destination nor a temporary may remain.
    EXPECT_TRUE(FilesIn(Cache()).empty());
    request->CancelDownload();  // after the end: nothing more is reported
    EXPECT_EQ(recorder.Executed(), 1);
}

TEST_F(FileDownloadThreadTest, RedirectIsFollowed)
{
    server.Answer("/old", {.redirectTo = "/new"});
    server.Answer("/new", {.body = "moved"});
    // The request knows just the first address; the body "moved" can arrive only through the
    // redirect.
    auto request = FileDownloadRequest::Create(server.Url("/old"), "moved.txt", TargetDirectory::Cache);
    Recorder recorder(*request);

    request->StartDownload();

    ASSERT_TRUE(recorder.WaitExecuted());
    EXPECT_EQ(recorder.Succeeded(), 1);
    EXPECT_EQ(ReadFile(Cache() / "moved.txt"), "moved");
}

TEST_F(FileDownloadThreadTest, AnswerHeadersAreKept)
{
    server.Answer("/ad", {.body = "png", .contentType = "image/png"});
    auto request = FileDownloadRequest::Create(server.Url("/ad"), "ad", TargetDirectory::Cache);
    Recorder recorder(*request);

    request->StartDownload();

    ASSERT_TRUE(recorder.WaitExecuted());
    EXPECT_EQ(request->Client().GetResponseHeader("content-type"), "image/png");
    // The client keeps the raw HTTP status, whereas the request's own StatusCode() for a success
    // is 0.
    EXPECT_EQ(request->Client().StatusCode(), 200);
}

TEST_F(FileDownloadThreadTest, UnsafeAddressesAndDestinationsFailInsideStart)
{
    struct Case {
        const char* name;
        std::shared_ptr<FileDownloadRequest> request;
        std::int32_t code;
    };
    // Create returns a request even for these. The first two name a usable destination, so the
    // address check stops them. The last three end with an empty destination path: "/a/.." yields
    // the name "..", "/" yields no name, and "../x" is not resolved.
    const Case cases[] = {
        {"file scheme", FileDownloadRequest::Create("file:///etc/hostname", "hostname", TargetDirectory::Cache),
         FileDownloaderStatusCode::BadWebRequest},
        {"ftp scheme", FileDownloadRequest::Create("ftp://127.0.0.1/x", "x", TargetDirectory::Cache),
         FileDownloaderStatusCode::BadWebRequest},
        {"name from URL is ..", FileDownloadRequest::Create(server.Url("/a/.."), TargetDirectory::Cache),
         FileDownloaderStatusCode::FileSaveFailed},
        {"URL without a name", FileDownloadRequest::Create(server.Url("/"), TargetDirectory::Cache),
         FileDownloaderStatusCode::FileSaveFailed},
        {"escaping destination", FileDownloadRequest::Create(server.Url("/x"), "../x", TargetDirectory::Cache),
         FileDownloaderStatusCode::FileSaveFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise an error logged by the previous case would satisfy the count below.
        log.Clear();
        c.request->StartDownload();
        // No wait is needed, because each case fails before anything is posted to the pool.
        EXPECT_TRUE(c.request->Completed());
        EXPECT_EQ(c.request->StatusCode(), c.code);
        EXPECT_GE(log.Count(Platform::LogType::Error), 1U);
    }
    EXPECT_EQ(server.Requests().size(), 0U);
    EXPECT_TRUE(FilesIn(Cache()).empty());
}

TEST(FileDownloaderStatusCodeTest, HttpStatusesMapToDownloadCodes)
{
    // Tests both sides of each boundary: 199 and 200, 299 and 300, 499 and 500, 599 and 600. The
    // expected codes are plain numbers, so changing a constant's value fails here too.
    const std::pair<int, std::int32_t> cases[] = {{100, 400}, {199, 400}, {200, 0}, {204, 0}, {299, 0}, {300, 400},
                                                  {404, 400}, {499, 400}, {500, 500}, {503, 500}, {599, 500}, {600, 400}};
    for (const auto& [http, code] : cases) {
        EXPECT_EQ(FileDownloaderStatusCode::AnalyzeHttpStatusCode(http), code) << http;
    }
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(2), "Request timed out.");
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(401), "Web request has been cancelled.");
    // 3 lies between the codes in use and has no text.
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(3), std::nullopt);
}

} // namespace
} // namespace Mirvalen::Web
