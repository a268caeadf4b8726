/*
 * Wraps an httplib server that runs on a background thread and answers from scripts kept per path.
 * A request is recorded, its scripted answer is taken, and the answer then goes out after an
 * optional delay as a redirect, a whole body or a paced stream. One mutex guards the scripts, the
 * request log and the stop flag. One condition variable serves both tests waiting for requests and
 * handlers pausing inside an answer.
 */
#include "testing/http_test_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

namespace Testing {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size check comes first because this form of std::equal reads as many characters from `b`
    // as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> HttpTestRequest::Header(std::string_view name) const
{
    // The map orders names by their exact bytes, so a case-blind lookup has to scan. If both "X-A"
    // and "x-a" were sent, "X-A" is found first whatever their arrival order.
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

struct HttpTestServer::Impl {
    httplib::Server server;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Per path, the answers still to give; the last one stays.
    std::map<std::string, std::vector<HttpTestAnswer>> answers;
    std::vector<HttpTestRequest> requests;
    bool stopping = false;
    // Atomic because the listener thread clears it while Stop polls it without the mutex.
    std::atomic<bool> listening{false};

    // Waits `duration` or until the server stops; answers whether the server is still running.
    bool Pause(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, so a full wait gives true and a stop gives
        // false. The mutex is released while waiting, and once `stopping` is set later pauses
        // return at once.
        return !changed.wait_for(lock, duration, [this] { return stopping; });
    }

    void Record(const httplib::Request& request)
    {
        HttpTestRequest recorded{request.method, request.path, {}, {}, request.body};
        // `query` is a plain map: for a repeated parameter the first value visited stays and the
        // others are dropped. The header multimap keeps repeats.
        for (const auto& [key, value] : request.params) recorded.query.emplace(key, value);
        for (const auto& [key, value] : request.headers) recorded.headers.emplace(key, value);
        std::lock_guard lock(mutex);
        requests.push_back(std::move(recorded));
        // Paused handlers wait on the same variable, so notify_one could wake one of them instead
        // of the test waiting for this request.
        changed.notify_all();
    }

    std::optional<HttpTestAnswer> Take(const std::string& path)
    {
        std::lock_guard lock(mutex);
        auto it = answers.find(path);
        // An empty list scripted through AnswerInTurn counts as no script, so the path answers
        // 404.
        if (it == answers.end() || it->second.empty()) return std::nullopt;
        HttpTestAnswer answer = it->second.front();
        // Answers 500, 200 are served as 500, 200, 200 and so on, because the last element is not
        // erased.
        if (it->second.size() > 1) it->second.erase(it->second.begin());
        return answer;
    }

    void Handle(const httplib::Request& request, httplib::Response& response)
    {
        // Recording comes before the lookup and the delay, so WaitForRequests also sees unscripted
        // requests and those whose answer is still held back.
        Record(request);
        auto answer = Take(request.path);
        if (!answer) {
            response.status = 404;
            response.set_content("not scripted", "text/plain");
            return;
        }
        if (answer->delay.count() > 0 && !Pause(answer->delay)) {
            response.status = 503;
            return;
        }
        for (const auto& [name, value] : answer->headers) response.set_header(name, value);
        if (!answer->redirectTo.empty()) {
            // Status 200 is the default and is read as "not set", so it becomes 302, while 307,
            // say, is kept. The scripted body is not sent with a redirect.
            response.set_redirect(answer->redirectTo, answer->status == 200 ? 302 : answer->status);
            return;
        }
        response.status = answer->status;
        if (answer->body.empty() && !answer->announcedLength) return;
        // A `chunkDelay` without a `chunkSize` does not by itself lead to streaming; the body then
        // goes out whole.
        if (answer->chunkSize == 0 && !answer->stallAfterBytes && !answer->announcedLength) {
            response.set_content(answer->body, answer->contentType);
            return;
        }
        Stream(std::move(*answer), response);
    }

    // Sends the body through a content provider, so that it can be paced or stalled between writes.
    void Stream(HttpTestAnswer answer, httplib::Response& response)
    {
        // The provider runs after Handle has returned, so it must share ownership of the answer
        // rather than refer to a local.
        auto body = std::make_shared<const HttpTestAnswer>(std::move(answer));
        const std::size_t total = body->announcedLength.value_or(body->body.size());
        response.set_content_provider(
            total, body->contentType, [this, body, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // With a 10-byte body and 100 bytes announced, the limit is 10 and the connection
                // drops 90 bytes short. With 4 announced, the limit is 4 and the answer completes
                // normally.
                const std::size_t limit =
                    std::min({body->stallAfterBytes.value_or(body->body.size()), body->body.size(), total});
                if (offset >= limit) {
                    // The result does not matter here: the connection is dropped whether the stall
                    // ran out or the server stopped.
                    if (body->stallAfterBytes) Pause(body->stallFor);
                    return false;  // drops the connection with the body unfinished
                }
                if (offset > 0 && body->chunkDelay.count() > 0 && !Pause(body->chunkDelay)) return false;
                // Ten bytes in chunks of 4 go out as 4, 4 and 2. Without a chunk size, everything
                // up to the limit is offered in one write.
                std::size_t size = limit - offset;
                if (body->chunkSize > 0) size = std::min(size, body->chunkSize);
                return sink.write(body->body.data() + offset, size);
            });
    }
};

HttpTestServer::HttpTestServer() : impl(std::make_unique<Impl>())
{
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        impl->Handle(request, response);
    };
    // The pattern matches any path, which leaves the choice of answer to Handle. Handlers are
    // registered before the listener thread starts reading them.
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    impl->server.Put(".*", handler);
    impl->server.Patch(".*", handler);
    impl->server.Delete(".*", handler);
    impl->server.Options(".*", handler);
    // Short keep-alive and socket time-outs, so that Stop never waits long on an idle or dead connection.
    impl->server.set_keep_alive_timeout(1);
    impl->server.set_read_timeout(std::chrono::seconds(2));
    impl->server.set_write_timeout(std::chrono::seconds(2));
    // Binding happens on the constructing thread, so the port is known before the constructor
    // returns.
    port = impl->server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread exists: a throwing constructor skips the destructor, so nobody
    // would join it.
    if (port <= 0) throw std::runtime_error("HttpTestServer: cannot bind to 127.0.0.1");
    // Set before the thread starts; set inside it, an early Stop could read false, skip its loop
    // and block in join.
    impl->listening = true;
    listener = std::thread([this] {
        impl->server.listen_after_bind();
        impl->listening = false;
    });
    // A stop before the listening loop has started would be lost and leave the loop blocked in accept; so the
    // server counts as started only once the loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!impl->server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

HttpTestServer::~HttpTestServer() { Stop(); }

void HttpTestServer::Stop()
{
    {
        // Paused handlers must be released before the server is stopped, because the listening
        // loop ends only after its running handlers return.
        std::lock_guard lock(impl->mutex);
        impl->stopping = true;
        impl->changed.notify_all();
    }
    // The library drops a stop that arrives before its loop runs, so ask again until the loop has ended.
    while (impl->listening) {
        impl->server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After a first Stop the thread is no longer joinable, so a repeated call, such as the
    // destructor's, falls through.
    if (listener.joinable()) listener.join();
}

void HttpTestServer::Answer(const std::string& path, HttpTestAnswer answer)
{
    std::lock_guard lock(impl->mutex);
    // Replaces any unused rest of an earlier sequence. A request that has already taken its answer
    // holds a copy and is unaffected.
    impl->answers.insert_or_assign(path, std::vector<HttpTestAnswer>{std::move(answer)});
}

void HttpTestServer::AnswerInTurn(const std::string& path, std::vector<HttpTestAnswer> answers)
{
    std::lock_guard lock(impl->mutex);
    impl->answers.insert_or_assign(path, std::move(answers));
}

std::string HttpTestServer::Url(std::string_view path) const
{
    // No slash is inserted, so `path` should bring its own: port 5000 and "/a" end in ":5000/a".
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::vector<HttpTestRequest> HttpTestServer::Requests() const
{
    std::lock_guard lock(impl->mutex);
    return impl->requests;
}

std::size_t HttpTestServer::RequestCount(std::string_view path) const
{
    std::lock_guard lock(impl->mutex);
    // Counts requests by exact path without the query, including those answered 404.
    return static_cast<std::size_t>(std::count_if(impl->requests.begin(), impl->requests.end(),
                                                  [&](const HttpTestRequest& r) { return r.path == path; }));
}

bool HttpTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl->mutex);
    // The count runs from the server's construction, not from this call: after two requests,
    // waiting for one more takes a `count` of 3.
    return impl->changed.wait_for(lock, timeout, [&] { return impl->requests.size() >= count; });
}

} // namespace Testing
