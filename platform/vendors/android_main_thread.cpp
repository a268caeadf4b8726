/*
 * Files an exception handed to the main thread as one recorded call, with the fixed thread name as
 * its first argument.
 */
#include "platform/vendors/android_main_thread.h"

namespace Platform::Vendors {

AndroidMainThread& AndroidMainThread::getMainLooperThread()
{
    static AndroidMainThread thread;
    return thread;
}

void AndroidMainThread::uncaughtException(const std::string& exceptionClass, const std::string& message)
{
    Call("uncaughtException", {ThreadName, exceptionClass, message});
}

} // namespace Platform::Vendors
