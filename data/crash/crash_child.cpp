// rovanta_data_crash_child: makes, on request, child processes that start the framework with the crash scenario's
// data configuration over ROOT (laid out as a Testing::TemporaryDirectory), check what the start loaded, and save
// one generation after another until they are killed.
//   rovanta_data_crash_child ROOT
// Requests, one per line on standard input:
//   "run SEED"  forks a child (this process stays single-threaded, so the fork is safe, and it costs far less than
//               starting a program); SEED picks the kind of save of each of its generations
//   "kill"      kills the child with SIGKILL, reaps it and prints "ended STATUS" (the wait status), after everything
//               the child printed
// The child prints, each line flushed at once:
//   "loaded KEY=G ..."  every container's generation after the start (0: none of its properties stored)
//   "saved G"           every save of generation G answered with success; the first G is one past the highest loaded
//   "problem TEXT"      what the start loaded is broken (see CrashScenario::ReadContainers), or errors were logged
//   "failed TEXT"       the start or a save failed
// and exits 1 after "problem" or "failed". The program ends at the end of its input.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/framework_frame_hooks.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "data/crash/crash_scenario.h"
#include "data/data_service.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "testing/temp_directory.h"

namespace {

using namespace Mirvalen;
using namespace Mirvalen::Data;

struct ContainerProperties {
    const CrashScenario::Container& definition;
    std::shared_ptr<SmartProperty<int>> count;
    std::shared_ptr<SmartProperty<std::string>> label;
    std::shared_ptr<SmartProperty<std::string>> longText;
    std::shared_ptr<SmartProperty<std::vector<int>>> list;
};

enum class SaveKind { AllImmediately, All, EachImmediately, Each, EachMixed };
constexpr int SaveKindCount = 5;

void Report(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Counts the answers of one generation's saves; any failure fails the generation. Shared with the callbacks, so
// that an answer that came twice would be counted, not written into a gone frame.
struct Answers : std::enable_shared_from_this<Answers> {
    int pending = 0;
    bool failed = false;
    std::function<void(bool)> Expect()
    {
        ++pending;
        return [self = shared_from_this()](bool saved) {
            --self->pending;
            self->failed = self->failed || !saved;
        };
    }
};

void RequestSaves(DataService& data, const std::vector<ContainerProperties>& containers, SaveKind kind,
                  std::mt19937& random, Answers& answers)
{
    if (kind == SaveKind::AllImmediately) return data.SaveAllImmediately(answers.Expect());
    if (kind == SaveKind::All) return data.SaveAll(answers.Expect());
    for (const auto& container : containers) {
        const bool immediate = kind == SaveKind::EachImmediately || (kind == SaveKind::EachMixed && random() % 2 == 0);
        auto answer = [done = answers.Expect()](const std::string&, bool saved) { done(saved); };
        if (immediate) {
            data.SaveImmediately(container.definition.key, answer);
        } else {
            data.Save(container.definition.key, answer);
        }
    }
}

// Errors logged while the framework starts: a start that logs one has met data it could not use.
class StartErrors {
public:
    StartErrors()
    {
        logged = Platform::ScopedSubscription(
            Platform::EngineLog::MessageLogged(), [this](Platform::LogType type, const std::string& text) {
                std::lock_guard lock(mutex);
                if (type == Platform::LogType::Error) errors += "error logged: " + text + "; ";
            });
    }
    std::string Take()
    {
        std::lock_guard lock(mutex);
        return std::move(errors);
    }

private:
    std::mutex mutex;
    std::string errors;
    // Last: removed before what the handler reaches goes (messages arrive on the thread that logs them).
    Platform::ScopedSubscription logged;
};

int RunChild(const std::filesystem::path& root, unsigned seed)
{
    ::Testing::TemporaryDirectory::UseLayout(root);
    Platform::SteadyClock clock;
    Platform::Engine engine(clock);
    Utility::ThreadUtility::SetMainThreadId();
    CrashScenario::RegisterTypes(Reflection::TypeRegistry::Current());
    Vantle::FrameworkFrameHooks hooks(engine);
    engine.Tick();

    std::optional<bool> started;
    std::string problems;
    {
        StartErrors errors;
        Core::Initialize([&](bool ok) { started = ok; });
        while (!started) engine.Tick();
        problems = errors.Take();
    }
    auto data = std::dynamic_pointer_cast<DataService>(Core::Data());
    if (!*started || !data) {
        Report("failed the framework did not start");
        return 1;
    }
    const CrashScenario::LoadedState loaded = CrashScenario::ReadContainers(*data);
    problems += loaded.problems;
    if (!problems.empty()) {
        Report("problem " + problems);
        return 1;
    }
    std::string line = "loaded";
    int first = 1;
    for (const auto& [key, generation] : loaded.generations) {
        line += " " + key + "=" + std::to_string(generation);
        first = std::max(first, generation + 1);
    }
    Report(line);

    std::vector<ContainerProperties> containers;
    for (const auto& container : CrashScenario::Containers()) {
        const std::string& key = container.key;
        containers.push_back({container, data->GetProperty<int>(CrashScenario::CountKey(key), 0, key),
                              data->GetProperty<std::string>(CrashScenario::LabelKey(key), "", key),
                              data->GetProperty<std::string>(CrashScenario::LongTextKey(key), "", key),
                              data->GetProperty<std::vector<int>>(CrashScenario::ListKey(key), {}, key)});
        const auto& made = containers.back();
        if (!made.count || !made.label || !made.longText || !made.list) {
            Report("failed the properties of '" + key + "' could not be made");
            return 1;
        }
    }
    std::mt19937 random(seed);
    for (int generation = first;; ++generation) {
        const std::string label = CrashScenario::Label(generation);
        const std::vector<int> list = CrashScenario::List(generation);
        for (const auto& container : containers) {
            container.count->SetValue(generation);
            container.label->SetValue(label);
            container.longText->SetValue(CrashScenario::LongText(generation, container.definition));
            container.list->SetValue(list);
        }
        auto answers = std::make_shared<Answers>();
        RequestSaves(*data, containers, static_cast<SaveKind>(random() % SaveKindCount), random, *answers);
        while (answers->pending > 0) engine.Tick();
        if (answers->failed || answers->pending < 0) {
            Report("failed a save of generation " + std::to_string(generation));
            return 1;
        }
        Report("saved " + std::to_string(generation));
    }
}

std::optional<unsigned> ParseSeed(std::string_view line)
{
    constexpr std::string_view command = "run ";
    if (line.substr(0, command.size()) != command) return std::nullopt;
    line.remove_prefix(command.size());
    unsigned seed = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), seed);
    if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
    return seed;
}

int KillAndReap(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rovanta_data_crash_child ROOT\n");
        return 2;
    }
    if (std::getenv("ROVANTA_TEST_LOG") == nullptr) Platform::EngineLog::SetConsoleEnabled(false);
    pid_t child = -1;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "kill" && child > 0) {
            Report("ended " + std::to_string(KillAndReap(child)));
            child = -1;
            continue;
        }
        const std::optional<unsigned> seed = ParseSeed(line);
        if (!seed || child > 0) {
            std::fprintf(stderr, "crash child: unexpected request '%s'\n", line.c_str());
            break;
        }
        std::fflush(stdout); // nothing buffered may be written twice
        child = fork();
        if (child < 0) {
            std::perror("crash child: fork");
            return 1;
        }
        if (child == 0) std::exit(RunChild(argv[1], *seed));
    }
    if (child > 0) KillAndReap(child);
    return 0;
}
