/*
 * Compares Md5Hex, which gives lowercase hexadecimal text, with fixed digests for a table of
 * inputs. The inputs include the empty string and a six-byte string built with an explicit length,
 * so that its zero byte and the z after it are hashed.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/basics/Md5.h"

// The test suite of RFC 1321, plus lengths around the 55/56/64-byte padding boundaries and bytes
// above 0x7F (digests from md5sum).
TEST(Md5, DigestsMatchReferenceValues) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string("\xE3\x80\x80\xFF\x00z", 6), "b6b0cd5e6faa93c18c2c39886fe6e7f6"},
    };
    // A failure prints the input's size and not its bytes, since some inputs hold bytes that
    // cannot be printed.
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text.size() << " bytes";
}
