// VantleOutput: writes shown messages to the engine log, each severity at its own level; the logger's built-in
// output. ConsoleOutput (console_output.h) is the other output there is.
//
//   // given: const Platform::GameObject* object;
//   auto output = std::make_shared<Mirvalen::FilteredLogger::Output::VantleOutput>();
//   output->Log("level loaded", 0, Severity::Info);     // engine log, information line
//   output->Log("no goal", 0, Severity::Error, object); // engine log, error attached to `object`
//
// Safe from any thread (the engine log is).
#pragma once

#include <string_view>

#include "core/logging/logger_output.h"

namespace Mirvalen::FilteredLogger::Output {

class VantleOutput : public ILoggerOutput {
public:
    static constexpr std::string_view FullName = "Mirvalen.FilteredLogger.Output.VantleOutput";

    void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override;
    void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

} // namespace Mirvalen::FilteredLogger::Output
