/*
 * Tests parse_profile_int and format_profile_int. The parser accepts blanks around a signed
 * decimal or an unsigned 0x hex number. It maps the whole unsigned 32-bit range onto int32 by
 * wrapping and rejects anything wider or malformed as nullopt. The formatter writes signed decimal
 * that the parser reads back unchanged.
 */
#include "platform/store/profile_value.h"

#include <gtest/gtest.h>

#include <optional>

namespace plat::store {
namespace {

struct IntCase {
    const char16_t* text;
    std::optional<std::int32_t> value;
};

TEST(ProfileValue, ReadsWhatAUserMayTypeAndRejectsTheRest) {
    // "2147483648" is above INT32_MAX but within unsigned 32 bits, so it wraps to INT32_MIN.
    // "4294967296" is one past the unsigned maximum and is rejected. Hex takes no sign, so "-0x1"
    // fails.
    const IntCase cases[] = {
        {u"0", 0},
        {u"2000", 2000},
        {u"  8000\t", 8000},
        {u"-1", -1},
        {u"+7", 7},
        {u"010", 10},  // decimal, not octal
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", INT32_MIN},  // the unsigned range wraps to 32 bits
        {u"4294967295", -1},
        {u"0xFFFFFFFF", -1},
        {u"0x80000000", INT32_MIN},
        {u"0X7d0", 2000},
        {u"0x00000000FF", 255},  // leading zeros do not count against 32 bits
        {u"4294967296", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"0x100000000", std::nullopt},
        {u"0x", std::nullopt},
        {u"-0x1", std::nullopt},
        {u"", std::nullopt},
        {u"  ", std::nullopt},
        {u"-", std::nullopt},
        {u"12abc", std::nullopt},
        {u"1 2", std::nullopt},
        {u"Vistarelle", std::nullopt},
        {u"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_profile_int(c.text), c.value)
            << "text: " << testing::PrintToString(std::u16string(c.text));
    }
}

TEST(ProfileValue, FormatsSignedDecimalThatReadsBack) {
    // The round trip includes both int32 extremes, where wrapping or a negated minimum would show
    // up.
    for (const std::int32_t value : {0, 1, -1, 2000, INT32_MAX, INT32_MIN}) {
        const std::u16string text = format_profile_int(value);
        EXPECT_EQ(parse_profile_int(text), value);
    }
    EXPECT_EQ(format_profile_int(-1), u"-1");
    EXPECT_EQ(format_profile_int(INT32_MIN), u"-2147483648");
}

}  // namespace
}  // namespace plat::store
