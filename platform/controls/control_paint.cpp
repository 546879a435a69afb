#include "platform/controls/private/control_paint.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/user.h"

namespace plat::controls {
namespace {

// Splits the text into lines at line breaks and, when wrapping, between words.
std::vector<std::u16string> lines_of(HDC dc, std::u16string_view text, int width_px, bool wrap) {
    std::vector<std::u16string> lines;
    std::u16string current;
    auto flush = [&lines, &current] {
        lines.push_back(current);
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            flush();
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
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
        if (wrap && !current.empty() &&
            text_extent(dc, current + std::u16string(word)).cx > width_px) {
            flush();
            const auto first = word.find_first_not_of(u' ');
            current.assign(first == std::u16string_view::npos ? std::u16string_view{}
                                                              : word.substr(first));
        } else {
            current.append(word);
        }
        i = end;
    }
    if (!current.empty() || lines.empty()) {
        flush();
    }
    return lines;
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
    const int length = GetWindowTextLength(hwnd);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

std::u16string without_prefix(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            shown.push_back(text[i]);
        } else if (i + 1 < text.size()) {
            shown.push_back(text[++i]);  // "&&" shows one '&', "&x" shows x
        }
    }
    return shown;
}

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
    const int width = rect.right - rect.left;
    const std::vector<std::u16string> lines = lines_of(dc, text, width, layout.wrap);
    const int line_height = line_height_px(dc);
    const int total = line_height * static_cast<int>(lines.size());
    int y = rect.top;
    if (layout.centre_vertically) {
        y = rect.top + (rect.bottom - rect.top - total) / 2;
    }
    SetTextColor(dc, colour);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    for (const std::u16string& line : lines) {
        const int line_width = text_extent(dc, line).cx;
        int x = rect.left;
        if (layout.align == HAlign::centre) {
            x = rect.left + (width - line_width) / 2;
        } else if (layout.align == HAlign::right) {
            x = rect.right - line_width;
        }
        ExtTextOut(dc, x, y, ETO_CLIPPED, &rect, line.c_str(), static_cast<UINT>(line.size()),
                   nullptr);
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
    return RECT{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

bool rect_contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

}  // namespace plat::controls
