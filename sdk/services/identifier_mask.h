// MaskIdentifier: how a personal identifier (advertising id, install id, user id) appears in logs — its first four
// characters and then asterisks, so lines can be told apart without the identifier being readable.
//
//   // given: std::string id;
//   Log::Info("id: " + Mirvalen::Advertisements::MaskIdentifier(id));   // "3840****"
#pragma once

#include <string>
#include <string_view>

namespace Mirvalen::Advertisements {

// Empty stays empty; up to four characters are kept (fewer for a short identifier, which is then mostly hidden).
std::string MaskIdentifier(std::string_view identifier);

} // namespace Mirvalen::Advertisements
