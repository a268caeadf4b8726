/*
 * Checks the encoder and decoder against known pairs, a round trip of all byte values, and texts
 * that must be refused.
 */
#include "data/base64.h"

#include <gtest/gtest.h>

namespace Mirvalen::Data {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, StandardTestVectorsEncodeAndDecode)
{
    // Lengths zero to six cover every remainder modulo three, with and without a full group before
    // it.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), Bytes(plain));
    }
}

TEST(Base64Test, EveryByteValueRoundTripsWithTheHighAlphabet)
{
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    // The bits split into 62, 63 and 60, reaching the last two alphabet characters.
    EXPECT_EQ(Base64::Encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64Test, MalformedTextIsRefused)
{
    // Covers wrong lengths, misplaced padding and characters outside the alphabet, including
    // whitespace.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zm8=", "Zm9v!A==", "Zm=v", "Zm9v\n", "====", "Zm8 "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::Decode(bad));
    }
}

} // namespace
} // namespace Mirvalen::Data
