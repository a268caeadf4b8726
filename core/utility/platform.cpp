/*
 * Turns the text of one resource into a platform number and keeps it in an atomic shared by the
 * process. Current reads the resource only while the atomic holds a negative value, whereas
 * ReloadCurrentPlatformFile reads it regardless and overwrites the cache. A missing resource gives
 * a negative number and unreadable text gives 0, so only the first of the two is looked up again.
 */
#include "core/utility/platform.h"

#include <atomic>
#include <charconv>
#include <string_view>

#include "platform/resources/resources.h"

namespace Mirvalen::BuildDefines {

namespace {

// Negative means nothing is cached: -1 before the first read, -2 after a missing resource.
std::atomic<int> current{-1};

// Decimal text with optional surrounding white space and sign, as the build writes it.
int ParsePlatform(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return Platform::Unknown;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    // from_chars accepts a minus sign but no plus, so "+3" loses its plus; "+-3" keeps it and is
    // rejected.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All the text must be consumed: "12a" stops after 12 and gives Unknown, as does a number that
    // overflows int.
    return error == std::errc() && end == text.data() + text.size() ? value : Platform::Unknown;
}

} // namespace

const std::vector<int>& Platform::AllPlatforms()
{
    static const std::vector<int> all{iOS,   tvOS,   Amazon,    Android, Windows, macOS, WindowsStandalone,
                                      Linux, WebGL, SamsungTV, Switch,  DedicatedServer};
    return all;
}

int Platform::Current()
{
    int value = current.load(std::memory_order_acquire);
    if (value < 0) {
        value = ReadPlatformFile();
        current.store(value, std::memory_order_release);
    }
    return value;
}

void Platform::ReloadCurrentPlatformFile() { current.store(ReadPlatformFile(), std::memory_order_release); }

int Platform::ReadPlatformFile()
{
    const auto text = ::Platform::Resources::LoadText(PlatformFileResourcePath);
    return text ? ParsePlatform(*text) : MissingPlatformFile;
}

std::string Platform::GetPlatformName(int platform)
{
    switch (platform) {
    case iOS: return "iOS";
    case tvOS: return "tvOS";
    case Android: return "Android";
    case Amazon: return "Amazon";
    // Windows is also 5, and a second case with that value would not compile.
    case WSAPlayer: return "WSAPlayer";
    case macOS: return "macOS";
    case WindowsStandalone: return "WindowsStandalone";
    case Linux: return "Linux";
    case WebGL: return "WebGL";
    case SamsungTV: return "SamsungTV";
    case Switch: return "Nintendo Switch";
    case DedicatedServer: return "Dedicated Server";
    default: return "Unknown";
    }
}

} // namespace Mirvalen::BuildDefines
