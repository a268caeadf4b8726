// PackageManager: the simulated device's package manager — which applications are installed, answered the way the
// Android side answers "getLaunchIntentForPackage": a launch intent for an installed package, none otherwise.
//
//   auto& packages = Platform::Vendors::PackageManager::Current();
//   packages.Install("com.example.two");
//   bool installed = packages.GetLaunchIntentForPackage("com.example.two").has_value();   // true
//
// Tests script it: install and remove packages while the game runs, or make every call fail as a broken bridge
// does (the call throws BridgeCallFailed). It records the calls it got, newest last, keeping only the most recent
// RecordedCalls so that a long run that asks every frame stays small. Every member is safe from any thread. The
// process-wide device starts with nothing installed; Reset brings it back to that.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Vendors {

// What a failing call across the bridge raises.
class BridgeCallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PackageManager {
public:
    static constexpr std::size_t RecordedCalls = 64;

    // An intent that would start the package's main activity.
    struct LaunchIntent {
        std::string package;
    };

    // The device of the process.
    static PackageManager& Current();

    // An intent for an installed package; none for any other name (the empty name included).
    std::optional<LaunchIntent> GetLaunchIntentForPackage(std::string_view package);

    void Install(std::string package);
    void Uninstall(std::string_view package);
    // While set, every question throws BridgeCallFailed (and is still recorded).
    void SetFailing(bool failing);

    // The most recent calls, oldest first, as "getLaunchIntentForPackage(<package>)".
    std::vector<std::string> Calls() const;
    // How many calls the device got since it was made or reset.
    std::size_t CallCount() const;

    // Nothing installed, not failing, no calls recorded.
    void Reset();

private:
    mutable std::mutex mutex;
    std::set<std::string, std::less<>> installed;
    bool failing = false;
    std::deque<std::string> calls;
    std::size_t callCount = 0;
};

} // namespace Platform::Vendors
