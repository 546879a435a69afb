/*
 * Turns a store entry's text into a 32-bit integer and back. parse_profile_int trims spaces and
 * tabs, then takes either a "0x"/"0X" hexadecimal form or an optionally signed decimal form. It
 * hands the digits to parse_digits with an upper bound chosen by form and sign, so overflow is
 * rejected before any cast. The final cast into int32 wraps the unsigned upper half onto the
 * negatives. format_profile_int writes plain signed decimal, which parse_profile_int reads back
 * unchanged.
 */
#include "platform/store/profile_value.h"

namespace plat::store {
namespace {

std::u16string_view trim_blanks(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Returns -1 for a character that is no digit of `base`; a letter a to f gives 10 to 15 and so
// passes only when base is 16.
int digit_value(char16_t c, int base) {
    int value = -1;
    if (c >= u'0' && c <= u'9') {
        value = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
        value = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
        value = c - u'A' + 10;
    }
    return value < base ? value : -1;
}

// Accumulates digits into a value no larger than `limit`; nothing when a character is not a
// digit, when there are no digits, or when the value passes the limit.
std::optional<std::uint64_t> parse_digits(std::u16string_view digits, int base,
                                          std::uint64_t limit) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char16_t c : digits) {
        const int d = digit_value(c, base);
        if (d < 0) {
            return std::nullopt;
        }
        // The limit check after each step keeps value at most 0xFFFFFFFF, so with base at most 16
        // this product never overflows 64 bits.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> parse_profile_int(std::u16string_view text) {
    text = trim_blanks(text);
    constexpr std::uint64_t kUnsignedMax = 0xFFFFFFFFu;
    // Size above 2 demands at least one digit after the prefix; "0x" alone falls through to the
    // decimal path and fails on the 'x'. Hex takes no sign: "-0x1" also goes the decimal way and
    // fails.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const auto value = parse_digits(text.substr(2), 16, kUnsignedMax);
        if (!value) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // A negative number may reach 0x80000000, so "-2147483648" is accepted. Example "-5":
    // magnitude 5, 0u - 5 is 0xFFFFFFFB, which casts to -5. "4294967295" gives 0xFFFFFFFF, which
    // casts to -1.
    const auto value = parse_digits(text, 10, negative ? 0x80000000u : kUnsignedMax);
    if (!value) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::uint32_t>(*value);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::u16string format_profile_int(std::int32_t value) {
    // to_string of an int32 yields only ASCII digits and '-', so widening each char to char16_t is
    // exact.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

}  // namespace plat::store
