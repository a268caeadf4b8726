/*
 * Drives WebRequest against an HTTP server owned by the fixture and checks both what the server
 * received and what the request reported. A test sets the answer for a path, builds a request,
 * attaches an Outcome, calls Send and blocks in Outcome::Wait until the callback has run on the
 * pool thread. The callback is the last report, so the event counters are final once Wait returns.
 * The two tests at the end cover query escaping and header name mapping without sending anything.
 */
#include "core/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/web/json_payload.h"
#include "testing/http_test_server.h"
#include "testing/log_capture.h"

namespace Mirvalen::Web {
namespace {

using namespace std::chrono_literals;

using Serialization::Json::JsonPayload;

// Counts a request's reports and keeps the response the callback got.
class Outcome {
public:
    // The handlers keep a plain pointer to this object, so it must live until the last report.
    // Build it before Send: reports come from another thread and could otherwise run before anyone
    // is subscribed.
    explicit Outcome(WebRequest& request)
    {
        request.Succeeded().Add([this](const WebResponse&) { Note(succeeded); });
        request.Failed().Add([this](const WebResponse&) { Note(failed); });
        request.Executed().Add([this](const WebResponse&) { Note(executed); });
    }
    WebRequest::SendCallback Callback()
    {
        return [this](const WebResponse& response) {
            std::lock_guard lock(mutex);
            ++callbacks;
            received = response;
            // Notifying while the mutex is held keeps Wait from returning, and the test from
            // destroying this object, before the condition variable has been used for the last
            // time.
            changed.notify_all();
        };
    }
    // Waits for the callback, which comes after every event.
    WebResponse Wait()
    {
        std::unique_lock lock(mutex);
        // The calling thread sleeps here, so the reports have to run on another one. After ten
        // seconds the expectation fails but the test goes on with a default response, whose code
        // is 0.
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return callbacks > 0; }));
        return received;
    }
    // Takes the counter by reference so that it is read under the mutex; passed by value, it would
    // be read before the lock is taken.
    int Count(const int& counter)
    {
        std::lock_guard lock(mutex);
        return counter;
    }

    int succeeded = 0;
    int failed = 0;
    int executed = 0;
    int callbacks = 0;

private:
    void Note(int& counter)
    {
        std::lock_guard lock(mutex);
        ++counter;
    }
    std::mutex mutex;
    std::condition_variable changed;
    WebResponse received;
};

class WebRequestThreadTest : public ::testing::Test {
protected:
    Testing::HttpTestServer server;
    Testing::LogCapture log;
};

TEST_F(WebRequestThreadTest, JsonPostSendsTheExactBodyAndHeaders)
{
    server.Answer("/api/event", {.body = R"({"ok":true})", .contentType = "application/json"});
    const std::string json = R"({"name":"level_start","value":3})";
    auto request = WebRequest::Create(server.Url("/api/event"), std::make_shared<JsonPayload>(json));
    request->SetRequestHeader("X-Game", "rovanta");
    request->SetRequestHeader("user-agent", "RovantaTest/1");
    request->SetRequestHeader("Accept", "application/json");
    // This value must not reach the server: the length comes from the body, which is 32 bytes
    // here, and 999 would announce bytes that never follow.
    request->SetRequestHeader("Content-Length", "999");
    request->SetAuthorization("Bearer token-1");
    Outcome outcome(*request);

    request->Send(outcome.Callback());
    const auto response = outcome.Wait();

    EXPECT_TRUE(request->Sent());
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.code, 200);
    EXPECT_EQ(response.Text(), R"({"ok":true})");
    EXPECT_EQ(outcome.Count(outcome.succeeded), 1);
    EXPECT_EQ(outcome.Count(outcome.executed), 1);
    EXPECT_EQ(outcome.Count(outcome.failed), 0);
    // The lower-case name must still find the header, since names are matched without regard to
    // letter case.
    EXPECT_EQ(request->GetResponseHeader("content-type"), "application/json");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1U);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, json);
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    EXPECT_EQ(sent.Header("Content-Length"), std::to_string(json.size()));
    EXPECT_EQ(sent.Header("X-Game"), "rovanta");
    EXPECT_EQ(sent.Header("User-Agent"), "RovantaTest/1");
    EXPECT_EQ(sent.Header("Accept"), "application/json");
    EXPECT_EQ(sent.Header("Authorization"), "Bearer token-1");
}

