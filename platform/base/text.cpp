/*
 * Character helpers over 16-bit code units. Windows-1252 bytes are widened through a table for
 * 0x80..0x9F only, and case is mapped by range tests with fixed offsets and parity rules. The
 * no-case comparison upper-cases both sides one unit at a time.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <array>

namespace plat::text {
namespace {

// Windows-1252 bytes 0x80..0x9F. The undefined ones keep their own value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Latin Extended-A (U+0100..U+017F) pairs upper/lower as even/odd, except in the stretch
// U+0139..U+0148 and U+0179..U+017E where the pairs are odd/even; the dotted and dotless i
// (U+0130, U+0131), U+0138, U+0149 and U+017F have no simple counterpart here.
bool odd_even_pairs(char16_t ch) {
    // Both case mappings use this to decide which member of a pair is the capital.
    return (ch >= 0x0139 && ch <= 0x0148) || (ch >= 0x0179 && ch <= 0x017E);
}

}  // namespace

char16_t widen_cp1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kCp1252High[byte - 0x80];
    }
    // Outside 0x80..0x9F, a Windows-1252 byte has the same value as its character.
    return byte;
}

char16_t to_upper(char16_t ch) {
    if (ch < 0x80) {
        return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
    }
    // Latin-1 small letters sit 32 above their capitals. 0xF7 lies in the range but is not a
    // letter, so it is skipped.
    if ((ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) {
        return static_cast<char16_t>(ch - 32);
    }
    if (ch == 0xFF) {
        return 0x0178;
    }
    if (ch >= 0x0100 && ch <= 0x017F && ch != 0x0130 && ch != 0x0131 && ch != 0x0138 &&
        ch != 0x0149 && ch != 0x017F) {
        // Example: U+0101 is odd outside the swapped stretches, so it is small and becomes U+0100.
        // U+013A is even inside them, so it becomes U+0139.
        const bool lower = odd_even_pairs(ch) ? (ch % 2 == 0) : (ch % 2 == 1);
        return lower ? static_cast<char16_t>(ch - 1) : ch;
    }
    if (ch >= 0x03B1 && ch <= 0x03C9 && ch != 0x03C2) {  // Greek small letters, final sigma apart
        return static_cast<char16_t>(ch - 32);
    }
    if (ch >= 0x0430 && ch <= 0x044F) {  // Cyrillic а..я
        return static_cast<char16_t>(ch - 32);
    }
    if (ch >= 0x0450 && ch <= 0x045F) {  // Cyrillic ѐ..џ
        // Offset 80: for example, U+0450 becomes U+0400.
        return static_cast<char16_t>(ch - 80);
    }
    return ch;
}

char16_t to_lower(char16_t ch) {
    if (ch < 0x80) {
        return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
    }
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) {
        return static_cast<char16_t>(ch + 32);
    }
    if (ch == 0x0178) {
        return 0xFF;
    }
    if (ch >= 0x0100 && ch <= 0x017F && ch != 0x0130 && ch != 0x0131 && ch != 0x0138 &&
        ch != 0x0149 && ch != 0x017F) {
        const bool upper = odd_even_pairs(ch) ? (ch % 2 == 1) : (ch % 2 == 0);
        return upper ? static_cast<char16_t>(ch + 1) : ch;
    }
    // Greek capitals, skipping the unassigned 0x03A2, which to_upper never produces either.
    if (ch >= 0x0391 && ch <= 0x03A9 && ch != 0x03A2) {
        return static_cast<char16_t>(ch + 32);
    }
    if (ch >= 0x0410 && ch <= 0x042F) {
        return static_cast<char16_t>(ch + 32);
    }
    if (ch >= 0x0400 && ch <= 0x040F) {
        return static_cast<char16_t>(ch + 80);
    }
    return ch;
}

bool is_space(char16_t ch) {
    // A space, or tab through carriage return (0x09..0x0D).
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

int compare_no_case(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t ca = to_upper(a[i]);
        const char16_t cb = to_upper(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    // A prefix sorts first: "ab" against "ABC" gives -1 once the two common units match.
    return a.size() < b.size() ? -1 : 1;
}

bool equal_no_case(std::u16string_view a, std::u16string_view b) {
    // Testing the sizes first skips the loop for strings of different lengths.
    return a.size() == b.size() && compare_no_case(a, b) == 0;
}

}  // namespace plat::text
