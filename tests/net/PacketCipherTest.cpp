/*
 * Runs net::aes128Ofb over rows of key, IV, quoted plain text and cipher hex, then checks that a
 * short key or an empty IV is refused.
 */
#include <gtest/gtest.h>

#include "net/PacketCipher.h"
#include "support/Vectors.h"

TEST(PacketCipher, MatchesTheIndependentVectorsBothWays) {
    const auto rows = vqtest::readVectors("aes128ofb.tsv");
    ASSERT_GE(rows.size(), 3u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 3u);
        const std::string plain = vqtest::jsonUnquote(row[2]);
        // A row without a fourth column expects an empty cipher text.
        const std::string expected = row.size() > 3 ? row[3] : std::string();
        std::string cipher;
        ASSERT_TRUE(net::aes128Ofb(plain, row[0], row[1], cipher));
        EXPECT_EQ(vqtest::toHex(cipher), expected) << row[2];
        EXPECT_EQ(cipher.size(), plain.size());
        std::string back;
        // OFB XORs the same key stream both ways, so one function also decrypts.
        ASSERT_TRUE(net::aes128Ofb(cipher, row[0], row[1], back));
        EXPECT_EQ(back, plain);
    }
}

TEST(PacketCipher, ShortKeyOrIvFails) {
    // Filled beforehand, so the empty check proves that a failed call clears the output.
    std::string out = "x";
    EXPECT_FALSE(net::aes128Ofb("{}", "short", "TestIV--16-bytes", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(net::aes128Ofb("{}", "TestKey-16-bytes", "", out));
}
