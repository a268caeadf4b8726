/*
 * Starts a program with posix_spawn, using a merged environment and redirected streams, and turns
 * its wait status into an Ended. Wait and WaitFor both store the result in `ended`; once it is
 * set, the pid is neither waited for nor signalled again, since the system may have given it to
 * another process.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace Testing {

namespace {

// Exit code 3 gives exited = true and exitCode = 3; a child killed by SIGKILL gives exited =
// false, exitCode = -1 and signal = 9.
ChildProcess::Ended Decode(int status)
{
    if (WIFEXITED(status)) return {.exited = true, .exitCode = WEXITSTATUS(status)};
    return {.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

} // namespace

ChildProcess::ChildProcess(const Options& options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        bool replaced = false;
        for (const auto& [name, value] : options.environment) {
            // The '=' must follow the name directly, so setting PATH does not drop PATHEXT. The
            // size check keeps the index in range.
            replaced = replaced || (variable.starts_with(name) && variable.size() > name.size() && variable[name.size()] == '=');
        }
        if (!replaced) environment.emplace_back(variable);
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
    // The pointers refer into the strings of `environment`, so they are collected only once that
    // vector has stopped growing.
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.arguments;
    if (arguments.empty()) throw std::system_error(EINVAL, std::generic_category(), "ChildProcess: no program");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile.string();
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicating the descriptor, rather than opening the file twice, makes both streams share one
    // file offset, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The path is used as given, without a search through PATH. Errors come back as the result,
    // not in errno.
    const int result = posix_spawn(&pid, argv.front(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (result != 0) {
        pid = -1;
        throw std::system_error(result, std::generic_category(), "ChildProcess: cannot start " + arguments.front());
    }
}

ChildProcess::~ChildProcess()
{
    if (pid <= 0 || ended) return;
    Kill(SIGKILL);
    Wait();
}

ChildProcess::Ended ChildProcess::Wait()
{
    if (ended) return *ended;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // An interrupted wait is retried. Any other failure is stored as a default Ended: not
        // exited, code -1, signal 0.
        if (errno != EINTR) return *(ended = Ended{});
    }
    return *(ended = Decode(status));
}

std::optional<ChildProcess::Ended> ChildProcess::WaitFor(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. The child is polled before the deadline is
        // checked, so a zero limit still looks once; after a time-out it keeps running and can be
        // waited for again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) ended = Decode(status);
        else if (done < 0 && errno != EINTR) ended = Ended{};
        else if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
}

void ChildProcess::Kill(int signal)
{
    // A pid of 0 or -1 would make kill address a whole group of processes.
    if (pid > 0 && !ended) ::kill(pid, signal);
}

std::vector<std::string> SanitizerReports(std::string_view output)
{
    std::vector<std::string> found;
    for (const std::string_view marker : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "terminate called"}) {
        if (output.find(marker) != std::string_view::npos) found.emplace_back(marker);
    }
    return found;
}

std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Testing
