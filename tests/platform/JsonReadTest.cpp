#include <gtest/gtest.h>

#include <cstring>

#include "platform/JsonRead.h"

TEST(JsonRead, MissingOrMistypedMembersReadAsDefaults) {
    json::Document d;
    ASSERT_TRUE(
        json::parse(d, R"({"n":7,"neg":-1,"big":4294967297,"f":2.9,"s":"txt","b":true,"arr":[1,2],"o":{}})"));
    struct Case {
        const char* key;
        uint32_t u;
        int32_t i;
        std::string s;
    } cases[] = {
        {"n", 7, 7, ""},    {"neg", 4294967295u, -1, ""},  // negatives wrap as unsigned
        {"big", 1, 1, ""},                                 // wraps to 32 bits
        {"f", 2, 2, ""},                                   // fractions cut toward zero
        {"s", 0, 0, "txt"},                                // a string is not a number
        {"b", 0, 0, ""},    {"arr", 0, 0, ""},
        {"o", 0, 0, ""},    {"absent", 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::getUInt(d, c.key), c.u) << c.key;
        EXPECT_EQ(json::getInt(d, c.key), c.i) << c.key;
        EXPECT_EQ(json::getString(d, c.key), c.s) << c.key;
    }
    EXPECT_TRUE(json::hasInteger(d, "n"));
    EXPECT_FALSE(json::hasInteger(d, "f"));
    EXPECT_FALSE(json::hasInteger(d, "s"));
    EXPECT_EQ(json::arraySize(json::arrayMember(d, "arr")), 2u);
    EXPECT_EQ(json::arraySize(json::arrayMember(d, "n")), 0u);
    EXPECT_EQ(json::at(json::arrayMember(d, "arr"), 5), nullptr);
    EXPECT_EQ(json::getInt(*json::member(d, "arr"), "x", 3), 3);  // member of a non-object
}

TEST(JsonRead, NonJsonParsesToAnEmptyObject) {
    json::Document d;
    EXPECT_FALSE(json::parse(d, "{\"returncode\":1"));
    EXPECT_TRUE(d.IsObject());
    EXPECT_EQ(json::getInt(d, "returncode", -9), -9);
}

TEST(JsonRead, BoundedCopyNeverSplitsACodePoint) {
    char field[6];
    // "ab" then a three-byte code point, then one more: five bytes fit, the cut lands before the sequence.
    EXPECT_EQ(json::copyBounded(field, sizeof field, "ab\xE3\x83\x95\xE3\x82\xA9"), 5u);
    EXPECT_STREQ(field, "ab\xE3\x83\x95");
    EXPECT_EQ(json::copyBounded(field, 4, "ab\xE3\x83\x95"), 2u);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(json::copyBounded(field, sizeof field, "abc"), 3u);
    EXPECT_STREQ(field, "abc");
}
