/*
 * Keeps the process-wide current culture behind a mutex, and hands out one shared invariant
 * culture that needs no lock because it is const.
 */
#include "core/utility/culture_info.h"

#include <mutex>
#include <utility>

namespace Mirvalen::Utility {
namespace {

std::mutex currentCultureMutex;
CultureInfo currentCulture;

} // namespace

const CultureInfo& CultureInfo::InvariantCulture()
{
    static const CultureInfo invariant;
    return invariant;
}

CultureInfo CultureInfo::CurrentCulture()
{
    std::lock_guard lock(currentCultureMutex);
    // Copied while the lock is held.
    return currentCulture;
}

void CultureInfo::SetCurrentCulture(CultureInfo culture)
{
    std::lock_guard lock(currentCultureMutex);
    currentCulture = std::move(culture);
}

} // namespace Mirvalen::Utility
