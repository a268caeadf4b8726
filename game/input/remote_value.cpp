/*
 * Looks up a remote value as text and, for the typed readers, parses it. Both typed overloads go
 * through one template that keeps absent and unparsable apart, so they differ in the parser alone.
 */
#include "game/input/remote_value.h"

#include <cctype>
#include <optional>

#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/number_parse.h"

namespace Rovanta {

namespace {

// " TRUE " gives true; "1" or blank text gives nullopt, and so the caller's fallback. The casts to
// unsigned char are needed because isspace and tolower are undefined for negative char values.
std::optional<bool> ParseRemoteBool(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

template <typename T, typename Parse>
void ReadParsed(std::string_view key, T& value, T fallback, Parse parse)
{
    std::string text;
    if (!TryGetRemoteValue(key, text)) return;
    const std::optional<T> parsed = parse(text);
    value = parsed ? *parsed : fallback;
}

} // namespace

bool TryGetRemoteValue(std::string_view key, std::string& value)
{
    const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    // The lookup writes to a local, so a failed one cannot disturb the caller's value.
    std::string found;
    if (!remote || !remote->TryGetValue(key, found)) return false;
    value = std::move(found);
    return true;
}

} // namespace Rovanta

namespace Rovanta {

void ReadRemoteValue(std::string_view key, int& value, int fallback)
{
    ReadParsed(key, value, fallback, [](std::string_view text) { return Mirvalen::Utility::ParseNumber<int>(text); });
}

void ReadRemoteValue(std::string_view key, bool& value, bool fallback)
{
    ReadParsed(key, value, fallback, ParseRemoteBool);
}

} // namespace Rovanta
