#include "game/economy/save_payment.h"

#include <string>

#include "platform/log/engine_log.h"

namespace Rovanta {

bool SavePayment(std::string_view what, const std::function<void(Platform::StoredSettings&)>& change)
{
    // Logged before the change: another thread's background save may write it before this save does.
    std::string line = "Rovanta: saving ";
    line += what;
    Platform::EngineLog::Info(line);
    auto settings = Platform::StoredSettings::Current();
    change(*settings);
    if (!settings->Save()) return false;
    line = "Rovanta: saved ";
    line += what;
    Platform::EngineLog::Info(line);
    return true;
}

} // namespace Rovanta
