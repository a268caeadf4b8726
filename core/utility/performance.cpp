/*
 * Times named stretches of code with one stopwatch per key, kept in a static map. StartExecution
 * creates or restarts the key's stopwatch, and EndExecution stops it and logs the time. The entry
 * stays afterwards, so the TryGet methods can read it until Reset empties the map. Ending or
 * reading an unknown key writes a log line instead of throwing.
 */
#include "core/utility/performance.h"

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/logging/log.h"
#include "core/string_format.h"

namespace Mirvalen::Diagnostics {
namespace {

using Clock = std::chrono::steady_clock;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// startedAt has a value only while running; accumulated holds the time up to the last stop.
class Stopwatch {
public:
    void Restart()
    {
        accumulated = Clock::duration::zero();
        startedAt = Clock::now();
    }
    void Stop()
    {
        // A second stop leaves the measured time as it was.
        if (!startedAt) return;
        accumulated += Clock::now() - *startedAt;
        startedAt.reset();
    }
    Clock::duration Elapsed() const { return accumulated + (startedAt ? Clock::now() - *startedAt : Clock::duration{}); }

private:
    Clock::duration accumulated{};
    std::optional<Clock::time_point> startedAt;
};

// Together with the transparent std::equal_to, lets the map be searched by string_view without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Plain storage: the stopwatches belong to the main thread.
std::unordered_map<std::string, Stopwatch, StringHash, std::equal_to<>>& RegisteredExecutions()
{
    static std::unordered_map<std::string, Stopwatch, StringHash, std::equal_to<>> executions;
    return executions;
}

// Straight to the engine log until the framework's Log is part of this library.
void Write(const std::string& message) { Log::Info(message); }

// The pointer stays valid when other keys are added, but not after Reset.
const Stopwatch* Find(std::string_view key)
{
    const auto& executions = RegisteredExecutions();
    const auto it = executions.find(key);
    if (it != executions.end()) return &it->second;
    Write(Utility::Format("{0} The key \"{1}\" has not been measured", Performance::Preamble, key));
    return nullptr;
}

} // namespace

void Performance::StartExecution(std::string_view key)
{
    auto& executions = RegisteredExecutions();
    auto it = executions.find(key);
    if (it == executions.end()) it = executions.emplace(std::string(key), Stopwatch{}).first;
    // A known key starts again from zero; earlier runs are not added up.
    it->second.Restart();
}

void Performance::EndExecution(std::string_view key)
{
    auto& executions = RegisteredExecutions();
    const auto it = executions.find(key);
    if (it == executions.end()) {
        Write(Utility::Format("{0} The key \"{1}\" not being currently measured. ignoring", Preamble, key));
        return;
    }
    it->second.Stop();
    const auto elapsed = it->second.Elapsed();
    Write(Utility::Format("{0} Execution of \"{1}\" took {2} ms ({3} ticks)", Preamble, key,
                          std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
                          std::chrono::duration_cast<Ticks>(elapsed).count()));
}

bool Performance::TryGetExecutionTimeTicks(std::string_view key, std::int64_t& ticks)
{
    const auto* stopwatch = Find(key);
    if (stopwatch == nullptr) return false;
    // One tick is 100 nanoseconds, and the cast cuts off any remainder. A stopwatch still running
    // gives the time so far.
    ticks = std::chrono::duration_cast<Ticks>(stopwatch->Elapsed()).count();
    return true;
}

bool Performance::TryGetExecutionTimeSeconds(std::string_view key, double& seconds)
{
    const auto* stopwatch = Find(key);
    if (stopwatch == nullptr) return false;
    seconds = std::chrono::duration<double>(stopwatch->Elapsed()).count();
    return true;
}

void Performance::Reset() { RegisteredExecutions().clear(); }

} // namespace Mirvalen::Diagnostics
