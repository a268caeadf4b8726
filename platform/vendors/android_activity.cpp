/*
 * Opens a system screen as two recorded calls, the intent first, so a failure there prevents
 * startActivity.
 */
#include "platform/vendors/android_activity.h"

namespace Platform::Vendors {

AndroidActivity& AndroidActivity::currentActivity()
{
    static AndroidActivity activity;
    return activity;
}

void AndroidActivity::startActivity(const std::string& action)
{
    Call("Intent", {action});
    Call("startActivity", {"intent"});
}

} // namespace Platform::Vendors