TEST_F(WebRequestThreadTest, UrlEncodedPayloadIsSentAsAQuery)
{
    server.Answer("/search", {.body = "found"});
    auto payload = UrlEncodedPayload::CreateFromDictionary({{"a", "1"}, {"b", "x y"}});
    auto request = WebRequest::Create(server.Url("/search"), payload);
    Outcome outcome(*request);

    // The space is checked in both forms: encoded as %20 in the full URL here, and decoded back to
    // a space in the query the server parsed below.
    EXPECT_EQ(request->FullUrl(), server.Url("/search?a=1&b=x%20y"));
    request->Send(outcome.Callback());
    const auto response = outcome.Wait();

    EXPECT_TRUE(response.success);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].query, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y"}}));
}

TEST_F(WebRequestThreadTest, ServerErrorFailsWithItsCodeAndBody)
{
    server.Answer("/api/queue", {.status = 500, .body = "queue is down"});
    auto request = WebRequest::Create(server.Url("/api/queue"), std::make_shared<JsonPayload>("{}"));
    Outcome outcome(*request);

    request->Send(outcome.Callback());
    const auto response = outcome.Wait();

    // A 500 is an answer, not a transport failure, so code and body must survive although the
    // request counts as failed.
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.code, 500);
    EXPECT_EQ(response.Text(), "queue is down");
    EXPECT_NE(response.message.find("(500)"), std::string::npos) << response.message;
    EXPECT_EQ(outcome.Count(outcome.failed), 1);
    EXPECT_EQ(outcome.Count(outcome.succeeded), 0);
    EXPECT_EQ(outcome.Count(outcome.executed), 1);
    // Asserted rather than expected, because the next line dereferences the optional response.
    ASSERT_TRUE(request->HasResponse());
    EXPECT_EQ(request->Response()->code, 500);
}

TEST_F(WebRequestThreadTest, ARedirectIsFollowedUnlessTheRequestSaysNot)
{
    server.Answer("/click", {.status = 302, .redirectTo = "/landing"});
    server.Answer("/landing", {.body = "landed"});
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        auto request = WebRequest::Create(server.Url("/click"));
        request->SetFollowRedirects(follow);
        Outcome outcome(*request);
        request->Send(outcome.Callback());
        const auto response = outcome.Wait();
        EXPECT_EQ(response.code, follow ? 200 : 302);
        // A followed redirect reports the headers of the final answer, which has no Location; an
        // unfollowed one reports those of the 302 itself.
        EXPECT_EQ(response.headers.Find("Location").has_value(), !follow);
    }
    // Both rounds ask for /click, but only the following one goes on to /landing, hence 2 and 1.
    EXPECT_EQ(server.RequestCount("/click"), 2U);
    EXPECT_EQ(server.RequestCount("/landing"), 1U);
}

TEST_F(WebRequestThreadTest, CompressedAnswerIsDecoded)
{
    std::string text;
    // Repetitive lines, 6690 bytes in all, give the server something worth compressing.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of a compressible answer\n";
    server.Answer("/big.txt", {.body = text});
    auto request = WebRequest::Create(server.Url("/big.txt"));
    request->SetAutomaticDecompression(true);
    Outcome outcome(*request);

    request->Send(outcome.Callback());
    const auto response = outcome.Wait();

    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.Text(), text);
    // Shows that the answer really travelled compressed; without this check the text comparison
    // would also pass for an uncompressed answer. The header stays in the response although the
    // body is already decoded.
    EXPECT_EQ(request->GetResponseHeader("Content-Encoding"), "gzip");
    ASSERT_EQ(server.Requests().size(), 1U);
    EXPECT_NE(server.Requests()[0].Header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
}

