// rovanta_revenue_server: a loopback stand-in for the revenue-collection server, for runs of the game on this machine
// (scripts/session starts it beside `rovanta --revenue-server`).
//   rovanta_revenue_server [--record FILE]
// Listens on an ephemeral port of 127.0.0.1 only and prints its base address ("http://127.0.0.1:PORT") as the first
// line of its output. Every upload on "/send-data/ironsource/v1" or "/send-data/v1" is answered {"status":"ok"} and,
// with --record, appended to FILE as one line (its body, newlines escaped); any other path answers 404. Runs until
// SIGINT or SIGTERM, then prints how many uploads it took.
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

std::string OneLine(std::string_view body)
{
    std::string line;
    line.reserve(body.size());
    for (const char c : body) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--record" && i + 1 < argc) {
            recordPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: rovanta_revenue_server [--record FILE]\n");
            return 2;
        }
    }
    std::ofstream record;
    if (!recordPath.empty()) {
        record.open(recordPath, std::ios::binary | std::ios::app);
        if (!record) {
            std::fprintf(stderr, "rovanta_revenue_server: cannot write '%s'\n", recordPath.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::mutex mutex;
    long uploads = 0;
    httplib::Server server;
    const auto take = [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            ++uploads;
            if (record.is_open()) record << OneLine(request.body) << '\n' << std::flush;
        }
        response.set_content(R"({"status":"ok"})", "application/json");
    };
    server.Post("/send-data/ironsource/v1", take);
    server.Post("/send-data/v1", take);
    server.set_keep_alive_timeout(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "rovanta_revenue_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::thread listener([&] { server.listen_after_bind(); });
    std::printf("http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    while (!stopRequested.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
    listener.join();
    std::lock_guard lock(mutex);
    std::printf("rovanta_revenue_server: %ld uploads taken\n", uploads);
    return 0;
}
