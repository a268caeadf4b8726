// Data that a killed process leaves behind loads whole at the next start. Child processes save generation after
// generation and are killed (SIGKILL: nothing gets to finish) at random points — during their start, during
// serialization, during the store's write or between a write and its report. Each child's start is the next start
// of the one before it: every container must load without a format error or a logged error and hold one whole
// generation, never older than the last one reported saved. The last kill is checked by a start in this process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/host/framework_frame_hooks.h"
#include "core/services/core.h"
#include "data/crash/crash_scenario.h"
#include "data/data_config_node_extensions.h"
#include "data/data_service.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

extern char** environ;

namespace Mirvalen::Data {
namespace {

using Clock = std::chrono::steady_clock;
using Generations = std::map<std::string, int>;

constexpr int Iterations = 200;
constexpr unsigned Seed = 1226;
// Only a child that hangs gets near this; a working one answers within milliseconds.
constexpr int HangGuardMilliseconds = 60000;

// The child program, which forks the killed children on request, on two pipes. It ends when this goes. Meanwhile a
// request to a program that died fails instead of ending this process with SIGPIPE.
class ChildProgram {
public:
    explicit ChildProgram(const std::filesystem::path& root) : previousPipeHandler(std::signal(SIGPIPE, SIG_IGN))
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe2");
        }
        requests = in[1];
        output = out[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string rootText = root.string();
        char* argv[] = {const_cast<char*>(ROVANTA_DATA_CRASH_CHILD), const_cast<char*>(rootText.c_str()), nullptr};
        const int result = posix_spawn(&pid, ROVANTA_DATA_CRASH_CHILD, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        if (result != 0) throw std::system_error(result, std::generic_category(), "posix_spawn");
    }
    ~ChildProgram()
    {
        close(requests); // the program kills a running child and ends at the end of its input
        close(output);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        std::signal(SIGPIPE, previousPipeHandler);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void Request(const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(requests, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::system_error(errno, std::generic_category(), "write");
        }
    }

    // The next line without its end; none once the output has ended or nothing came within the guard.
    std::optional<std::string> ReadLine()
    {
        while (true) {
            if (const auto end = buffer.find('\n'); end != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                return line;
            }
            pollfd ready{output, POLLIN, 0};
            const int polled = poll(&ready, 1, HangGuardMilliseconds);
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return std::nullopt;
            char bytes[512];
            const ssize_t count = read(output, bytes, sizeof bytes);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return std::nullopt;
            buffer.append(bytes, static_cast<std::size_t>(count));
        }
    }

private:
    using SignalHandler = void (*)(int);
    SignalHandler previousPipeHandler;
    pid_t pid = -1;
    int requests = -1;
    int output = -1;
    std::string buffer;
};

bool StartsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

std::optional<Generations> ParseLoaded(const std::string& line)
{
    if (!StartsWith(line, "loaded")) return std::nullopt;
    Generations generations;
    std::istringstream words(line.substr(6));
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) return std::nullopt;
        generations[word.substr(0, equals)] = std::stoi(word.substr(equals + 1));
    }
    return generations;
}

// Where a child that loaded `loaded` starts saving.
int FirstGeneration(const Generations& loaded)
{
    int first = 1;
    for (const auto& [key, generation] : loaded) first = std::max(first, generation + 1);
    return first;
}

std::string Describe(const Generations& generations)
{
    std::string text;
    for (const auto& [key, generation] : generations) text += " " + key + "=" + std::to_string(generation);
    return text;
}

// What each container may hold at the next start.
class Expectation {
public:
    Expectation()
    {
        for (const auto& container : CrashScenario::Containers()) allowed[container.key] = {0};
    }

    // Empty when every container holds one of its allowed generations.
    std::string Check(const Generations& loaded) const
    {
        std::string problems;
        for (const auto& [key, generations] : allowed) {
            const auto found = loaded.find(key);
            if (found == loaded.end() || !generations.contains(found->second)) {
                problems += "'" + key + "' holds " + (found == loaded.end() ? "nothing" : std::to_string(found->second)) +
                            " instead of one of" + Join(generations) + "; ";
            }
        }
        return problems;
    }

    // A child loaded `loaded`, saved from one past its highest generation and reported up to `reported` (none: no
    // report) before it was killed. A reported generation is stored whole everywhere, or the one after it, which
    // may be written without its report; without a report each container keeps what it held or has the first one.
    void AfterKill(const Generations& loaded, std::optional<int> reported)
    {
        const int first = FirstGeneration(loaded);
        for (auto& [key, generations] : allowed) {
            generations = reported ? std::set<int>{*reported, *reported + 1} : std::set<int>{loaded.at(key), first};
        }
    }

private:
    static std::string Join(const std::set<int>& generations)
    {
        std::string text;
        for (int generation : generations) text += " " + std::to_string(generation);
        return text;
    }

