/*
 * Compares the digests with the published MD5 test values, then checks that both overloads hash
 * the same bytes and that text does not end at a zero byte.
 */
#include "core/utility/cryptography_utility.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace Mirvalen::Utility {
namespace {

TEST(CryptographyUtilityTest, Md5MatchesTheReferenceVectors)
{
    // The longer inputs cross MD5's 64-byte block: 62 characters leave no room for the padding and
    // length, and 80 fill more than one block.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : vectors) EXPECT_EQ(CryptographyUtility::MD5(input), digest) << input;
}

TEST(CryptographyUtilityTest, TextIsHashedAsItsUtf8Bytes)
{
    // The last letter takes two bytes, so five bytes are hashed for four characters.
    const std::string text = "caf\xC3\xA9";
    std::vector<std::byte> bytes;
    for (char c : text) bytes.push_back(static_cast<std::byte>(c));
    EXPECT_EQ(CryptographyUtility::MD5(std::span<const std::byte>(bytes)), CryptographyUtility::MD5(text));
    // The explicit length 3 keeps the zero byte and the "b" after it. Read as a C string the text
    // would be just "a", which the next check rules out.
    EXPECT_EQ(CryptographyUtility::MD5(std::string("a\0b", 3)).size(), 32u);
    EXPECT_NE(CryptographyUtility::MD5(std::string("a\0b", 3)), CryptographyUtility::MD5("a"));
}

} // namespace
} // namespace Mirvalen::Utility
