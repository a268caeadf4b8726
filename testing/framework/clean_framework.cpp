#include "testing/framework/clean_framework.h"

#include "core/services/core.h"
#include "core/utility/thread_utility.h"

namespace Testing {

CleanFramework::CleanFramework() { Reset(); }

CleanFramework::~CleanFramework()
{
    // The facade first: its services may still reach registered types while they stop.
    Mirvalen::Core::Reset();
    Mirvalen::Reflection::TypeRegistry::ResetCurrent();
}

void CleanFramework::Reset()
{
    Mirvalen::Core::Reset();
    Mirvalen::Reflection::TypeRegistry::ResetCurrent();
    Mirvalen::Utility::ThreadUtility::SetMainThreadId();
}

} // namespace Testing
