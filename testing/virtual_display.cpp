#include "testing/virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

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
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The server ends with this process however it ends (a lost display connection exits without unwinding), so no
    // server outlives its test.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        whyNot = "Xvfb cannot be started (no process)";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    pollfd wait{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&wait, 1, 200) <= 0) continue;
        char chunk[16];
        const ssize_t got = read(ready[0], chunk, sizeof chunk);
        if (got <= 0) break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (const auto end = number.find('\n'); end != std::string::npos && end > 0) {
        server = pid;
        number.resize(end);
        number.insert(number.begin(), ':');
        name = std::move(number);
    } else {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        whyNot = WIFEXITED(status) && WEXITSTATUS(status) == 127
                     ? "Xvfb cannot be started (is the xvfb package installed?)"
                     : "Xvfb did not start a display";
        return;
    }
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
