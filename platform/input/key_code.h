// KeyCode: the keys the game reads — the phone's back key (Escape), letters for debug keys, digits, arrows — with
// their names as input scripts spell them.
//
//   // given: void RequestBack();
//   if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) RequestBack();
//   auto key = Platform::KeyCodeFromName("U");            // std::optional, empty for an unknown name
//   std::string_view name = Platform::KeyCodeName(Platform::KeyCode::LeftArrow);   // "LeftArrow"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

enum class KeyCode : std::uint8_t {
    None,
    Escape, // the back key on phones
    Return,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

inline constexpr std::size_t KeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

// The key's name ("Escape", "A", "Alpha1", ...); "None" for None and out-of-range values.
std::string_view KeyCodeName(KeyCode key);
// The key with exactly that name; empty for unknown names and for "None".
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

} // namespace Platform
