/*
 * Hashes a block of bytes with OpenSSL's one-shot EVP_Digest and spells the result in hexadecimal.
 * Both overloads pass a pointer and a length, so zero bytes inside the data are hashed too.
 */
#include "core/utility/cryptography_utility.h"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>

namespace Mirvalen::Utility {
namespace {

std::string HexDigest(const void* data, std::size_t size)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_Digest answers 1 on success. Without this check a failure would return an empty text as
    // if it were a digest.
    if (EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available from the crypto library.");
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xD4 becomes "d4", and the 16 bytes of MD5 become 32
        // characters.
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 0x0F]);
    }
    return text;
}

} // namespace

std::string CryptographyUtility::MD5(std::string_view input) { return HexDigest(input.data(), input.size()); }

std::string CryptographyUtility::MD5(std::span<const std::byte> data) { return HexDigest(data.data(), data.size()); }

} // namespace Mirvalen::Utility
