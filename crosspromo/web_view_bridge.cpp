/*
 * Converts between the web-view component's texts and the values the ad units work with. Incoming
 * events are moved to the main thread before the callback sees them, and their boolean data is
 * read by a tolerant parser. Outgoing are the content JSON for a host page and the random
 * identifier by which an ad is known. No function here keeps state between calls.
 */
#include "crosspromo/web_view_bridge.h"

#include <array>
#include <cstdint>
#include <random>

#include "core/json/serializer/json_objects.h"
#include "core/reflection/ordered_dictionary.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/cross_promo_config_node.h"

namespace Mirvalen::CrossPromo {

void AndroidCallbackHandler::OnAdEventReceived(std::string adId, std::string eventId, std::string data)
{
    // The handlers read the controllers' tables and raise the ads' events, which the main thread owns. The
    // delegate is a copy: the event runs even when this listener has been replaced in the meantime.
    Utility::ThreadUtility::ExecuteOnMainThread(
        [callback = callback, adId = std::move(adId), eventId = std::move(eventId), data = std::move(data)] {
            // Calling an empty std::function would throw, so an event without a callback is
            // dropped.
            if (callback) callback(adId, eventId, data);
        });
}

std::optional<bool> ParseBooleanText(std::string_view data)
{
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = data.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    // Some non-space character exists here, so the second search cannot fail. For " True " the
    // first is at 1 and the last at 4, which leaves 4 characters.
    data = data.substr(first, data.find_last_not_of(space) - first + 1);
    const auto is = [data](std::string_view word) {
        if (data.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // The words are lower case, so the arithmetic gives the capital: 't' is 116 - 97 + 65
            // = 84, 'T'. Unlike std::tolower, it does not depend on the locale.
            if (data[i] != word[i] && data[i] != word[i] - 'a' + 'A') return false;
        }
        return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}

bool ReadBooleanText(std::string_view data)
{
    return ParseBooleanText(data).value_or(false);
}

std::string WebViewContentJson(const std::string& localContentAssetUrl, bool fullScreen)
{
    Reflection::OrderedDictionary<std::string, std::string> content;
    std::string asset = "file://";
    asset += localContentAssetUrl;
    content.Add("$asset_path_0$", std::move(asset));
    if (fullScreen) content.Add(std::string(CrossPromoConfigNode::VideoPauseJsCallString), std::string(1, '\n'));
    return Serialization::Json::SerializeToString(content);
}

std::string NewAdIdentifier()
{
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // One draw supplies four bytes, lowest first, so the 16 bytes take four draws.
        const std::uint32_t word = device();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // A byte 0xA7 becomes 0x47: the high digit is fixed and the low one stays random.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 group the digits 8-4-4-4-12; 32 digits and 4 hyphens
        // make the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace Mirvalen::CrossPromo
