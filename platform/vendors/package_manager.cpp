/*
 * Keeps the installed names and a bounded log of queries behind one mutex, logging each query
 * before it is answered or throws.
 */
#include "platform/vendors/package_manager.h"

#include <utility>

namespace Platform::Vendors {

PackageManager& PackageManager::Current()
{
    static PackageManager device;
    return device;
}

std::optional<PackageManager::LaunchIntent> PackageManager::GetLaunchIntentForPackage(std::string_view package)
{
    std::lock_guard lock(mutex);
    std::string call = "getLaunchIntentForPackage(";
    call += package;
    call += ')';
    calls.push_back(std::move(call));
    // The 65th entry pushes out the oldest, so 64 remain, while callCount goes on counting.
    if (calls.size() > RecordedCalls) calls.pop_front();
    ++callCount;
    // Thrown after recording, so failed queries count too; the lock_guard releases the mutex as
    // the exception leaves.
    if (failing) throw BridgeCallFailed("getLaunchIntentForPackage failed on the Java side");
    if (!installed.contains(package)) return std::nullopt;
    return LaunchIntent{std::string(package)};
}

void PackageManager::Install(std::string package)
{
    std::lock_guard lock(mutex);
    installed.insert(std::move(package));
}

void PackageManager::Uninstall(std::string_view package)
{
    std::lock_guard lock(mutex);
    // Erases through the iterator because the transparent comparator lets find take a string_view
    // without building a string. An unknown name does nothing.
    if (auto found = installed.find(package); found != installed.end()) installed.erase(found);
}

void PackageManager::SetFailing(bool value)
{
    std::lock_guard lock(mutex);
    failing = value;
}

std::vector<std::string> PackageManager::Calls() const
{
    std::lock_guard lock(mutex);
    return {calls.begin(), calls.end()};
}

std::size_t PackageManager::CallCount() const
{
    std::lock_guard lock(mutex);
    return callCount;
}

void PackageManager::Reset()
{
    std::lock_guard lock(mutex);
    installed.clear();
    failing = false;
    calls.clear();
    callCount = 0;
}

} // namespace Platform::Vendors
