/*
 * Runs downloads and web requests against a local test server with both limits lowered to 10000
 * bytes. Each test walks a table of answers, waits on a promise for the request to end, and
 * compares the outcome with the case's refused flag. The cases cover both ways to be refused, by
 * announced length and by bytes received, and the exact limit, which must pass.
 */
#include "core/web/response_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "core/web/file_download_request.h"
#include "core/web/file_downloader_status_code.h"
#include "core/web/web_request.h"
#include "testing/http_test_server.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Web {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::int64_t Limit = 10000;
constexpr std::size_t TwoGigabytes = std::size_t{2} * 1024 * 1024 * 1024;
// Spells out the value of Limit, so the two must change together.
const std::string Refusal = "The answer is larger than the allowed 10000 bytes.";

class ResponseLimitsTest : public ::testing::Test {
protected:
    ResponseLimitsTest()
    {
        // Requests read the limit when they start, so it is lowered before a test can create one.
        ResponseLimits::SetMaxTextBytes(Limit);
        ResponseLimits::SetMaxFileBytes(Limit);
    }
    // The limits are process-wide; without the reset later tests would inherit the small ones.
    ~ResponseLimitsTest() override { ResponseLimits::Reset(); }

    Testing::TemporaryDirectory directory;
    Testing::HttpTestServer server;
    Testing::LogCapture log;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A body that compresses to far less than the limit and decodes to far more.
std::string CompressibleBody() { return std::string(8 * Limit, 'z'); }

struct Case {
    const char* name;
    Testing::HttpTestAnswer answer;
    bool refused;
};

TEST_F(ResponseLimitsTest, DownloadsRefuseAnswersAboveTheFileLimitAndKeepTheOldFile)
{
    // The limit itself is allowed: 10001 bytes are refused, 10000 are not. The first case sends
    // just four bytes, so only its announced length can get it refused.
    const Case cases[] = {
        {"announces 2 GB", {.body = "tiny", .announcedLength = TwoGigabytes}, true},
        {"brings one byte too many", {.body = std::string(Limit + 1, 'b')}, true},
        {"brings exactly the limit", {.body = std::string(Limit, 'e')}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Answer("/file.bin", c.answer);
        // The old content shows afterwards whether the destination was touched.
        const auto destination = directory.Write("cache/file.bin", "good");
        auto request = FileDownloadRequest::Create(server.Url("/file.bin"), destination.string(), 5000);
        request->SetOverwriteIfExists(true);
        std::promise<void> executed;
        request->Executed().Add([&] { executed.set_value(); });
        const auto started = std::chrono::steady_clock::now();

        request->StartDownload();

        // The event may come from another thread, so the test waits for it, with a bound in case
        // it never comes.
        ASSERT_EQ(executed.get_future().wait_for(10s), std::future_status::ready);
        // Refused at the headers: no waiting for a body that never comes.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
        if (c.refused) {
            EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::BadWebRequest);
            EXPECT_EQ(request->Error(), Refusal);
            EXPECT_EQ(ReadFile(destination), "good");
            EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Refused the answer of " + server.Url("/file.bin")));
        } else {
            EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::Success);
            EXPECT_EQ(ReadFile(destination), c.answer.body);
        }
        // The destination must be the one entry in its directory, after success as well as after
        // refusal.
        EXPECT_EQ(std::distance(fs::directory_iterator(destination.parent_path()), fs::directory_iterator()), 1)
            << "no partial file is left beside the destination";
        // Otherwise the next case could find this case's message.
        log.Clear();
    }
}

TEST_F(ResponseLimitsTest, WebRequestsRefuseAnswersAboveTheTextLimit)
{
    struct WebCase {
        Case base;
        bool decompress;
    };
    // The second body is 80000 bytes once decoded. It tests the count of received bytes, as its
    // compressed length is below the limit.
    const WebCase cases[] = {
        {{"announces 2 GB", {.body = "tiny", .announcedLength = TwoGigabytes}, true}, false},
        {{"decodes to more than the limit", {.body = CompressibleBody()}, true}, true},
        {{"brings exactly the limit", {.body = std::string(Limit, 'e')}, false}, false},
    };
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.base.name);
        server.Answer("/answer", c.base.answer);
        auto request = WebRequest::Create(server.Url("/answer"));
        request->SetAutomaticDecompression(c.decompress);
        std::promise<WebResponse> answered;

        request->Send([&](const WebResponse& response) { answered.set_value(response); });

        // The answer may already be there; a promise keeps its value until the future is taken.
        auto future = answered.get_future();
        ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
        const WebResponse response = future.get();
        // Holds for refused answers too, because the status line arrives before the refusal.
        EXPECT_EQ(response.code, 200);
        if (c.base.refused) {
            EXPECT_FALSE(response.success);
            EXPECT_EQ(response.message, Refusal);
            // Bytes that arrived before the refusal must not show up as text.
            EXPECT_EQ(response.Text(), std::nullopt);
        } else {
            EXPECT_TRUE(response.success);
            EXPECT_EQ(response.Text(), c.base.answer.body);
        }
    }
}

} // namespace
} // namespace Mirvalen::Web