TEST_F(WebRequestThreadTest, TransportFailuresFailWithoutAResponseCode)
{
    server.Answer("/slow", {.body = "late", .delay = 3000ms});
    struct Case {
        const char* name;
        std::shared_ptr<WebRequest> request;
    };
    auto timedOut = WebRequest::Create(server.Url("/slow"));
    // 200 ms runs out long before the 3000 ms delay ends, so no status line arrives and the code
    // stays 0. The other case never opens a connection and must look the same to the caller.
    timedOut->SetTimeout(200);
    const Case cases[] = {{"other scheme", WebRequest::Create("file:///etc/hostname")}, {"time-out", timedOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome(*c.request);
        c.request->Send(outcome.Callback());
        const auto response = outcome.Wait();
        EXPECT_FALSE(response.success);
        EXPECT_EQ(response.code, 0);
        EXPECT_FALSE(response.message.empty());
        EXPECT_EQ(outcome.Count(outcome.failed), 1);
    }
    // The refused URL must also be named in an error entry of the log.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "file:///etc/hostname"));
}

TEST_F(WebRequestThreadTest, AbortEndsASentRequestOnce)
{
    server.Answer("/hang", {.body = "never", .delay = 3000ms});
    auto request = WebRequest::Create(server.Url("/hang"));
    Outcome outcome(*request);

    request->Send(outcome.Callback());
    // Waits until the server has the request, so that Abort hits an exchange in progress and not
    // one still waiting for a pool thread.
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    request->Abort();
    const auto response = outcome.Wait();

    EXPECT_FALSE(response.success);
    // The abort and the end of the transfer it causes must together produce one report, not two.
    // Had Abort done nothing, the delayed answer would have arrived as a success.
    EXPECT_EQ(outcome.Count(outcome.failed), 1);
    EXPECT_EQ(outcome.Count(outcome.executed), 1);
    EXPECT_EQ(outcome.Count(outcome.callbacks), 1);
}

TEST(UrlEncodedPayloadTest, CreateFromDictionaryEscapesValues)
{
    // No parameters give no "?" either. The z, a case shows that the given order is kept, not
    // sorted. Separators inside a value are escaped so that they cannot split the query, and a
    // character of two UTF-8 bytes becomes two escapes, while the unreserved "-._~" stays as it
    // is.
    const std::pair<std::vector<std::pair<std::string, std::string>>, std::string> cases[] = {
        {{}, ""},
        {{{"a", "1"}, {"b", "x y"}}, "?a=1&b=x%20y"},
        {{{"z", "1"}, {"a", "2"}}, "?z=1&a=2"},
        {{{"q", "a&b=c/d?"}}, "?q=a%26b%3Dc%2Fd%3F"},
        {{{"name", "\xC3\xA9-._~"}}, "?name=%C3%A9-._~"},
    };
    for (const auto& [parameters, expected] : cases) {
        const auto payload = UrlEncodedPayload::CreateFromDictionary(parameters);
        EXPECT_EQ(payload->Payload(), expected);
        EXPECT_EQ(payload->DefaultMethod(), "GET");
        EXPECT_TRUE(payload->AttachToUri());
    }
}

TEST(WebRequestHeadersTest, RestrictedHeadersMapToPropertiesIgnoringCase)
{
    EXPECT_EQ(WebRequest::RestrictedHeaders().size(), 14U);
    EXPECT_EQ(WebRequest::HeaderProperty("content-type"), "ContentType");
    // The result has the property's own spelling whatever the case of the input, so it cannot be
    // made by just removing the hyphens.
    EXPECT_EQ(WebRequest::HeaderProperty("IF-MODIFIED-SINCE"), "IfModifiedSince");
    EXPECT_EQ(WebRequest::HeaderProperty("User-Agent"), "UserAgent");
    EXPECT_EQ(WebRequest::HeaderProperty("X-Game"), std::nullopt);
}

} // namespace
} // namespace Mirvalen::Web
