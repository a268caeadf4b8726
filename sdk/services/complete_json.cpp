#include "sdk/services/complete_json.h"

#include <string>

namespace Mirvalen {

bool IsCompleteJsonDocument(std::string_view text)
{
    std::string open;
    bool inString = false;
    bool escaped = false;
    bool closed = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (closed) return false;
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open += c;
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != (c == '}' ? '{' : '[')) return false;
            open.pop_back();
            closed = open.empty();
        } else if (open.empty()) {
            // A bare value at the top: nothing here closes it, so it is accepted as the reader sees it.
            continue;
        }
    }
    return !inString && open.empty();
}

} // namespace Mirvalen
