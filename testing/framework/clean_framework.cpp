#include "testing/framework/clean_framework.h"

#include "core/logging/log.h"
#include "core/logging/logger_output_config_loader.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"

namespace Testing {

CleanFramework::CleanFramework() { Reset(); }

CleanFramework::~CleanFramework()
{
    // The facade first: its services may still reach registered types while they stop.
    Mirvalen::Core::Reset();
    Mirvalen::Reflection::TypeRegistry::ResetCurrent();
    ResetLogger();
}

void CleanFramework::Reset()
{
    Mirvalen::Core::Reset();
    Mirvalen::Reflection::TypeRegistry::ResetCurrent();
    ResetLogger();
    Mirvalen::Utility::ThreadUtility::SetMainThreadId();
}

void CleanFramework::ResetLogger()
{
    // The logger follows the configuration of the framework that built it: the next message builds a fresh one,
    // with the loaders the test registers (none: everything to the engine log).
    Mirvalen::FilteredLogger::LoggerOutputInitializer::ClearLoaders();
    Mirvalen::Log::Reset();
}

} // namespace Testing
