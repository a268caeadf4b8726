// CryptographyUtility: MD5 digests as lower-case hexadecimal text, the identity of configuration documents and
// patches ("Core_PatchedConfigHash", "Core_LastPatchId").
//
//   // given: std::string configText; std::vector<std::byte> bytes;
//   auto digest = CryptographyUtility::MD5(configText);   // "9e107d9d372bb6826bd81d3542a419d6"
//   auto same = CryptographyUtility::MD5(std::span<const std::byte>(bytes));
//
// Text is hashed as its UTF-8 bytes. Safe from any thread. MD5 is an identity here, never a protection.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Mirvalen::Utility {

class CryptographyUtility {
public:
    static std::string MD5(std::string_view input);
    static std::string MD5(std::span<const std::byte> data);
};

} // namespace Mirvalen::Utility
