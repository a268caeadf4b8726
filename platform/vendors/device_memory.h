// DeviceMemory: the device's memory size, as the engine reports it to the SDKs that segment users by it.
//
//   int megabytes = Platform::Vendors::DeviceMemory::SystemMemorySize();
//
// Megabytes of physical memory; 0 when the system does not tell. Safe from any thread.
#pragma once

namespace Platform::Vendors {

class DeviceMemory {
public:
    static int SystemMemorySize();
};

} // namespace Platform::Vendors
