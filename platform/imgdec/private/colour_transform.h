// Platform-internal: turning what a file says of its colours into the screen's sRGB. A module
// asks for a transform with what its file carries (an ICC profile, or primaries and a tone
// curve given as numbers) and hands it to the writer, which applies it to every row it places.
// No transform (null) means the pixels are shown as they are: the file says nothing, says sRGB
// (or near enough that no pixel would change), or says something that cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace plat::imgdec {

// A profile is untrusted input; larger ones are ignored.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

// A conversion to sRGB made once per profile and shared by every decode that meets it, on any
// thread: it holds no state between rows.
class ColourTransform {
public:
    virtual ~ColourTransform() = default;
    // `width_px` pixels of bytes B, G, R, X from `in` to `out` (which may be `in`); the X bytes
    // of `out` are left as they are.
    virtual void apply(const std::uint8_t* in, std::uint8_t* out, int width_px) const = 0;
};
using SharedColourTransform = std::shared_ptr<const ColourTransform>;

// For an embedded ICC profile (RGB or grey; others, and damaged ones, give none).
SharedColourTransform colour_from_icc(std::span<const std::uint8_t> profile);

// CIE xy chromaticities of the white point and the three primaries.
struct Chromaticities {
    double white_x, white_y, red_x, red_y, green_x, green_y, blue_x, blue_y;
};
inline constexpr Chromaticities kSrgbChromaticities{0.3127, 0.3290, 0.64, 0.33,
                                                    0.30,   0.60,   0.15, 0.06};

// How stored values become light.
struct ToneCurve {
    enum class Kind { srgb, power } kind = Kind::srgb;
    double exponent = 1.0;  // for `power`: light = value ^ exponent
};

// For colours given as numbers (PNG's gAMA and cHRM, HEIF's nclx).
SharedColourTransform colour_from_numbers(const Chromaticities& primaries, ToneCurve curve);

// The profiles and transforms kept for pictures that follow; for tests.
std::size_t kept_colour_transforms();

}  // namespace plat::imgdec
