// The bridges alive, for DeviceTime: each JavaBridge enters when constructed and leaves when destroyed.
#pragma once

#include <vector>

namespace Platform::Vendors {

class JavaBridge;

namespace Internal {

void EnterBridge(JavaBridge& bridge);
void LeaveBridge(JavaBridge& bridge);

} // namespace Internal
} // namespace Platform::Vendors
