// Performance: named stopwatches that log how long a piece of work took.
//
//   // given: void LoadLevel();
//   Mirvalen::Diagnostics::Performance::StartExecution("LoadLevel");
//   LoadLevel();
//   Mirvalen::Diagnostics::Performance::EndExecution("LoadLevel"); // Performance: Execution of "LoadLevel" took 12 ms (120034 ticks)
//
// A tick is 100 ns. Lines go to the log at information level. Main thread only: the stopwatches are not
// synchronised. They live until the process ends (Reset clears them, for tests).
#pragma once

#include <cstdint>
#include <string_view>

namespace Mirvalen::Diagnostics {

class Performance {
public:
    static constexpr std::string_view Preamble = "Performance:";

    // Restarts the key's stopwatch, or creates and starts one.
    static void StartExecution(std::string_view key);
    // Stops the key's stopwatch and logs its time; logs that the key is unknown otherwise.
    static void EndExecution(std::string_view key);
    // The elapsed time of the key's stopwatch (running or stopped); false, with a log line, for an unknown key.
    static bool TryGetExecutionTimeTicks(std::string_view key, std::int64_t& ticks);
    static bool TryGetExecutionTimeSeconds(std::string_view key, double& seconds);

    // Profiler markers of the engine; they do nothing here.
    static void BeginProfilerSample(std::string_view sampleName) { (void)sampleName; }
    static void EndProfilerSample() {}

    static void Reset();
};

} // namespace Mirvalen::Diagnostics
