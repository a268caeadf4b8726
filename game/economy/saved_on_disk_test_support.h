// For tests of what the game has on disk rather than only in memory: a second store opened over the current store's
// file reads what a process started now would read, and DiskAtCoinSaves takes that reading at the moment each coin
// payment reports itself saved, so a purchase can be shown to write what it buys in the same save as its coins.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

inline int SavedInt(std::string_view key, int missing = -1)
{
    return Platform::StoredSettings::Open(Platform::StoredSettings::Current()->File())->GetInt(key, missing);
}

class DiskAtCoinSaves {
public:
    explicit DiskAtCoinSaves(std::string key)
        : key(std::move(key)),
          logged(Platform::EngineLog::MessageLogged(), [this](Platform::LogType, const std::string& text) {
              if (text.rfind("Rovanta: saved coins ", 0) == 0) values.push_back(SavedInt(this->key));
          })
    {
    }

    // What the disk held under the key at each "Rovanta: saved coins" line, in order (-1: missing).
    std::vector<int> values;

private:
    std::string key;
    Platform::ScopedSubscription logged;
};

} // namespace Rovanta
