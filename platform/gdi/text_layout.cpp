// Line splitting and prefix handling for DrawText.
#include "platform/gdi/private/text_layout.h"

#include "platform/gdi/gdi.h"

namespace plat::gdi {

// Turns UTF-16 into code points. A high surrogate followed by a low one is joined: D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD.
std::u32string decode_utf16(std::u16string_view text) {
    std::u32string out;
    // The unit count is an upper bound, since pairs only shrink the result.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (high || low) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::u16string_view text_view(LPCTSTR text, int count) {
    if (text == nullptr) {
        return {};
    }
    // A negative count means the text runs to its terminating zero.
    if (count < 0) {
        return std::u16string_view(text);
    }
    return std::u16string_view(text, static_cast<std::size_t>(count));
}

std::vector<TextLine> layout_lines(std::u16string_view text, UINT format) {
    const std::u32string characters = decode_utf16(text);
    const bool single_line = (format & DT_SINGLELINE) != 0;
    const bool prefixes = (format & DT_NOPREFIX) == 0;
    // The result starts with one empty line, so empty text still yields one line.
    std::vector<TextLine> lines(1);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // CR, LF and CR LF each end a line. With DT_SINGLELINE they are dropped and the text runs
        // on.
        if (c == U'\r' || c == U'\n') {
            if (!single_line) {
                if (c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') {
                    ++i;
                }
                lines.emplace_back();
            }
            continue;
        }
        TextLine& line = lines.back();
        // Unless DT_NOPREFIX is given, "&&" yields one '&'. A single '&' is dropped and marks the
        // next character for underlining, so "&File" becomes "File" with index 0 marked. An '&' at
        // the end or before a line break is dropped with no mark.
        if (prefixes && c == U'&') {
            if (i + 1 < characters.size() && characters[i + 1] == U'&') {
                line.characters.push_back(U'&');
                ++i;
            } else if (i + 1 < characters.size() && characters[i + 1] != U'\r' &&
                       characters[i + 1] != U'\n') {
                line.underlined.push_back(line.characters.size());
            }
            continue;
        }
        line.characters.push_back(c);
    }
    return lines;
}

namespace {

// The part [begin, end) of a line, with its underline marks moved along.
TextLine slice(const TextLine& line, std::size_t begin, std::size_t end) {
    TextLine part;
    part.characters = line.characters.substr(begin, end - begin);
    for (const std::size_t u : line.underlined) {
        if (u >= begin && u < end) {
            part.underlined.push_back(u - begin);
        }
    }
    return part;
}

}  // namespace

// Breaks each line at its last space once the width passes max_width_px, and the space at a break
// is dropped. With advances of 5 and a limit of 20, "ab cd" reaches 25 at 'd' and splits into "ab"
// and "cd".
std::vector<TextLine> wrap_lines(const std::vector<TextLine>& lines, int max_width_px,
                                 const std::function<int(char32_t)>& advance) {
    std::vector<TextLine> wrapped;
    for (const TextLine& line : lines) {
        const std::u32string& text = line.characters;
        std::size_t start = 0;
        while (true) {
            int width = 0;
            std::size_t last_space = std::u32string::npos;
            std::size_t i = start;
            for (; i < text.size(); ++i) {
                if (text[i] == U' ') {
                    last_space = i;
                }
                width += advance(text[i]);
                // Spaces never trigger a break, and a run with no space after start is never
                // broken, so a long word overflows the width. The last_space > start test keeps a
                // piece from being empty.
                if (width > max_width_px && text[i] != U' ' && last_space != std::u32string::npos &&
                    last_space > start) {
                    break;
                }
            }
            if (i >= text.size()) {
                wrapped.push_back(slice(line, start, text.size()));
                break;
            }
            wrapped.push_back(slice(line, start, last_space));
            start = last_space + 1;
        }
    }
    return wrapped;
}

}  // namespace plat::gdi
