// DrawText, ExtTextOut, TextOut and text measuring.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/trace.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/font_engine.h"
#include "platform/gdi/private/pixels.h"
#include "platform/gdi/private/raster.h"
#include "platform/gdi/private/text_layout.h"

using namespace plat::gdi;

namespace {

// Sums the font's advance for each character. This matches where draw_line's pen ends when no
// advances are given, since both add the same per-glyph advances.
int line_width(FontFace& face, const std::u32string& characters) {
    int width = 0;
    for (const char32_t c : characters) {
        width += face.glyph(c).advance_px;
    }
    return width;
}

// Blends one glyph's coverage in `rgb` with its pen position at device (x, baseline).
void blend_glyph(const Canvas& canvas, const std::vector<RECT>& clip, const Glyph& glyph, int x,
                 int baseline, std::uint32_t rgb) {
    // This is the glyph's bitmap box in device pixels. For example, with left 1, top 9, width 6
    // and rows 9, at pen x 10 and baseline 20, it spans (11, 11) to (17, 20).
    const RECT box{x + glyph.left_px, baseline - glyph.top_px, x + glyph.left_px + glyph.width_px,
                   baseline - glyph.top_px + glyph.rows_px};
    // Each clip rectangle is intersected with the box separately, so only the parts of the glyph
    // inside a clip piece are touched.
    for (const RECT& limit : clip) {
        const RECT piece = intersection(limit, box);
        for (int y = piece.top; y < piece.bottom; ++y) {
            // Coverage is stored row by row, width_px bytes per row, so the start is offset by the
            // piece's row and column within the box.
            const std::uint8_t* cover =
                glyph.coverage.data() + (y - box.top) * glyph.width_px + (piece.left - box.left);
            for (int px = piece.left; px < piece.right; ++px, ++cover) {
                // Pixels with no coverage are skipped without reading or writing the canvas.
                if (*cover == 0) {
                    continue;
                }
                const std::uint32_t under = load_pixel(canvas.view, px, y);
                store_pixel(canvas.view, px, y, blend(under, rgb, *cover));
            }
        }
    }
}

struct LineStyle {
    std::uint32_t text_rgb = 0;
    std::optional<std::uint32_t> background_rgb;  // filled behind the line when set
};

// Draws one line with its cell's top-left corner at device (x, top); `advances` (optional)
// replaces the font's advance of each character.
void draw_line(const Canvas& canvas, const std::vector<RECT>& clip, FontFace& face,
               const TextLine& line, int x, int top, const LineStyle& style,
               const int* advances = nullptr) {
    // The total width is needed first, because the background must be filled before any glyph is
    // blended over it.
    int width = 0;
    for (std::size_t i = 0; i < line.characters.size(); ++i) {
        width += advances != nullptr ? advances[i] : face.glyph(line.characters[i]).advance_px;
    }
    if (style.background_rgb) {
        // The fill is limited to the line's clip rather than the canvas's own.
        const Canvas limited{canvas.view, canvas.origin, clip};
        // The background covers the whole cell: as wide as the summed advances and one font height
        // tall.
        fill_device_rect(limited, RECT{x, top, x + width, top + face.height_px()},
                         *style.background_rgb);
    }
    // Glyph tops are measured up from the baseline, which lies one ascent below the cell's top.
    const int baseline = top + face.ascent_px();
    int pen = x;
    std::size_t next_underline = 0;
    for (std::size_t i = 0; i < line.characters.size(); ++i) {
        const Glyph& glyph = face.glyph(line.characters[i]);
        const int advance = advances != nullptr ? advances[i] : glyph.advance_px;
        blend_glyph(canvas, clip, glyph, pen, baseline, style.text_rgb);
        // Underline marks are ascending indexes, as layout_lines and slice produce them, so one
        // cursor can walk them alongside the characters.
        while (next_underline < line.underlined.size() && line.underlined[next_underline] < i) {
            ++next_underline;
        }
        if (next_underline < line.underlined.size() && line.underlined[next_underline] == i) {
            const Canvas limited{canvas.view, canvas.origin, clip};
            // The underline is a one-pixel row just below the baseline, as wide as the character's
            // advance.
            fill_device_rect(limited, RECT{pen, baseline + 1, pen + advance, baseline + 2},
                             style.text_rgb);
        }
        pen += advance;
    }
}

LineStyle style_of(const DeviceContext& dc) {
    LineStyle style;
    style.text_rgb = rgb_from_colorref(dc.text_colour);
    // Only OPAQUE mode fills behind text; in any other mode the line is drawn over what is already
    // there.
    if (dc.background_mode == OPAQUE) {
        style.background_rgb = rgb_from_colorref(dc.background_colour);
    }
    return style;
}

// The text quoted on one line: line breaks, quotes and backslashes are escaped.
std::string quoted(std::u16string_view text) {
    std::string out = "\"";
    // Escaping works byte by byte on the UTF-8 form. Bytes of multi-byte sequences never equal
    // these ASCII values, so they pass through unchanged.
    for (const char c : plat::to_utf8(text)) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += c;
                break;
            default:
                out += c;
                break;
        }
    }
    return out + "\"";
}

