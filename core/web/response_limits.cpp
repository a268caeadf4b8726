/*
 * Holds both limits in process-wide atomics. The setters drop values below 1, so 0, which
 * HttpTransfer takes as no limit, cannot get in. Relaxed order is enough, since neither value
 * guards other data.
 */
#include "core/web/response_limits.h"

#include <atomic>

namespace Mirvalen::Web {

namespace {
std::atomic<std::int64_t> maxTextBytes{ResponseLimits::DefaultMaxTextBytes};
std::atomic<std::int64_t> maxFileBytes{ResponseLimits::DefaultMaxFileBytes};
} // namespace

std::int64_t ResponseLimits::MaxTextBytes() { return maxTextBytes.load(std::memory_order_relaxed); }
std::int64_t ResponseLimits::MaxFileBytes() { return maxFileBytes.load(std::memory_order_relaxed); }

void ResponseLimits::SetMaxTextBytes(std::int64_t bytes)
{
    if (bytes >= 1) maxTextBytes.store(bytes, std::memory_order_relaxed);
}

void ResponseLimits::SetMaxFileBytes(std::int64_t bytes)
{
    if (bytes >= 1) maxFileBytes.store(bytes, std::memory_order_relaxed);
}

void ResponseLimits::Reset()
{
    // Two separate stores: a concurrent reader may briefly see just one limit reset.
    maxTextBytes.store(DefaultMaxTextBytes, std::memory_order_relaxed);
    maxFileBytes.store(DefaultMaxFileBytes, std::memory_order_relaxed);
}

} // namespace Mirvalen::Web
