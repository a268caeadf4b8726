/*
 * Converts keys to names and back through one table indexed by the enum's value.
 */
#include "platform/input/key_code.h"

#include <array>

namespace Platform {
namespace {

// The order must follow KeyCode exactly. Too many entries fail to compile, but a missing one
// compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, KeyCodeCount> Names = {
    "None",   "Escape", "Return", "Space",  "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "A",      "B",
    "C",      "D",      "E",      "F",      "G",         "H",          "I",       "J",         "K",      "L",
    "M",      "N",      "O",      "P",      "Q",         "R",          "S",       "T",         "U",      "V",
    "W",      "X",      "Y",      "Z",      "Alpha0",    "Alpha1",     "Alpha2",  "Alpha3",    "Alpha4", "Alpha5",
    "Alpha6", "Alpha7", "Alpha8", "Alpha9"};

} // namespace

std::string_view KeyCodeName(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    return index < Names.size() ? Names[index] : Names[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name)
{
    // Skips index 0, so "None" gives an empty result like an unknown name.
    for (std::size_t i = 1; i < Names.size(); ++i) {
        if (Names[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

} // namespace Platform
