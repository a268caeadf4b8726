// ChildProcess: another program started by a test or a benchmark, without a shell: the arguments exactly as given,
// the environment of this process with some variables set, standard output and error together into one file.
//
//   Testing::ChildProcess game({.arguments = {"build/dev/app/rovanta", "--fast", "--frames", "60"},
//                               .environment = {{"XDG_DATA_HOME", "/tmp/run"}},
//                               .outputFile = "/tmp/run/log.txt"});
//   const auto end = game.Wait();          // end.exited && end.exitCode == 0
//   // or: game.Kill(SIGKILL); game.Wait(); // end.signal == SIGKILL
//
// The destructor kills a child still running and reaps it, so a failed test leaves no process behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing {

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments{}; // the program's path first
        std::vector<std::pair<std::string, std::string>> environment{};
        std::filesystem::path outputFile{};   // empty: the child's output is dropped
    };
    struct Ended {
        bool exited = false;
        int exitCode = -1;
        int signal = 0; // the signal that ended it, when it did not exit
    };

    // Throws std::system_error when the program cannot be started.
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    Ended Wait();
    // Whether it ended within `limit`, and how.
    std::optional<Ended> WaitFor(std::chrono::milliseconds limit);
    void Kill(int signal);

private:
    pid_t pid = -1;
    std::optional<Ended> ended;
};

// The whole text of a file (empty when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& file);

// What a sanitizer or the C++ runtime wrote into a child's output when the program was not clean: the markers found
// ("AddressSanitizer", "LeakSanitizer", "runtime error:", "terminate called"), in that order; empty when clean.
std::vector<std::string> SanitizerReports(std::string_view output);

} // namespace Testing
