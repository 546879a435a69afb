// Procedural photo-like scenes and encoders for the picture formats the viewer decodes. Benchmarks,
// decoder tests, fuzz seeds and the sample show all make their pictures here, so that every
// picture in the project is our own and reproducible from (kind, size, seed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace scenegen {

// An image in memory: rows top to bottom, pixels left to right, 8 bits per channel, RGB or RGBA,
// no padding between rows.
struct Image {
    int width_px = 0;
    int height_px = 0;
    int channels = 3;  // 3 (RGB) or 4 (RGBA, alpha not premultiplied)
    std::vector<std::uint8_t> pixels;

    std::size_t stride_bytes() const { return static_cast<std::size_t>(width_px) * channels; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride_bytes() * y; }
    std::uint8_t* row(int y) { return pixels.data() + stride_bytes() * y; }
};

enum class SceneKind {
    harbour,  // sky, distant hills, sea with reflections, boats and a pier
    hills,    // layered hills fading into haze, conifers in front
    sunset,   // low sun over a lake, warm sky, dark shore
    night,    // moon and stars over dark hills and water
};

struct SceneParams {
    int width_px = 640;
    int height_px = 480;
    std::uint32_t seed = 1;
    SceneKind kind = SceneKind::harbour;
    bool alpha = false;  // RGBA with a soft vignette fading to transparent at the edges
    int grain = 6;       // amplitude of the per-pixel film grain, 0 for none
};

// Renders a scene. The same parameters always give the same pixels. Throws
// std::invalid_argument for a size below 1 or above 16384 pixels on either side.
Image render_scene(const SceneParams& params);

enum class Format { jpeg, png, gif, bmp, webp };

struct JpegOptions {
    int quality = 85;  // 1..100
    bool progressive = false;
    int exif_orientation = 0;  // 1..8 writes an APP1 segment with that orientation; 0 writes none
};

struct WebpOptions {
    float quality = 80.0f;  // 0..100, lossy only
    bool lossless = false;
};

struct BmpOptions {
    bool top_down = false;  // rows stored top first (negative height) instead of bottom first
};

// Each encoder returns the complete file. Alpha is kept by PNG and WebP, becomes one transparent
// palette entry (alpha below 128) in GIF, and is dropped by JPEG and BMP. Throws
// std::runtime_error when the codec library fails and std::invalid_argument for a malformed
// image.
std::vector<std::uint8_t> encode_jpeg(const Image& image, const JpegOptions& options = {});
std::vector<std::uint8_t> encode_png(const Image& image);
std::vector<std::uint8_t> encode_gif(const Image& image);
std::vector<std::uint8_t> encode_bmp(const Image& image, const BmpOptions& options = {});
std::vector<std::uint8_t> encode_webp(const Image& image, const WebpOptions& options = {});

// Encodes with each format's default options.
std::vector<std::uint8_t> encode(const Image& image, Format format);
// The usual file name extension, without the dot: "jpg", "png", "gif", "bmp", "webp".
std::string_view extension(Format format);

// Writes bytes to a file, replacing it. Throws std::runtime_error on failure.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace scenegen
