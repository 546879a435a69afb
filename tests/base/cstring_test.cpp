/*
 * Checks the platform string and array types against their expected results. It covers widening
 * 8-bit text by the Windows-1252 code page, null and empty strings, search and extraction with
 * out-of-range arguments clamped, trimming, case mapping and comparison, concatenation,
 * printf-style formatting, raw buffer access, UTF-8 conversion, and array growth and release.
 * Table-driven tests stream the failing input or row index with each expectation. Several cases
 * pass a string to an operation on itself, showing that the result is built from the old contents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/text.h"

namespace {

// Converts a string to UTF-8 so that failure messages can print it.
std::string utf8(const CString& s) {
    return plat::to_utf8(s);
}

TEST(CodePage, EveryByteBecomesExactlyOneCharacter) {
    std::string all;
    // Byte 0 is left out because it would end the C string at once; each of the other 255 bytes
    // must widen to exactly one character.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const CString wide(all.c_str());
    ASSERT_EQ(wide.GetLength(), 255);
    for (int b = 1; b < 256; ++b) {
        // Position b - 1 holds byte b, since the loop starts at 1.
        EXPECT_EQ(wide[b - 1], plat::text::widen_cp1252(static_cast<unsigned char>(b))) << b;
    }
}

TEST(CodePage, WidensByWindows1252) {
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    // The rows mix plain ASCII, code-page positions that map to characters elsewhere in Unicode,
    // and positions left as they are.
    const Case cases[] = {
        {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC},  // euro sign
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},  // undefined: kept as controls
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x82, 0x201A}, {0x83, 0x0192},
        {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x92, 0x2019},
        {0x96, 0x2013}, {0x99, 0x2122}, {0x9C, 0x0153}, {0x9E, 0x017E},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        // A one-byte C string with its terminator.
        const char text[] = {static_cast<char>(c.byte), 0};
        CString assigned;
        assigned = text;
        // Construction and assignment from 8-bit text are checked separately, so that both ways
        // give the same single character.
        EXPECT_EQ(CString(text), CString(std::u16string_view(&c.expected, 1))) << int{c.byte};
        EXPECT_EQ(assigned.GetLength(), 1);
        EXPECT_EQ(assigned[0], c.expected) << int{c.byte};
    }
}

TEST(CString, NullAndEmptyAreTheSameEmptyString) {
    const CString from_null(static_cast<LPCTSTR>(nullptr));
    // A null pointer of either the wide or the narrow type gives an empty string rather than a
    // failure.
    const CString from_narrow_null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(from_null.IsEmpty());
    EXPECT_TRUE(from_narrow_null.IsEmpty());
    EXPECT_EQ(static_cast<LPCTSTR>(from_null)[0], 0);
    // Looking at the first character of an empty string reads the terminator.
    EXPECT_EQ(from_null[0], 0);
    // GetAt is checked against the length, so on an empty string even index 1 throws, and so does
    // a negative index.
    EXPECT_THROW((void)from_null.GetAt(1), std::out_of_range);
    EXPECT_THROW((void)from_null.GetAt(-1), std::out_of_range);
}

TEST(CString, SearchAndExtraction) {
    // Indexes below count from 0: p at 0, the backslash at 4, the g of gif at 11, the equals sign
    // at 15 and the first 7 at 17, for 22 units in all.
    const CString s(u"pics\\boats.gif = 7790\n");
    EXPECT_EQ(s.Find(u'='), 15);
    EXPECT_EQ(s.Find(u'='), s.Find(u"="));
    // The search starts at index 4, so the s at 3 is passed over and the one at the end of boats,
    // at 9, is found.
    EXPECT_EQ(s.Find(u's', 4), 9);
    EXPECT_EQ(s.Find(u"gif"), 11);
    // Substring search is case-sensitive.
    EXPECT_EQ(s.Find(u"GIF"), -1);
    // A start beyond the end finds nothing instead of failing, while a negative start is taken as
    // 0.
    EXPECT_EQ(s.Find(u'x', 100), -1);
    EXPECT_EQ(s.Find(u"x", 100), -1);
    EXPECT_EQ(s.Find(u'p', -5), 0);
    EXPECT_EQ(s.ReverseFind(u'\\'), 4);
    EXPECT_EQ(s.ReverseFind(u'#'), -1);

    struct Case {
        std::function<CString()> make;
        const char16_t* expected;
    };
    // Counts are clamped rather than refused: a negative count gives the empty string, a count
    // past the end gives the rest, and Mid with a negative start begins at 0 but keeps its count,
    // so Mid(-3, 4) gives pics.
    const Case cases[] = {
        {[&] { return s.Left(4); }, u"pics"},
        {[&] { return s.Left(-1); }, u""},
        {[&] { return s.Left(1000); }, u"pics\\boats.gif = 7790\n"},
        {[&] { return s.Mid(17); }, u"7790\n"},
        {[&] { return s.Mid(17, 4); }, u"7790"},
        {[&] { return s.Mid(17, 100); }, u"7790\n"},
        {[&] { return s.Mid(100); }, u""},
        {[&] { return s.Mid(-3, 4); }, u"pics"},
        {[&] { return s.Right(5); }, u"7790\n"},
        {[&] { return s.Right(100); }, u"pics\\boats.gif = 7790\n"},
        {[&] { return s.Right(-2); }, u""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The row index is streamed so that a failure names its case.
        EXPECT_EQ(cases[i].make(), cases[i].expected) << "case " << i;
    }
}

TEST(CString, Trimming) {
    struct Case {
        const char16_t* input;
        std::function<void(CString&)> trim;
        const char16_t* expected;
    };
    // With no argument, both trims remove every white-space character, including tab, CR and LF.
    // With a character or a set, only those are removed. A set matches per character in any order,
    // so xy and yx both strip runs of x and y. A null set leaves the string as it is.
    const Case cases[] = {
        {u" \t a b \r\n", [](CString& s) { s.TrimLeft(); }, u"a b \r\n"},
        {u" \t a b \r\n", [](CString& s) { s.TrimRight(); }, u" \t a b"},
        {u"  Harbour Walk\t ", [](CString& s) { s.TrimRight(u' '); }, u"  Harbour Walk\t"},
        {u"  Harbour Walk\t ", [](CString& s) { s.TrimLeft(u' '); }, u"Harbour Walk\t "},
        {u"xyxHixy", [](CString& s) { s.TrimLeft(u"xy"); }, u"Hixy"},
        {u"xyxHixy", [](CString& s) { s.TrimRight(u"yx"); }, u"xyxHi"},
        {u"    ", [](CString& s) { s.TrimRight(u' '); }, u""},
        {u"    ", [](CString& s) { s.TrimLeft(); }, u""},
        {u"", [](CString& s) { s.TrimLeft(u' '); }, u""},
        {u"abc", [](CString& s) { s.TrimLeft(static_cast<LPCTSTR>(nullptr)); }, u"abc"},
    };
    for (const auto& c : cases) {
        CString s(c.input);
        c.trim(s);
        // The failure message names the input, converted to UTF-8.
        EXPECT_EQ(s, c.expected) << utf8(CString(c.input));
    }
    // Trimming by the string's own characters reads them before they change.
    CString self(u"aaXaa");
    // Left(1) is a, so both leading a characters go while the trailing ones stay: aaXaa becomes
    // Xaa.
    self.TrimLeft(static_cast<LPCTSTR>(self.Left(1)));
    EXPECT_EQ(self, u"Xaa");
}

TEST(CString, CaseAndComparison) {
    // Letters from Latin, Greek and Cyrillic test case mapping beyond ASCII, including ÿ, whose
    // capital Ÿ lies outside Latin-1, and the ligature Ĳ.
    CString s(u"Grüße Ÿÿ Straße ÀÉ Ĳĳ Ωω Жж");
    CString upper = s;
    upper.MakeUpper();
    EXPECT_EQ(upper, u"GRÜßE ŸŸ STRAßE ÀÉ ĲĲ ΩΩ ЖЖ");  // ß has no one-character capital
    CString lower = s;
    lower.MakeLower();
    EXPECT_EQ(lower, u"grüße ÿÿ straße àé ĳĳ ωω жж");

    // Compare returns exactly -1, 0 or 1, and a longer string with an equal prefix sorts after the
    // shorter one.
    EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
    EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"abcd").Compare(u"abc"), 1);
    EXPECT_EQ(CString(u"B").Compare(u"a"), -1);  // ordinal
    EXPECT_EQ(CString(u"Vistarelle.INI").CompareNoCase(u"vistarelle.ini"), 0);
    // CompareNoCase folds case first, so B comes after a, and ab comes before ABC because it is
    // shorter.
    EXPECT_EQ(CString(u"B").CompareNoCase(u"a"), 1);
    EXPECT_EQ(CString(u"ab").CompareNoCase(u"ABC"), -1);
    // Comparing with a null pointer gives 1 here rather than failing.
    EXPECT_EQ(CString(u"x").Compare(nullptr), 1);

    // The operators accept a plain wide literal on either side.
    EXPECT_TRUE(CString(u"a") == u"a");
    EXPECT_TRUE(u"a" == CString(u"a"));
    EXPECT_TRUE(CString(u"a") != CString(u"b"));
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
    EXPECT_TRUE(u"a" < CString(u"b"));
    EXPECT_FALSE(CString(u"b") < u"a");
}

TEST(CString, Concatenation) {
    const CString folder(u"\\Program Files\\Album\\");
    EXPECT_EQ(folder + CString(u"a.jpg"), u"\\Program Files\\Album\\a.jpg");
    EXPECT_EQ(folder + u"a.jpg", u"\\Program Files\\Album\\a.jpg");
    EXPECT_EQ(u"x" + CString(u"y"), u"xy");
    EXPECT_EQ(CString(u"x") + u'!', u"x!");
    EXPECT_EQ(u'!' + CString(u"x"), u"!x");
    // The constructor from a character and a count gives three dashes.
    CString s(u'-', 3);
    s += u"a";
    s += CString(u"b");
    s += u'c';
    // Appending 8-bit text widens it through the code page, so byte 0x80 arrives as the euro sign.
    s += "\x80";
    EXPECT_EQ(s, u"---abc€");
    // Appending a string to itself.
    CString twice(u"ab");
    twice += twice;
    EXPECT_EQ(twice, u"abab");
    // The pointer refers to the string's own characters, yet the result holds all four of them
    // twice.
    twice += static_cast<LPCTSTR>(twice);
    EXPECT_EQ(twice, u"abababab");
}

TEST(CString, Format) {
    struct Case {
        std::function<CString()> make;
        const char16_t* expected;
    };
    // Formats into a fresh string and returns it, forwarding any arguments to Format.
    const auto fmt = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    // Covers flags, width, precision and star width, along with %%. %S takes 8-bit text and widens
    // it, %c takes a 16-bit unit, and a null %s prints (null). A lone % at the end is dropped, and
    // %.1f of the exact tie 2.25 gives 2.2.
    const Case cases[] = {
        {[&] { return fmt(u"%d", 42); }, u"42"},
        {[&] { return fmt(u"%i|%d", -7, 0); }, u"-7|0"},
        {[&] { return fmt(u"%5d|%-5d|%05d", 42, 42, -42); }, u"   42|42   |-0042"},
        {[&] { return fmt(u"%u", 4294967295u); }, u"4294967295"},
        {[&] { return fmt(u"%x %X %08X", 255u, 255u, 48879u); }, u"ff FF 0000BEEF"},
        {[&] { return fmt(u"%s=%s", u"Title", u"Harbour"); }, u"Title=Harbour"},
        {[&] { return fmt(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abc"); }, u"[    ab][ab    ][ab]"},
        {[&] { return fmt(u"%c%c", u'x', 0x20AC); }, u"x€"},
        {[&] { return fmt(u"100%% %d%%", 5); }, u"100% 5%"},
        {[&] { return fmt(u"%S", "caf\xE9"); }, u"café"},
        {[&] { return fmt(u"%ld %lu", 12L, 13UL); }, u"12 13"},
        {[&] { return fmt(u"%*d", 4, 7); }, u"   7"},
        {[&] { return fmt(u"%.1f", 2.25); }, u"2.2"},
        {[&] { return fmt(u"%s", static_cast<LPCTSTR>(nullptr)); }, u"(null)"},
        {[&] { return fmt(u"end %"); }, u"end "},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // make is called a second time only to print the text it produced.
        EXPECT_EQ(cases[i].make(), cases[i].expected)
            << "case " << i << ": " << utf8(cases[i].make());
    }
    // Formatting a string with itself as an argument.
    CString self(u"abc");
    // The argument points at the old contents, which must still read as abc while the new text is
    // built.
    self.Format(u"<%s>", static_cast<LPCTSTR>(self));
    EXPECT_EQ(self, u"<abc>");
}

TEST(CString, BufferAccess) {
    CString s(u"abc");
    // GetBuffer(10) gives room for at least 10 units, and writes go straight into the string's
    // storage.
    LPTSTR buffer = s.GetBuffer(10);
    buffer[0] = u'x';
    buffer[1] = 0;
    // ReleaseBuffer with no length takes the length from the first zero, so the string becomes x.
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"x");
    buffer = s.GetBuffer(4);
    buffer[0] = u'1';
    buffer[1] = u'2';
    buffer[2] = u'3';
    // A given length wins over the buffer's contents: 123 was written, but only 12 is kept, with a
    // zero placed after it.
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, u"12");
    EXPECT_EQ(static_cast<LPCTSTR>(s)[2], 0);
    s.SetAt(1, u'9');
    EXPECT_EQ(s, u"19");
    // SetAt is checked against the length, so the terminator's index is refused.
    EXPECT_THROW(s.SetAt(2, u'x'), std::out_of_range);
}

TEST(Utf8, RoundTripsAndReplacesBadInput) {
    // Includes a character outside the 16-bit range, stored as a surrogate pair, and backslashes.
    const CString text(u"Ünïcödé € 𝄞 \\a\\b");
    EXPECT_EQ(plat::from_utf8(plat::to_utf8(text)), text);
    EXPECT_EQ(plat::to_utf8(CString(u"€")), "\xE2\x82\xAC");
    // Each invalid byte becomes one replacement character: a lone FF, both bytes of a cut-short
    // sequence, both of an overlong one and all three of an encoded surrogate.
    EXPECT_EQ(plat::from_utf8("a\xFF"
                              "b"),
              u"a\uFFFDb");
    EXPECT_EQ(plat::from_utf8("\xE2\x82"), u"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(plat::from_utf8("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(plat::from_utf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    // Going the other way, a lone high surrogate becomes the UTF-8 form of the replacement
    // character.
    const char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_EQ(plat::to_utf8(CString(lone)), "a\xEF\xBF\xBD");
}

TEST(Arrays, GrowAccessAndRelease) {
    CStringArray paths;
    EXPECT_TRUE(paths.IsEmpty());
    // An empty array has upper bound -1, one less than its size.
    EXPECT_EQ(paths.GetUpperBound(), -1);
    // Add returns the index of the new element.
    EXPECT_EQ(paths.Add(CString(u"a")), 0);
    EXPECT_EQ(paths.Add(CString(u"b")), 1);
    EXPECT_EQ(paths.GetSize(), 2);
    EXPECT_EQ(paths.GetCount(), 2);
    EXPECT_EQ(paths[1], u"b");
    paths.SetAt(0, CString(u"z"));
    // ElementAt gives a reference, so += changes the stored string in place.
    paths.ElementAt(1) += u"!";
    EXPECT_EQ(paths.GetAt(0), u"z");
    EXPECT_EQ(paths.GetData()[1], u"b!");
    EXPECT_THROW((void)paths.GetAt(2), std::out_of_range);
    EXPECT_THROW((void)paths.GetAt(-1), std::out_of_range);

    CUIntArray sizes;
    // SetSize fills new elements with zero, and shrinking drops the tail.
    sizes.SetSize(3);
    EXPECT_EQ(sizes[2], 0u);
    sizes.SetSize(1);
    EXPECT_EQ(sizes.GetSize(), 1);
    for (UINT i = 0; i < 1000; ++i) {
        sizes.Add(i);
    }
    // RemoveAll, after 1001 elements, must also release their storage.
    sizes.RemoveAll();
    EXPECT_EQ(sizes.GetSize(), 0);
    EXPECT_EQ(sizes.capacity(), 0u);  // storage released, not merely emptied
}

}  // namespace
