/*
 * Hashes a text with OpenSSL's MD5 and spells the digest out in hexadecimal, throwing if the
 * digest cannot be computed.
 */
#include "core/config/internal/md5_hex.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace Mirvalen::Internal {

std::string Md5Hex(std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string result;
    result.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xD4 gives 'd', then '4', so 16 bytes become 32
        // characters.
        result.push_back(hex[digest[i] >> 4]);
        result.push_back(hex[digest[i] & 0x0F]);
    }
    return result;
}

} // namespace Mirvalen::Internal
