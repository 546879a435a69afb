// Turning DrawText's input into lines: character decoding, '&' prefixes and line breaks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::gdi {

struct TextLine {
    std::u32string characters;
    // Positions in `characters` of the characters an '&' marked for underlining.
    std::vector<std::size_t> underlined;
};

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string decode_utf16(std::u16string_view text);

// The text of `count` characters (-1: up to the terminating zero) as a view.
std::u16string_view text_view(LPCTSTR text, int count);

// The lines DrawText shows. Without DT_SINGLELINE the text breaks at CR LF, LF and a lone CR;
// with it, line-break characters are dropped. Unless DT_NOPREFIX, '&' marks the next character
// for underlining and is not shown, and "&&" shows one '&'.
std::vector<TextLine> layout_lines(std::u16string_view text, UINT format);

// Breaks each line at the space before a word that would end past `max_width_px`; a word wider
// than the whole width stays on its own line. `advance` gives a character's width. The space at
// a break is dropped.
std::vector<TextLine> wrap_lines(const std::vector<TextLine>& lines, int max_width_px,
                                 const std::function<int(char32_t)>& advance);

}  // namespace plat::gdi
