// Glyph rasterising with FreeType, typeface lookup with fontconfig.
#include "platform/gdi/private/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/gdi/private/objects.h"
#include "platform/gdi/private/system_colours.h"

namespace plat::gdi {
namespace {

// Owns the FreeType library and every cached face. Faces are keyed by file and 26.6 em size, so
// fonts that resolve to the same pair share one FontFace.
struct Engine {
    FT_Library library = nullptr;
    // Faces by (file, size in 1/64 pixel).
    std::map<std::pair<std::string, long>, std::unique_ptr<FontFace>> faces;

    // Without a library no face can be opened, so this failure is thrown rather than carried on.
    Engine() {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("text: the FreeType library could not be initialised");
        }
    }
    // The faces are cleared before FT_Done_FreeType because each FontFace's FT_Face belongs to the
    // library and must be freed first.
    ~Engine() {
        faces.clear();
        FT_Done_FreeType(library);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

// A function-local static, so the library is created on first use and torn down at exit after its
// faces.
Engine& engine() {
    static Engine instance;
    return instance;
}

// A case-insensitive byte comparison; the four-iterator std::equal also requires equal lengths, so
// a name that is only a prefix of the other does not match.
bool same_family(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string style_name(bool bold, bool italic) {
    if (bold && italic) {
        return "bold italic";
    }
    return bold ? "bold" : (italic ? "italic" : "regular");
}

// The caller owns the returned face and must free it with FT_Done_Face.
FT_Face open_face(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(engine().library, path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("text: the font file '" + path + "' could not be opened");
    }
    return face;
}

// The em size that gives a font's requested height: a positive height is the whole cell
// (ascent plus descent), a negative one the em itself, zero the system font's.
long em_size_26_6(const std::string& path, LONG height) {
    // Zero takes the system font's height, which is then handled by the sign rules below.
    if (height == 0) {
        height = system_logfont().lfHeight;
    }
    if (height < 0) {
        // A negative height is the em in pixels, turned into 26.6; for example, -12 gives 768.
        return static_cast<long>(-height) * 64;
    }
    // A positive height is the whole cell, so the em is scaled by em units over cell units. For
    // example, height 16 with 2048 units per em, ascender 1901 and descender -483 gives a cell of
    // 2384 units and lround(16 * 64 * 2048 / 2384) = 880.
    FT_Face face = open_face(path);
    const double cell_units = face->ascender - face->descender;
    const double em_units = face->units_per_EM;
    FT_Done_Face(face);
    return std::lround(height * 64.0 * em_units / cell_units);
}

// Adds half a pixel before shifting, so 95 (just under 1.5 px) gives 1 and 96 gives 2.
int round_26_6(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

}  // namespace

// Holds the face and its glyph cache; the destructor frees the face it opened.
struct FontFace::Impl {
    FT_Face face = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs;

    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

FontFace::FontFace(const std::string& path, long em_size) : impl_(std::make_unique<Impl>()) {
    impl_->face = open_face(path);
    FT_Face face = impl_->face;
    // At 72 dots per inch, one point is one pixel, so the 26.6 size here is in pixels.
    if (FT_Set_Char_Size(face, 0, em_size, 72, 72) != 0) {
        throw std::runtime_error("text: the font file '" + path + "' has no usable size");
    }
    // Rounded rather than widened, so that the cell is as tall as the font asked for.
    const double scale = em_size / 64.0 / face->units_per_EM;
    ascent_px_ = static_cast<int>(std::lround(face->ascender * scale));
    descent_px_ = static_cast<int>(std::lround(-face->descender * scale));
    max_width_px_ = round_26_6(face->size->metrics.max_advance);
    // The average width is the advance of 'x', which also places that glyph in the cache.
    average_width_px_ = glyph(U'x').advance_px;
}

FontFace::~FontFace() = default;

// Every looked-up character is cached, including control characters and characters that fail to
// load, which are stored as an empty default Glyph so they are not retried.
const Glyph& FontFace::glyph(char32_t character) {
    const auto found = impl_->glyphs.find(character);
    if (found != impl_->glyphs.end()) {
        return found->second;
    }
    Glyph g;
    FT_Face face = impl_->face;
    // Control characters (a tab, a stray line break) take no room and show nothing, rather
    // than the font's box for a missing character.
    const bool control = character < 0x20 || character == 0x7F;
    if (!control && FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        g.left_px = face->glyph->bitmap_left;
        g.top_px = face->glyph->bitmap_top;
        g.width_px = static_cast<int>(bitmap.width);
        g.rows_px = static_cast<int>(bitmap.rows);
        g.advance_px = round_26_6(face->glyph->advance.x);
        // Rows are copied one by one because the bitmap's pitch can differ from its width;
        // coverage is packed at exactly width bytes per row.
        g.coverage.resize(static_cast<std::size_t>(g.width_px) * g.rows_px);
        for (int y = 0; y < g.rows_px; ++y) {
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::copy(row, row + g.width_px,
                      g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width_px);
        }
    }
    // unordered_map keeps references to its elements valid across rehashing, so the returned
    // reference stays usable after later insertions.
    return impl_->glyphs.emplace(character, std::move(g)).first->second;
}

std::string find_font_file(const std::string& family, bool bold, bool italic) {
    if (FcInit() == FcFalse) {
        throw std::runtime_error("text: the font configuration could not be loaded");
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Italic is requested as an oblique slant, and weight is either bold or regular, with no steps
    // in between.
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    std::string path;
    if (match != nullptr) {
        // The configuration offers its nearest font when the family is missing; only the
        // family asked for will do, so that the screen looks the same everywhere.
        FcChar8* matched_family = nullptr;
        FcChar8* file = nullptr;
        bool family_found = false;
        // Every family name the match lists is checked, since a match can carry several; any one
        // equal to the requested family accepts it.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch;
             ++i) {
            family_found =
                family_found || same_family(reinterpret_cast<const char*>(matched_family), family);
        }
        if (family_found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    // An empty path means either no match or a different family, and both throw instead of drawing
    // with another font.
    if (path.empty()) {
        throw std::runtime_error("text: no font of the family '" + family + "' (" +
                                 style_name(bold, italic) +
                                 ") is installed; the screen's text needs it (package "
                                 "fonts-dejavu-core)");
    }
    return path;
}

// The face is resolved once per Font, and the pointer is kept in the Font so that later calls skip
// the fontconfig lookup.
FontFace& face_of(Font& font) {
    if (!font.face) {
        const LOGFONT& lf = font.logfont;
        const std::string path =
            find_font_file(kTypefaceFamily, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
        const long size = em_size_26_6(path, lf.lfHeight);
        // operator[] inserts an empty slot for a new file and size pair, which is then filled; an
        // existing face is reused.
        auto& cached = engine().faces[{path, size}];
        if (!cached) {
            cached = std::make_unique<FontFace>(path, size);
        }
        font.face = cached.get();
    }
    return *font.face;
}

// A handle that is not a live font falls back to the stock system font.
FontFace& face_of_dc_font(HFONT handle) {
    Font* font = find<Font>(handle);
    if (font == nullptr) {
        font = find<Font>(stock_object(SYSTEM_FONT));
    }
    return face_of(*font);
}

}  // namespace plat::gdi
