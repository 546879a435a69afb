/*
 * Converts between UTF-8 bytes and UTF-16 text. decode never fails: each bad, overlong, surrogate
 * or out-of-range sequence, and each NUL byte, becomes one U+FFFD and sets the caller's flag, and
 * decoding goes on. encode_lossy turns each well-formed surrogate pair into one four-byte sequence
 * and a lone surrogate into U+FFFD, so its output never carries a surrogate. Both build their
 * result with append helpers that take one code point at a time.
 */
#include "platform/store/private/utf8.h"

#include <cstdint>

namespace plat::store::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF a code point becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose top
// ten bits give 0xD83D and low ten bits 0xDE00.
void append_utf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces and the smallest code point it may carry (to
// reject overlong forms); 0 for a byte that cannot start a sequence.
struct Lead {
    int length;
    char32_t minimum;
    // The payload bits of the lead byte, which continuation bytes are shifted in after.
    char32_t bits;
};

Lead classify(unsigned char b) {
    if (b < 0x80) {
        return {1, 0, b};
    }
    if ((b & 0xE0) == 0xC0) {
        return {2, 0x80, static_cast<char32_t>(b & 0x1F)};
    }
    if ((b & 0xF0) == 0xE0) {
        return {3, 0x800, static_cast<char32_t>(b & 0x0F)};
    }
    if ((b & 0xF8) == 0xF0) {
        return {4, 0x10000, static_cast<char32_t>(b & 0x07)};
    }
    return {0, 0, 0};
}

}  // namespace

std::u16string decode(std::string_view bytes, bool& damaged) {
    std::u16string out;
    // Each UTF-16 unit takes at least one byte, so the output never needs more units than the
    // input has bytes.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead_byte = static_cast<unsigned char>(bytes[i]);
        const Lead lead = classify(lead_byte);
        // A NUL byte is valid UTF-8 but is counted as damage here.
        if (lead.length == 0 || lead_byte == 0) {
            damaged = true;
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        char32_t cp = lead.bits;
        int taken = 1;
        // A continuation byte is taken only while one is expected and present, so a sequence cut
        // off at the end stays incomplete.
        while (taken < lead.length && i + taken < bytes.size() &&
               is_continuation(static_cast<unsigned char>(bytes[i + taken]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        const bool complete = taken == lead.length;
        // For bytes E2 82 41, the lead asks for three bytes but 41 is not a continuation byte, so
        // two bytes give one U+FFFD and 41 then decodes as "A".
        if (!complete || cp < lead.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Skip only the bytes looked at, so a valid sequence after a broken one survives.
            damaged = true;
            out.push_back(static_cast<char16_t>(kReplacement));
            i += static_cast<std::size_t>(taken);
            continue;
        }
        append_utf16(out, cp);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

// The caller must pass a code point no larger than U+10FFFF; for U+00E9 the two-byte branch gives
// C3 A9.
void append_code_point(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

std::string encode_lossy(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The pair D83D DE00 gives 0x10000 plus 0x3D shifted left ten bits plus 0x200, which is
        // U+1F600, and both units are consumed.
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            const char32_t cp =
                0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            append_code_point(out, cp);
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            append_code_point(out, kReplacement);
        } else {
            append_code_point(out, c);
        }
    }
    return out;
}

}  // namespace plat::store::utf8