std::string describe_draw_text(std::u16string_view text, const RECT* rect, UINT format) {
    std::string out = "text=" + quoted(text);
    if (rect != nullptr) {
        out += ", rect=(" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
               std::to_string(rect->right) + "," + std::to_string(rect->bottom) + ")";
    }
    return out + ", format=" + std::to_string(format);
}

}  // namespace

int DrawText(HDC dc_handle, LPCTSTR text, int count, RECT* rect, UINT format) {
    const std::u16string_view view = text_view(text, count);
    plat::trace::call("DrawText", [&] { return describe_draw_text(view, rect, format); });
    DeviceContext* dc = find_dc(dc_handle);
    // With no context or no rectangle, nothing is measured or drawn, and 0 is returned.
    if (dc == nullptr || rect == nullptr) {
        return 0;
    }
    FontFace& face = face_of_dc_font(dc->font);
    std::vector<TextLine> lines = layout_lines(view, format);
    // Wrapping needs DT_WORDBREAK and is skipped for DT_SINGLELINE, whose line breaks layout_lines
    // has already dropped.
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
        lines = wrap_lines(lines, rect->right - rect->left,
                           [&face](char32_t c) { return face.glyph(c).advance_px; });
    }
    const int line_height = face.height_px();
    // For example, three lines of a 12-pixel font give 36.
    const int text_height = line_height * static_cast<int>(lines.size());
    std::vector<int> widths;
    int widest = 0;
    for (const TextLine& line : lines) {
        widths.push_back(line_width(face, line.characters));
        widest = std::max(widest, widths.back());
    }

    // DT_CALCRECT only measures. The rectangle's right and bottom are set from the widest line and
    // the total height, and nothing is drawn.
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + text_height;
        return text_height;
    }
    const std::optional<Canvas> canvas = canvas_of(*dc);
    if (!canvas) {
        return 0;
    }

    int top = rect->top;
    // Vertical placement applies only to single-line text; multi-line text always starts at the
    // rectangle's top. With top 0, bottom 40 and a 12-pixel line, DT_VCENTER starts at 14.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_BOTTOM) != 0) {
            top = rect->bottom - text_height;
        } else if ((format & DT_VCENTER) != 0) {
            top = rect->top + (rect->bottom - rect->top - text_height) / 2;
        }
    }
    // DT_NOCLIP lifts only the rectangle's clip, never the context's own.
    const std::vector<RECT> clip = (format & DT_NOCLIP) != 0
                                       ? canvas->clip
                                       : clipped_to(canvas->clip, canvas->to_device(*rect));
    const LineStyle style = style_of(*dc);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int left = rect->left;
        // DT_CENTER is checked first, so it wins over DT_RIGHT; with neither flag, lines start at
        // the left edge.
        if ((format & DT_CENTER) != 0) {
            left = rect->left + (rect->right - rect->left - widths[i]) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            left = rect->right - widths[i];
        }
        // Logical positions become device positions by adding the canvas origin.
        draw_line(*canvas, clip, face, lines[i], left + canvas->origin.x,
                  top + static_cast<int>(i) * line_height + canvas->origin.y, style);
    }
    return text_height;
}