    std::map<std::string, std::set<int>> allowed;
};

// The children are separate processes over the same folder (directory.Root()); each makes its own clean start.
class DataCrashLoopTest : public ::Testing::FrameworkTest {
protected:
    DataCrashLoopTest()
    {
        Exceptions::Reset();
        CrashScenario::RegisterTypes(Registry());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath,
                        CrashScenario::ConfigurationDocument());
        Frame();
    }
    ~DataCrashLoopTest() override
    {
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
    }

    // Starts the framework here over what the children left, reads every container and stops again.
    CrashScenario::LoadedState LoadHere()
    {
        Platform::StoredSettings::Install(nullptr); // opened afresh from the file as the children left it
        std::optional<bool> started;
        Core::Initialize([&](bool ok) { started = ok; });
        CrashScenario::LoadedState state;
        auto data = std::dynamic_pointer_cast<DataService>(Core::Data());
        if (started == true && data) {
            state = CrashScenario::ReadContainers(*data);
        } else {
            state.problems = "the framework did not start; ";
        }
        Core::Deinitialize();
        pump.Frame();
        for (const auto& message : log.Messages()) {
            if (message.type == Platform::LogType::Error) state.problems += "error logged: " + message.text + "; ";
        }
        return state;
    }

    ::Testing::LogCapture log;
    Vantle::FrameworkFrameHooks hooks{Engine()};
};

TEST_F(DataCrashLoopTest, KilledSavingNeverLeavesDataThatFailsToLoadOrIsTorn)
{
    std::mt19937 random(Seed);
    Expectation expectation;
    ChildProgram program(directory.Root());
    // How long a start and a save took last; the kill lands at a random point within about one of them.
    Clock::duration startTime = std::chrono::milliseconds(50);
    Clock::duration saveTime = std::chrono::milliseconds(20);

    for (int iteration = 0; iteration < Iterations; ++iteration) {
        // Killed during the start one time in four, else during the first or the second save after it.
        const int savesBeforeKill = std::discrete_distribution<int>({1, 2, 1})(random);
        const double fraction = std::uniform_real_distribution<double>(0.0, 1.2)(random);
        const std::string context = "iteration " + std::to_string(iteration) + ", kill after " +
                                    std::to_string(savesBeforeKill) + " saves and " + std::to_string(fraction) +
                                    " of a " + (savesBeforeKill == 0 ? "start" : "save");
        std::optional<Generations> loaded;
        std::optional<int> reported;
        // Every line of the child is checked when it arrives: loaded whole and as expected, saves in order.
        auto take = [&](const std::string& line) {
            if (!loaded) {
                loaded = ParseLoaded(line);
                ASSERT_TRUE(loaded.has_value()) << context << ": " << line;
                ASSERT_EQ(expectation.Check(*loaded), "") << context << ", loaded" << Describe(*loaded);
                return;
            }
            const int next = reported ? *reported + 1 : FirstGeneration(*loaded);
            ASSERT_EQ(line, "saved " + std::to_string(next)) << context;
            reported = next;
        };

        program.Request("run " + std::to_string(random()));
        const auto requested = Clock::now();
        auto lineArrived = requested;
        for (int lines = 0; lines < savesBeforeKill + 1 && savesBeforeKill > 0; ++lines) {
            const std::optional<std::string> line = program.ReadLine();
            ASSERT_TRUE(line.has_value()) << context << ": the child hung";
            const auto now = Clock::now();
            (lines == 0 ? startTime : saveTime) = now - (lines == 0 ? requested : lineArrived);
            lineArrived = now;
            take(*line);
            if (HasFatalFailure()) return;
        }
        const auto window = savesBeforeKill == 0 ? startTime : saveTime;
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(window * fraction));
        program.Request("kill");
        while (true) {
            const std::optional<std::string> line = program.ReadLine();
            ASSERT_TRUE(line.has_value()) << context << ": the child program ended";
            if (StartsWith(*line, "ended ")) {
                const int status = std::stoi(line->substr(6));
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    << context << ": the child ended by itself";
                break;
            }
            take(*line);
            if (HasFatalFailure()) return;
        }
        // A child killed before it reported its start loaded nothing new: what it would have checked stays to check.
        if (loaded) expectation.AfterKill(*loaded, reported);
    }

    const CrashScenario::LoadedState last = LoadHere();
    EXPECT_EQ(last.problems, "");
    EXPECT_EQ(expectation.Check(last.generations), "") << "loaded here" << Describe(last.generations);
}

} // namespace
} // namespace Mirvalen::Data
