// ILoggerOutput: a writer the logger hands shown messages to, and LoggerOutputType, the class of an output as an
// output configuration names it (full name plus a way to create one).
//
//   // given: std::shared_ptr<DefaultOutputConfig> config;
//   struct FileOutput : ILoggerOutput {
//       static constexpr std::string_view FullName = "Game.FileOutput";
//       void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) override;
//       void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
//   };
//   config->SetOutputProviderType(LoggerOutputType::Of<FileOutput>());
//   // the logger creates one FileOutput and shares it among every configuration that names the same class
//
// Outputs are called from any thread that logs, concurrently: they must be thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/logging/log_message.h"
#include "core/logging/severity.h"

namespace Mirvalen::FilteredLogger {

class ILoggerOutput {
public:
    virtual ~ILoggerOutput() = default;
    // Writes `message` as it is: the output adds nothing of the logger's (no time, severity or category).
    virtual void Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext context) = 0;
    virtual void Log(std::string_view message, std::uint32_t priority, Severity severity) = 0;
};

struct LoggerOutputType {
    std::string fullName;
    // Creates an instance; empty when the name is of no known output class.
    std::function<std::shared_ptr<ILoggerOutput>()> create;

    template <typename Output>
    static LoggerOutputType Of()
    {
        return {std::string(Output::FullName), [] { return std::make_shared<Output>(); }};
    }

    friend bool operator==(const LoggerOutputType& a, const LoggerOutputType& b) { return a.fullName == b.fullName; }
};

} // namespace Mirvalen::FilteredLogger
