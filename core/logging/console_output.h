// ConsoleOutput: writes each shown message as one line to the standard output, nothing added; the context is not
// used. Lines from different threads never interleave.
//
//   // given: std::shared_ptr<DefaultOutputConfig> config;
//   config->SetOutputProviderType(LoggerOutputType::Of<Mirvalen::FilteredLogger::Output::ConsoleOutput>());
//   Mirvalen::Log::AddConfig(config);
//   Mirvalen::Log::Info("hello");  // "hello\n" on stdout
#pragma once

#include <string_view>

#include "core/logging/logger_output.h"

namespace Mirvalen::FilteredLogger::Output {

class ConsoleOutput : public ILoggerOutput {
public:
    static constexpr std::string_view FullName = "Mirvalen.FilteredLogger.Output.ConsoleOutput";

    void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override;
    void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

} // namespace Mirvalen::FilteredLogger::Output
