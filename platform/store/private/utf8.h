// Conversions between the platform's 16-bit text and the UTF-8 the store file holds.
#pragma once

#include <string>
#include <string_view>

namespace plat::store::utf8 {

// Decodes UTF-8 strictly: overlong forms, encoded surrogates, code points above U+10FFFF,
// truncated sequences and NUL bytes each become U+FFFD, and `damaged` is set.
std::u16string decode(std::string_view bytes, bool& damaged);

// Encodes one code point (U+0000..U+10FFFF, not a surrogate) as UTF-8.
void append_code_point(std::string& out, char32_t code_point);

// Encodes 16-bit text as UTF-8; a lone surrogate becomes U+FFFD. Used for file names, where
// no escape exists; the store file itself escapes lone surrogates instead.
std::string encode_lossy(std::u16string_view text);

inline bool is_high_surrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool is_low_surrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace plat::store::utf8
