/*
 * Provides the text and shape drawing the controls share. draw_text strips the '&' prefix while
 * remembering the marked letter. It then splits the shown text into lines at breaks and, when
 * wrapping, by width, and draws each line aligned in the rectangle. Each line keeps its start
 * offset in the shown text, so the marked letter can be underlined on whichever line holds it
 * after wrapping. The fill, frame and line helpers create their brush or pen per call and delete
 * it before returning.
 */
#include "platform/controls/private/control_paint.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

struct Line {
    std::u16string text;
    std::size_t start = 0;  // where the line begins in the text laid out
};

// How many leading characters of `text` fit in `width_px`; at least one, so that every line
// shows something.
std::size_t fitting_chars(HDC dc, std::u16string_view text, int width_px) {
    // Binary search over prefix lengths for the longest that fits; mid rounds up so low always
    // moves. Starting at 1 means a line too narrow for one character still takes one. With
    // "abcdef" and 3 fitting: mid 4 fails (high 3), mid 2 fits, mid 3 fits, giving 3.
    std::size_t low = 1;
    std::size_t high = text.size();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (text_extent(dc, text.substr(0, mid)).cx <= width_px) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// Splits the text into lines at line breaks and, when wrapping, between words; a word that is
// wider than a line on its own (a path, say) is broken between characters, so nothing is cut.
std::vector<Line> lines_of(HDC dc, std::u16string_view text, int width_px, bool wrap) {
    // Walks the text one word at a time, each word carrying its leading spaces, and appends it to
    // the current line. When wrapping, a word that makes a non-empty line too wide starts a new
    // line instead.
    std::vector<Line> lines;
    Line current;
    auto flush = [&lines, &current] {
        lines.push_back(current);
        current = Line{};
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            flush();
            // A CR LF pair counts as one break, as does a lone CR or LF; two breaks in a row give
            // an empty line.
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            current.start = i;
            continue;
        }
        // The next word, with the spaces before it.
        std::size_t end = i;
        while (end < text.size() && text[end] == u' ') {
            ++end;
        }
        while (end < text.size() && text[end] != u' ' && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        const std::u16string_view word = text.substr(i, end - i);
        // The new line drops the word's leading spaces, and start moves past them so offsets still
        // match the text.
        if (wrap && !current.text.empty() &&
            text_extent(dc, current.text + std::u16string(word)).cx > width_px) {
            flush();
            const auto first = word.find_first_not_of(u' ');
            const std::size_t skip = first == std::u16string_view::npos ? word.size() : first;
            current.start = i + skip;
            current.text.assign(word.substr(skip));
        } else {
            if (current.text.empty()) {
                current.start = i;
            }
            current.text.append(word);
        }
        i = end;
        // Emits pieces of as many characters as fit until the rest fits or is one character,
        // advancing start by each piece's length.
        while (wrap && current.text.size() > 1 && text_extent(dc, current.text).cx > width_px) {
            const std::size_t n = fitting_chars(dc, current.text, width_px);
            lines.push_back(Line{current.text.substr(0, n), current.start});
            current.text.erase(0, n);
            current.start += n;
        }
    }
    // Empty text still yields one empty line, so draw_text reports one line's height.
    if (!current.text.empty() || lines.empty()) {
        flush();
    }
    return lines;
}

// The text as shown and the index (in it) of the letter that "&" marks, if any.
struct Prefixed {
    std::u16string shown;
    std::optional<std::size_t> marked;
};

// "&&File" shows "&File" with no mark, and "Save &As" shows "Save As" with the mark at index 5.
// Only the first single '&' marks a letter, and a trailing '&' is dropped.
Prefixed split_prefix(std::u16string_view text) {
    Prefixed out;
    out.shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out.shown.push_back(text[i]);
        } else if (i + 1 < text.size()) {
            if (text[i + 1] != u'&' && !out.marked) {
                out.marked = out.shown.size();
            }
            out.shown.push_back(text[++i]);  // "&&" shows one '&', "&x" shows x
        }
    }
    return out;
}

class SolidBrush {
public:
    explicit SolidBrush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
    ~SolidBrush() { DeleteObject(brush_); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH get() const { return brush_; }

private:
    HBRUSH brush_;
};

}  // namespace

