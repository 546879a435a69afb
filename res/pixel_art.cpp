/*
 * Turns the text picture format into a PixelArt. A single pass over the lines moves from header to
 * legend to pixels, storing the size, the colour count, the legend map and the raw rows. The rows
 * are then checked, and each symbol becomes a palette index plus a transparency flag. Every error
 * returns at once with no picture and a line number; checks made after the pass report the last
 * line read.
 */
#include "res/pixel_art.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace resforms {
namespace {

// An empty colour marks a transparent symbol, whose pixels get index 0 and a set transparent flag.
struct LegendEntry {
    std::optional<Rgb> colour;  // none: transparent
};

// Strips spaces, tabs and carriage returns at both ends, so CRLF text parses like LF text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits on runs of spaces and tabs, so "size  16\t16" gives three words; a trimmed non-empty line
// always gives at least one, which w[0] relies on.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            ++i;
        }
        if (i > start) {
            out.push_back(s.substr(start, i - start));
        }
    }
    return out;
}

// Succeeds only when the whole string is a number in range: "16x" and "" fail, and base 16 reads
// "c0c0c0" as 0xC0C0C0.
std::optional<int> to_int(std::string_view s, int base = 10) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc{} || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

PixelArtResult fail(int line, const std::string& what) {
    return {std::nullopt, "line " + std::to_string(line) + ": " + what};
}

}  // namespace

PixelArtResult parse_pixel_art(std::string_view text) {
    enum class Section { header, legend, pixels };
    Section section = Section::header;
    PixelArt art;
    int colours = 0;
    std::map<char, LegendEntry> legend;
    std::vector<Rgb> extra_colours;  // 256-colour palette entries after the standard 16
    std::vector<std::string> rows;

    int line_no = 0;
    std::size_t pos = 0;
    // The <= reads a last line that has no newline; find's npos is clamped to the end, and a
    // trailing newline just adds an empty line that is skipped.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++line_no;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Every non-comment line after "pixels" is a row, so that section must come last; blanks
        // inside a row are dropped before its width is counted.
        if (section == Section::pixels) {
            std::string row;
            std::copy_if(line.begin(), line.end(), std::back_inserter(row),
                         [](char c) { return c != ' ' && c != '\t'; });
            rows.push_back(std::move(row));
            continue;
        }
        const auto w = words(line);
        if (w[0] == "size" && w.size() == 3) {
            const auto width = to_int(w[1]);
            const auto height = to_int(w[2]);
            if (!width || !height || *width <= 0 || *height <= 0 || *width > 1024 ||
                *height > 1024) {
                return fail(line_no, "bad size");
            }
            art.width_px = *width;
            art.height_px = *height;
        } else if (w[0] == "colours" && w.size() == 2) {
            colours = to_int(w[1]).value_or(0);
            if (colours != 16 && colours != 256) {
                return fail(line_no, "colours must be 16 or 256");
            }
        } else if (w[0] == "legend" && w.size() == 1) {
            section = Section::legend;
        } else if (w[0] == "pixels" && w.size() == 1) {
            section = Section::pixels;
        } else if (section == Section::legend && w.size() >= 2 && w[0].size() == 1) {
            LegendEntry entry;
            if (w[1] != "none") {
                const auto rgb = w[1].size() == 6 ? to_int(w[1], 16) : std::nullopt;
                if (!rgb) {
                    return fail(line_no, "colour must be RRGGBB or none");
                }
                entry.colour = static_cast<Rgb>(*rgb);
            }
            if (!legend.emplace(w[0][0], entry).second) {
                return fail(line_no, "symbol defined twice");
            }
            if (entry.colour) {
                // Standard colours keep their standard index; any other colour needs "colours 256"
                // on an earlier line and is appended, once per symbol even if repeated.
                const bool standard = std::find(kStandardPalette.begin(), kStandardPalette.end(),
                                                *entry.colour) != kStandardPalette.end();
                if (!standard) {
                    if (colours != 256) {
                        return fail(line_no, "not a colour of the standard 16-colour palette");
                    }
                    extra_colours.push_back(*entry.colour);
                }
            }
        } else {
            return fail(line_no, "unknown line");
        }
    }

    if (art.width_px == 0 || colours == 0) {
        return fail(line_no, "size and colours are required");
    }
    if (static_cast<int>(rows.size()) != art.height_px) {
        return fail(line_no, "expected " + std::to_string(art.height_px) + " rows, found " +
                                 std::to_string(rows.size()));
    }
    // A 256-entry palette leaves room for 240 extra colours.
    if (extra_colours.size() > 256 - kStandardPalette.size()) {
        return fail(line_no, "too many colours");
    }

    art.bits_per_pixel = colours == 16 ? 4 : 8;
    art.palette.assign(kStandardPalette.begin(), kStandardPalette.end());
    art.palette.insert(art.palette.end(), extra_colours.begin(), extra_colours.end());
    // Pads with black to 16 or 256 entries; under 16 colours extra_colours is empty, so the
    // palette is just the standard one.
    art.palette.resize(static_cast<std::size_t>(colours), 0);

    for (int y = 0; y < art.height_px; ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        if (static_cast<int>(row.size()) != art.width_px) {
            return fail(line_no, "row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                     " pixels");
        }
        for (const char symbol : row) {
            const auto found = legend.find(symbol);
            if (found == legend.end()) {
                return fail(line_no, std::string("symbol '") + symbol + "' is not in the legend");
            }
            const auto& colour = found->second.colour;
            art.transparent.push_back(!colour.has_value());
            // The colour is always found, standard or appended, so the index is below the palette
            // size; transparent pixels take 0.
            const auto index = colour ? std::find(art.palette.begin(), art.palette.end(), *colour) -
                                            art.palette.begin()
                                      : 0;
            art.indices.push_back(static_cast<std::uint8_t>(index));
        }
    }
    return {std::move(art), {}};
}

}  // namespace resforms
