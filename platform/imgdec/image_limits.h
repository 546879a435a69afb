// The sizes the image decompression library accepts and the output size it chooses.
#pragma once

#include <cstdint>

namespace plat::imgdec {

// A picture whose header declares a side longer than this, or more pixels than kMaxPixels, is
// refused before any pixel memory is taken: 2^28 pixels are 1 GiB at 32 bits per pixel.
inline constexpr int kMaxSidePx = 30000;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
// Formats that need the whole file at once (TIFF, HEIF, AVIF) gather at most this many bytes.
inline constexpr std::int64_t kMaxGatheredBytes = std::int64_t{256} << 20;
// No picture is read past this many bytes, so a callback that never ends cannot keep the
// decoder busy for ever.
inline constexpr std::int64_t kMaxInputBytes = std::int64_t{1} << 30;

// The most working memory a codec may take for one picture besides the bitmap it fills (the
// whole-picture coefficients of a progressive JPEG, the pixels of a lossless WebP, the frames
// of a JPEG XL): a file that would need more is refused, whatever size it is.
inline constexpr std::int64_t kMaxCodecBytes = std::int64_t{512} << 20;

struct SizePx {
    int width_px = 0;
    int height_px = 0;
    friend bool operator==(SizePx, SizePx) = default;
};

// True when a declared size is positive and within kMaxSidePx, kMaxPixels and the calling
// thread's SourcePixelCap, if one is in force.
bool size_is_acceptable(std::int64_t width_px, std::int64_t height_px);

// The most pixels a picture may declare on the calling thread: kMaxPixels, or the lowest
// SourcePixelCap in force.
std::int64_t source_pixel_cap();

// Lowers the most pixels a picture's header may declare, on the calling thread and while it
// lives: a larger picture is refused from its header (IMGDEC_E_TOO_LARGE) by the decoder's own
// header reading, before the codec takes any memory for it. Decoding ahead uses it to leave
// pictures too large to keep waiting to the program's thread; the fuzz targets, to spend their
// runs on exploring rather than on filling pixels. Caps nest; the lowest holds.
class SourcePixelCap {
public:
    explicit SourcePixelCap(std::int64_t max_pixels);
    ~SourcePixelCap();
    SourcePixelCap(const SourcePixelCap&) = delete;
    SourcePixelCap& operator=(const SourcePixelCap&) = delete;

private:
    std::int64_t previous_;
};

// The size a picture of `natural` size is shown at: shrunk by `scale_percent` (1 to 99; any
// other value keeps the natural size), then shrunk further, keeping its proportions, until it
// fits within max_width_px x max_height_px (a cap of 0 or less does not limit). Never smaller
// than 1 x 1 and never larger than `natural`.
SizePx fit_output_size(SizePx natural, int scale_percent, int max_width_px, int max_height_px);

}  // namespace plat::imgdec