std::u16string window_text(HWND hwnd) {
    // Allocates room for the terminator, then trims to the characters copied, leaving the string
    // empty when the copy returns zero or less.
    const int length = GetWindowTextLength(hwnd);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

std::u16string without_prefix(std::u16string_view text) {
    return split_prefix(text).shown;
}

char16_t mnemonic_of(std::u16string_view text) {
    const Prefixed prefixed = split_prefix(text);
    if (!prefixed.marked) {
        return 0;
    }
    const char16_t c = prefixed.shown[*prefixed.marked];
    // ASCII lower-case letters are upper-cased, so "&open" gives 'O'; no mark gives 0.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Asks the parent for the background brush with the given WM_CTLCOLOR message. Falls back to
// DefWindowProc when there is no parent or it returns 0. The text colour is read back from the DC,
// where the handler may have set it.
ControlColours parent_colours(HWND control, HDC dc, UINT ctlcolor_message) {
    HWND parent = GetParent(control);
    ControlColours colours;
    LRESULT brush = 0;
    if (parent != nullptr) {
        brush = SendMessage(parent, ctlcolor_message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
    }
    if (brush == 0) {
        brush = DefWindowProc(control, ctlcolor_message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    }
    colours.background = reinterpret_cast<HBRUSH>(brush);
    colours.text = GetTextColor(dc);
    return colours;
}

int draw_text(HDC dc, const RECT& rect, std::u16string_view text, const TextLayout& layout,
              COLORREF colour) {
    // Without prefix handling the text is used as it is and nothing is underlined.
    const Prefixed prefixed =
        layout.prefix ? split_prefix(text) : Prefixed{std::u16string(text), std::nullopt};
    const int width = rect.right - rect.left;
    const std::vector<Line> lines = lines_of(dc, prefixed.shown, width, layout.wrap);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int line_height = line_height_px(dc);
    const int total = line_height * static_cast<int>(lines.size());
    int y = rect.top;
    // Centres the block of lines vertically: a 40-pixel rectangle and two 13-pixel lines give y =
    // top + 7.
    if (layout.centre_vertically) {
        y = rect.top + (rect.bottom - rect.top - total) / 2;
    }
    SetTextColor(dc, colour);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    for (const Line& line : lines) {
        const int line_width = text_extent(dc, line.text).cx;
        int x = rect.left;
        if (layout.align == HAlign::centre) {
            x = rect.left + (width - line_width) / 2;
        } else if (layout.align == HAlign::right) {
            x = rect.right - line_width;
        }
        // ETO_CLIPPED keeps each line inside the rectangle, since a line can be wider than it or
        // start left of it when centred.
        ExtTextOut(dc, x, y, ETO_CLIPPED, &rect, line.text.c_str(),
                   static_cast<UINT>(line.text.size()), nullptr);
        if (prefixed.marked && *prefixed.marked >= line.start &&
            *prefixed.marked < line.start + line.text.size()) {
            const std::u16string_view shown = line.text;
            const std::size_t at = *prefixed.marked - line.start;
            const int left = x + text_extent(dc, shown.substr(0, at)).cx;
            const int right = left + text_extent(dc, shown.substr(at, 1)).cx;
            // Draws the underline one pixel below the baseline, under the marked letter only,
            // clipped to the rectangle; nothing is drawn when nothing of it falls inside.
            const int under = std::min<int>(y + metrics.tmAscent + 1, rect.bottom - 1);
            const RECT mark{std::max<int>(left, rect.left), under, std::min<int>(right, rect.right),
                            under + 1};
            if (mark.left < mark.right) {
                fill_rect(dc, mark, colour);
            }
        }
        y += line_height;
    }
    SetBkMode(dc, old_mode);
    return total;
}

SIZE text_extent(HDC dc, std::u16string_view text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

int line_height_px(HDC dc) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Falls back to 12 pixels when the font reports no height.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 12;
}

void fill_rect(HDC dc, const RECT& rect, COLORREF colour) {
    const SolidBrush brush(colour);
    FillRect(dc, &rect, brush.get());
}

void fill_rect(HDC dc, const RECT& rect, HBRUSH brush) {
    FillRect(dc, &rect, brush);
}

void frame_rect(HDC dc, const RECT& rect, COLORREF colour, int thickness_px) {
    const SolidBrush brush(colour);
    RECT r = rect;
    // Frames inward one pixel per pass for the given thickness, stopping early once the rectangle
    // is used up.
    for (int i = 0; i < thickness_px && r.left < r.right && r.top < r.bottom; ++i) {
        FrameRect(dc, &r, brush.get());
        r = inflated(r, -1, -1);
    }
}

void draw_line(HDC dc, POINT from, POINT to, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SetPixel(dc, to.x, to.y, colour);  // LineTo leaves out the end point
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Rectangles less than 2 pixels wide or high draw nothing.
void draw_focus_rect(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) {
        return;
    }
    // Every other pixel along the edges, starting at the corner.
    for (int x = rect.left; x < rect.right; x += 2) {
        SetPixel(dc, x, rect.top, colour);
        SetPixel(dc, x, rect.bottom - 1, colour);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        SetPixel(dc, rect.left, y, colour);
        SetPixel(dc, rect.right - 1, y, colour);
    }
}

RECT inflated(RECT rect, int dx, int dy) {
    // Positive amounts grow the rectangle on every side, negative ones shrink it.
    return RECT{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

bool rect_contains(const RECT& rect, POINT point) {
    // Half-open: the right and bottom edges are outside.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

}  // namespace plat::controls
