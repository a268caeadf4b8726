/*
 * Builds the query text that WebRequest appends to its address, percent-encoding the values byte
 * by byte.
 */
#include "core/web/web_request_payload.h"

namespace Mirvalen::Web {

namespace {

// Percent-encodes everything but the unreserved characters of URIs (letters, digits, "-", ".", "_", "~").
std::string EscapeDataString(const std::string& value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // A negative char would give a negative index into Hex. A space, 0x20, splits into 2 and 0
        // and becomes "%20"; a two-byte UTF-8 character becomes two such groups.
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0x0F];
        }
    }
    return escaped;
}

} // namespace

std::shared_ptr<UrlEncodedPayload> UrlEncodedPayload::CreateFromDictionary(
    const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // The pairs a, "1 2" and b, "3" give "?a=1%202&b=3". An empty list gives an empty text,
    // without the question mark.
    std::string query;
    for (const auto& [name, value] : parameters) {
        query += query.empty() ? "?" : "&";
        query += name + "=" + EscapeDataString(value);
    }
    return std::make_shared<UrlEncodedPayload>(std::move(query));
}

} // namespace Mirvalen::Web
