/*
 * Checks two helpers through tables of text and expected results: ConvertNumber is expected to
 * read an optional sign and a decimal prefix after ASCII white space, stopping at the first other
 * character and saturating at the LONG limits, and ProgramFolderOf is expected to keep a path up
 * to and including its last backslash. Both are also given a null pointer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "slidelist/number_text.h"
#include "slidelist/program_folder.h"

namespace {

TEST(ConvertNumber, DecimalPrefixOfTheText) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    struct Case {
        const char16_t* text;
        LONG expected;
    };
    // Out-of-range input clamps rather than wraps: 2147483648 gives the maximum, and so does
    // 4294967295, whose low 32 bits would read as -1.
    const Case cases[] = {
        {u"48213", 48213},
        {u" 48213\n", 48213},
        {u"\t \r 1234 bytes\n", 1234},
        {u"+7", 7},
        {u"-7", -7},
        {u"- 7", 0},
        {u"+-7", 0},
        {u"none", 0},
        {u"", 0},
        {u"\n", 0},
        {u"12a34", 12},
        {u"007", 7},
        {u"\u00A0"
         "5",
         0},             // only the ASCII white space is skipped
        {u"\uFF15", 0},  // a full-width digit is not a digit
        {u"2147483647", kMax},
        {u"2147483648", kMax},  // beyond the range: saturates
        {u"99999999999999999999999999999999", kMax},
        {u"-2147483648", kMin},
        {u"-2147483649", kMin},
        {u"-99999999999999999999999999999999", kMin},
        {u"4294967295", kMax},
    };
    // The input goes into the failure message as UTF-8, so a failing row can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertNumber(c.text), c.expected) << plat::to_utf8(CString(c.text));
    }
    EXPECT_EQ(ConvertNumber(nullptr), 0);
}

TEST(ProgramFolder, UpToTheLastBackslash) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;
    };
    // A path without any backslash comes back whole, not empty.
    const Case cases[] = {
        {u"\\Program Files\\Album\\Vistarelle.HLP", u"\\Program Files\\Album\\"},
        {u"\\Vistarelle.HLP", u"\\"},
        {u"\\Program Files\\Album\\", u"\\Program Files\\Album\\"},
        {u"Vistarelle.HLP", u"Vistarelle.HLP"},  // no backslash: used unchanged
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFolderOf(c.path), c.expected) << plat::to_utf8(CString(c.path));
    }
    EXPECT_EQ(ProgramFolderOf(nullptr), u"");
}

}  // namespace
