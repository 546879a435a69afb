// Antialiased glyphs from the handheld's one typeface, found through the system's font
// configuration and rasterised once per face, size and character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::gdi {

struct Font;

struct Glyph {
    int left_px = 0;  // from the pen position to the first column
    int top_px = 0;   // from the baseline up to the first row
    int width_px = 0;
    int rows_px = 0;
    int advance_px = 0;                  // pen movement to the next character
    std::vector<std::uint8_t> coverage;  // rows_px rows of width_px values, 0 (none) to 255
};

// One face file at one size, with its cache of rendered glyphs.
class FontFace {
public:
    FontFace(const std::string& path, long em_size_26_6);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const Glyph& glyph(char32_t character);

    int ascent_px() const { return ascent_px_; }
    int descent_px() const { return descent_px_; }
    int height_px() const { return ascent_px_ + descent_px_; }
    int average_width_px() const { return average_width_px_; }
    int max_width_px() const { return max_width_px_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int ascent_px_ = 0;
    int descent_px_ = 0;
    int average_width_px_ = 0;
    int max_width_px_ = 0;
};

// The typeface every font uses, whatever face name it asks for: one typeface keeps the
// screen's look the same on every machine that shows it.
inline constexpr const char* kTypefaceFamily = "DejaVu Sans";

// The file of `family` in the given style. Throws std::runtime_error naming the family and
// style when the font configuration has no such font (it would otherwise pick another family).
std::string find_font_file(const std::string& family, bool bold, bool italic);

// The face a font draws with, resolved (and cached) on first use. Throws std::runtime_error
// when the typeface is missing.
FontFace& face_of(Font& font);

// The face of a context's selected font, the system font when that is gone.
FontFace& face_of_dc_font(HFONT handle);

}  // namespace plat::gdi
