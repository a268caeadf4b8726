/*
 * Re-indents JSON in one pass, carrying just the string state, the depth and the current run of
 * backslashes from character to character. It adds white space but removes none and checks no
 * syntax, so it expects compact, well-formed text.
 */
#include "core/json/json_utility.h"

#include <cstddef>

namespace Mirvalen::Serialization::Json::JsonUtility {

namespace {

void BreakLine(std::string& out, int depth)
{
    out.push_back('\n');
    // Surplus closing brackets take the depth below zero, and a negative number cast to size_t
    // would ask for an enormous count of tabs.
    out.append(static_cast<std::size_t>(depth > 0 ? depth : 0), '\t');
}

} // namespace

std::string PrettyPrintJson(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    bool inString = false;
    int depth = 0;
    std::size_t backslashes = 0; // run of backslashes just before the current character
    for (const char c : text) {
        if (inString) {
            out.push_back(c);
            // An even run means the backslashes escape each other: the quote ends the string in
            // x\\" but not in x\".
            if (c == '"' && backslashes % 2 == 0) inString = false;
            backslashes = c == '\\' ? backslashes + 1 : 0;
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            out.push_back(c);
            BreakLine(out, ++depth);
            break;
        case '}':
        case ']':
            BreakLine(out, --depth);
            out.push_back(c);
            break;
        case ',':
            out.push_back(c);
            BreakLine(out, depth);
            break;
        case ':':
            out.append(": ");
            break;
        case '"':
            out.push_back(c);
            if (backslashes % 2 == 0) inString = true;
            break;
        default:
            out.push_back(c);
            break;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return out;
}

} // namespace Mirvalen::Serialization::Json::JsonUtility
