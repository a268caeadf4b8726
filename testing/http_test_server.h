// HttpTestServer: a scriptable HTTP server on 127.0.0.1 for tests of code that talks HTTP.
//
//   Testing::HttpTestServer server;
//   server.Answer("/file.bin", {.status = 200, .body = std::string(4096, 'x')});
//   Download(server.Url("/file.bin"));
//
// The server listens on an ephemeral port of the loopback interface only, answers from its own threads, and records
// every request it receives. Answers can delay their headers, send their body in paced chunks, stall part-way through
// the body, announce a length the body does not have, or redirect. Every wait inside the server is bounded (a stall
// ends after `stallFor` at the latest) and the destructor wakes every waiting answer, so a test never hangs on it.
// Unscripted paths answer 404.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {

struct HttpTestAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};
    // Defaults to text/plain when the body is not empty.
    std::string contentType = "text/plain";
    // Waits before the status line is sent.
    std::chrono::milliseconds delay{0};
    // Sends the body in pieces of this many bytes (0: all at once), waiting `chunkDelay` before each one after the first.
    std::size_t chunkSize = 0;
    std::chrono::milliseconds chunkDelay{0};
    // Sends this many bytes of the body (with the full Content-Length announced), then sends nothing more until the
    // server stops or `stallFor` has passed, and then drops the connection.
    std::optional<std::size_t> stallAfterBytes{};
    std::chrono::milliseconds stallFor{5000};
    // Announces this Content-Length whatever the body's size: the body is sent up to that length and, when it is
    // shorter, the connection is dropped after it (an answer that ends early, or one that claims to be huge).
    std::optional<std::size_t> announcedLength{};
    // A non-empty target answers with `status` (302 unless set otherwise) and a Location header.
    std::string redirectTo{};
};

struct HttpTestRequest {
    std::string method;
    std::string path;  // without the query
    std::map<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;

    // The first header of that name, letter case ignored.
    std::optional<std::string> Header(std::string_view name) const;
};

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Scripts the answer to every method on `path` (without query); a later call replaces it.
    void Answer(const std::string& path, HttpTestAnswer answer);
    // Scripts answers given in turn, one per request; the last one answers every request after it.
    void AnswerInTurn(const std::string& path, std::vector<HttpTestAnswer> answers);

    int Port() const { return port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path) const;

    std::vector<HttpTestRequest> Requests() const;
    std::size_t RequestCount(std::string_view path) const;
    // Waits until at least `count` requests have arrived, at most `timeout`; answers whether they did.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Stops listening, wakes every stalled or delayed answer and joins the server's threads. Idempotent.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int port = 0;
    std::thread listener;
};

} // namespace Testing
