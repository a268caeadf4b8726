/*
 * Runs an Xvfb child process and points this process's environment at it. The constructor spawns
 * the server, reads the display number from a pipe, then saves and replaces two environment
 * variables. If a step fails, server stays -1 and whyNot holds the reason, so the destructor,
 * which undoes the work in reverse, leaves the environment alone.
 */
#include "testing/virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

extern char** environ;

namespace Testing {

namespace {

std::optional<std::string> Read(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* variable, const std::optional<std::string>& value)
{
    if (value) setenv(variable, value->c_str(), 1);
    else unsetenv(variable);
}

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height)
{
    // Xvfb writes the display number it chose to this pipe once it accepts clients.
    int ready[2];
    if (pipe(ready) != 0) {
        whyNot = "no pipe for Xvfb";
        return;
    }
    const std::string fd = std::to_string(ready[1]);
    std::string screen = std::to_string(width);
    screen += 'x';
    screen += std::to_string(height);
    screen += "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child drops only the read end; the write end stays open across exec under the number
    // passed to -displayfd.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, an early exit of Xvfb reads as end of file instead of
    // waiting out the deadline.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        whyNot = "Xvfb cannot be started (is the xvfb package installed?)";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    pollfd wait{ready[0], POLLIN, 0};
    // The number may arrive in pieces, so only the newline completes it; the 200 ms poll lets the
    // deadline be checked.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&wait, 1, 200) <= 0) continue;
        char chunk[16];
        const ssize_t got = read(ready[0], chunk, sizeof chunk);
        if (got <= 0) break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    // "7\n" gives end 1 and the name ":7"; a bare newline counts as failure.
    if (const auto end = number.find('\n'); end != std::string::npos && end > 0) {
        server = pid;
        number.resize(end);
        number.insert(number.begin(), ':');
        name = std::move(number);
    } else {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        whyNot = "Xvfb did not start a display";
        return;
    }
    // An empty optional records that the variable was unset, so Restore removes it again.
    formerDisplay = Read("DISPLAY");
    formerSoftware = Read("LIBGL_ALWAYS_SOFTWARE");
    setenv("DISPLAY", name.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

VirtualDisplay::~VirtualDisplay()
{
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    Restore("DISPLAY", formerDisplay);
    Restore("LIBGL_ALWAYS_SOFTWARE", formerSoftware);
}

} // namespace Testing
