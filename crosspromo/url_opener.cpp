/*
 * Passes addresses that the URL policy allows to one replaceable, process-wide handler, and logs
 * them when none is set.
 */
#include "crosspromo/url_opener.h"

#include "core/logging/log.h"
#include "crosspromo/url_policy.h"
#include "platform/log/engine_log.h"

namespace Mirvalen::CrossPromo {

namespace {
UrlOpener::Handler& CurrentHandler()
{
    // Built on first use, so SetHandler works even during static initialization.
    static UrlOpener::Handler handler;
    return handler;
}
} // namespace

bool UrlOpener::Open(const std::string& url)
{
    if (!UrlPolicy::MayOpen(url)) {
        Log::WarningFormat("[CP] refused to open {0}: its scheme is not allowed", url);
        return false;
    }
    if (const auto& handler = CurrentHandler()) {
        handler(url);
    } else {
        Platform::EngineLog::Info("Opening " + url);
    }
    // True means the policy let the address through, even if it was just logged.
    return true;
}

void UrlOpener::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

} // namespace Mirvalen::CrossPromo
