/*
 * Multiplies page count by page size in long long, so 2097152 pages of 4096 bytes give 8192
 * megabytes.
 */
#include "platform/vendors/device_memory.h"

#include <unistd.h>

namespace Platform::Vendors {

int DeviceMemory::SystemMemorySize()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

} // namespace Platform::Vendors
