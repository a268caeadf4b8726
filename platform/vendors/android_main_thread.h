// AndroidMainThread: the simulated device's main thread as the Java side reaches it (the main looper's thread) with
// its uncaught-exception handler, for a deliberate test crash: an exception handed to the handler is handled exactly
// as an uncaught exception of the main thread, so the crash reporter installed there records it.
//
//   Platform::Vendors::AndroidMainThread::getMainLooperThread().uncaughtException("java.lang.Exception", "ignore");
//   // recorded as uncaughtException(main, java.lang.Exception, ignore)
//
// A real device ends the process after its handler ran; the simulated one records the call (on Bridge()) and goes
// on. SetFailing makes the call throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <string>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

class AndroidMainThread final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "java.lang.Thread";
    static constexpr const char* ThreadName = "main";

    // "android.os.Looper.getMainLooper().getThread()".
    static AndroidMainThread& getMainLooperThread();
    // Hands a new exception of `exceptionClass` with `message` to the thread's uncaught-exception handler.
    void uncaughtException(const std::string& exceptionClass, const std::string& message);

private:
    AndroidMainThread() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
