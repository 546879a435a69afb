// Encoders for every picture format the viewer decodes. The sample show, the scene generator's
// users, the tests, the benchmarks and the fuzz seeds all make their files here, so that each
// codec library is driven from one place. Each encoder returns the complete file; those that take
// pixels throw std::invalid_argument for malformed pixels or options and std::runtime_error when
// the codec fails.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace picture_encoders {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// What an encoder reads: 8-bit RGB or RGBA pixels (alpha not premultiplied), rows top to bottom
// with no padding between them. A view: the pixels stay the caller's.
struct PixelRows {
    int width_px = 0;
    int height_px = 0;
    int channels = 3;  // 3 (RGB) or 4 (RGBA)
    std::span<const std::uint8_t> pixels;

    std::size_t stride_bytes() const { return static_cast<std::size_t>(width_px) * channels; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride_bytes() * y; }
};

// ---- JPEG: alpha is dropped ---------------------------------------------------------------

struct JpegOptions {
    int quality = 100;  // 1..100
    bool progressive = false;
    bool grayscale = false;         // one component, from the red channel
    bool subsample = false;         // 4:2:0 instead of 4:4:4
    bool subsample_across = false;  // 4:2:2: colour at half the width, full height
    bool optimize_coding = false;   // Huffman tables made for the picture, not the standard ones
    bool rgb_coded = false;         // colour stored as R, G, B (only an Adobe marker says so)
    int exif_orientation = 0;       // 1..8 writes an EXIF block naming it; 0 writes none
    bool exif_big_endian = false;
    bool arithmetic = false;          // arithmetic coding instead of Huffman tables
    int restart_rows = 0;             // a restart marker every this many rows of blocks (0: none)
    int restart_mcus = 0;             // else a restart marker every this many MCUs (0: none)
    bool scan_per_component = false;  // sequential, each component in a scan of its own
};
Bytes encode_jpeg(const PixelRows& pixels, const JpegOptions& options = {});
// CMYK samples as stored in the file (an Adobe marker is written, so they count as inverted),
// rows top to bottom, at quality 100.
Bytes encode_jpeg_cmyk(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& cmyk);
// The EXIF block (APP1 payload) naming an orientation: a resolution unit, then the orientation.
Bytes exif_block(int orientation, bool big_endian);

// ---- PNG ----------------------------------------------------------------------------------

struct PngLayout {
    int colour_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
};
// Raw rows in the PNG's own sample layout (16-bit samples in host order), a palette and a
// transparency chunk's bytes as the colour type needs.
Bytes encode_png_raw(int width, int height, const PngLayout& layout,
                     std::span<const std::uint8_t> rows, const std::vector<Rgba>& palette = {},
                     const Bytes& transparency = {});
// RGB or RGBA as the pixels are, 8 bits a sample.
Bytes encode_png(const PixelRows& pixels, bool interlaced = false);

// ---- GIF ----------------------------------------------------------------------------------

struct GifOptions {
    int screen_width = 0;  // 0: the frame's size
    int screen_height = 0;
    int left = 0;
    int top = 0;
    int transparent_index = -1;
    bool interlaced = false;
    bool second_frame = false;  // the frame again, all of index 0
};
// A frame of palette indices; the colour table is the palette padded to a power of two. The file
// is GIF89a when it marks a transparent index, else GIF87a.
Bytes encode_gif(int width, int height, const std::vector<Rgba>& palette,
                 const std::vector<std::uint8_t>& indices, const GifOptions& options = {});
// Full colour reduced to a table of 256 colours (median cut, then dithering); alpha below 128
// becomes one transparent entry.
Bytes encode_gif(const PixelRows& pixels);

// ---- BMP: alpha is dropped ----------------------------------------------------------------

struct BmpOptions {
    bool top_down = false;  // rows stored top first (negative height) instead of bottom first
};
// 24 bits a pixel behind a 40-byte header.
Bytes encode_bmp(const PixelRows& pixels, const BmpOptions& options = {});

// ---- WebP: alpha is kept ------------------------------------------------------------------

struct WebpOptions {
    float quality = 80.0f;  // 0..100, lossy only
    bool lossless = false;
};
Bytes encode_webp(const PixelRows& pixels, const WebpOptions& options = {});

// ---- TIFF ---------------------------------------------------------------------------------

// Strips of 8-bit samples side by side in any of the layouts the decoder reads without the
// codec's help (and their compressed counterparts, which it reads with it).
struct TiffLayout {
    int samples = 3;             // 1 grey (the pixels' green), 3 RGB, 4 RGB and alpha
    bool premultiplied = false;  // colours stored multiplied by alpha
    int compression = 1;         // as the TIFF tag numbers it: 1 none, 5 LZW, 8 deflate
    int rows_per_strip = 16;
    int orientation = 1;
    Bytes icc_profile{};  // empty: none
};
Bytes encode_tiff(const PixelRows& pixels, const TiffLayout& layout = {});

// ---- HEIF and AVIF: alpha is dropped ------------------------------------------------------

// What the file says of its colours: an ICC profile, or nclx numbers (as in ITU-T H.273;
// primaries 0: no nclx box).
struct HeifColour {
    Bytes icc_profile{};
    int primaries = 0;
    int transfer = 13;
};
// HEVC-coded (HEIF) or AV1-coded (AVIF), at lossy quality 98.
Bytes encode_heif(const PixelRows& pixels, bool avif, const HeifColour& colour = {});

// ---- JPEG XL ------------------------------------------------------------------------------

// Lossless, alpha kept, with an orientation.
Bytes encode_jxl(const PixelRows& pixels, int orientation = 1);
// Lossless, in the colours of an ICC profile; alpha dropped.
Bytes encode_jxl_with_profile(const PixelRows& pixels, std::span<const std::uint8_t> icc_profile);
// Lossy at distance 1, as a camera's converter would write it; alpha dropped.
Bytes encode_jxl_lossy(const PixelRows& pixels);
// The same in the phones' wide space (P3 primaries, D65, the sRGB curve), given as numbers.
Bytes encode_jxl_lossy_wide(const PixelRows& pixels);
// `frames` flat frames of zero duration, each composed into the first shown one.
Bytes encode_jxl_still_frames(int width, int height, int frames);

// ---- The formats a show's author uses -----------------------------------------------------

enum class Format { jpeg, png, gif, bmp, webp };

// Encodes as a camera or an author's tool would: JPEG at quality 85 with colour at half
// resolution (4:2:0), PNG as the pixels are, GIF of 256 colours, bottom-up BMP, lossy WebP at
// quality 80.
Bytes encode(const PixelRows& pixels, Format format);
// The usual file name extension, without the dot: "jpg", "png", "gif", "bmp", "webp".
std::string_view extension(Format format);

// Writes bytes to a file, replacing it. Throws std::runtime_error on failure.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace picture_encoders