BOOL ExtTextOut(HDC dc_handle, int x, int y, UINT options, const RECT* rect, LPCTSTR text,
                UINT count, const int* advances) {
    DeviceContext* dc = find_dc(dc_handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const std::optional<Canvas> canvas = canvas_of(*dc);
    if (!canvas) {
        return FALSE;
    }
    LineStyle style = style_of(*dc);
    std::vector<RECT> clip = canvas->clip;
    if (rect != nullptr) {
        const RECT device = canvas->to_device(*rect);
        // ETO_OPAQUE fills the rectangle with the background colour whatever the background mode.
        // The fill happens before any ETO_CLIPPED narrowing. The line's own background is then
        // dropped so the fill is not repeated.
        if ((options & ETO_OPAQUE) != 0) {
            fill_device_rect(*canvas, device, rgb_from_colorref(dc->background_colour));
            style.background_rgb.reset();
        }
        if ((options & ETO_CLIPPED) != 0) {
            clip = clipped_to(clip, device);
        }
    }
    // With no text, the call still succeeds after any opaque fill, so it can be used to fill a
    // rectangle alone.
    if (text == nullptr || count == 0) {
        return TRUE;
    }
    TextLine line;
    line.characters = decode_utf16(text_view(text, static_cast<int>(count)));
    // Advances are given per 16-bit unit; with surrogate pairs they no longer line up.
    const int* per_character =
        advances != nullptr && line.characters.size() == count ? advances : nullptr;
    // For example, text of 3 units holding a letter and a surrogate pair decodes to 2 characters.
    // per_character is then null, and the font's own advances apply.
    draw_line(*canvas, clip, face_of_dc_font(dc->font), line, x + canvas->origin.x,
              y + canvas->origin.y, style, per_character);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int count) {
    // Negative counts are refused here because ExtTextOut takes an unsigned count, where -1 would
    // become a huge length.
    if (count < 0) {
        return FALSE;
    }
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32(HDC dc_handle, LPCTSTR text, int count, SIZE* size) {
    const DeviceContext* dc = find_dc(dc_handle);
    // A null text is accepted only with count 0, which measures as width 0.
    if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    FontFace& face = face_of_dc_font(dc->font);
    // The height is the font's full cell height, whatever the text.
    size->cx = line_width(face, decode_utf16(text_view(text, count)));
    size->cy = face.height_px();
    return TRUE;
}

BOOL GetTextMetrics(HDC dc_handle, TEXTMETRIC* metrics) {
    const DeviceContext* dc = find_dc(dc_handle);
    if (dc == nullptr || metrics == nullptr) {
        return FALSE;
    }
    FontFace& face = face_of_dc_font(dc->font);
    // The Font record may be missing; the weight then falls back to FW_NORMAL and italic to 0.
    const Font* font = find<Font>(dc->font);
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = face.height_px();
    metrics->tmAscent = face.ascent_px();
    metrics->tmDescent = face.descent_px();
    metrics->tmAveCharWidth = face.average_width_px();
    metrics->tmMaxCharWidth = face.max_width_px();
    // A stored weight of 0 is reported as FW_NORMAL.
    metrics->tmWeight =
        font != nullptr && font->logfont.lfWeight != 0 ? font->logfont.lfWeight : FW_NORMAL;
    metrics->tmItalic = font != nullptr ? font->logfont.lfItalic : 0;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = u' ';
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = u'?';
    metrics->tmBreakChar = u' ';
    return TRUE;
}
