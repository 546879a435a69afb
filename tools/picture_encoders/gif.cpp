/*
 * Encodes GIF through giflib into an in-memory vector. The palette overload validates its
 * arguments, builds a colour table padded to a power of two and opens the encoder with
 * append_output as its sink. It then writes the screen descriptor with that global table, one
 * frame and optionally a second, and closes so that the trailer is flushed. The PixelRows overload
 * quantises to at most 256 colours first and passes on any transparent index. Library failures
 * become runtime_error with giflib's message, and bad arguments become invalid_argument.
 */
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/picture_encoders/private/pixel_rows.h"
#include "tools/picture_encoders/private/quantise.h"

namespace picture_encoders {

namespace {

constexpr int kMaxGifSide = 65535;
constexpr std::size_t kMaxColours = 256;

// UserData is the vector handed to EGifOpen; returning the full length tells giflib that every
// byte was taken.
int append_output(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Closes the file on every path; EGifCloseFile also frees the handle when it fails.
struct GifCloser {
    // Runs only while the pointer still owns the handle, that is when an exception leaves
    // encode_gif; the close status is dropped because an error is already on its way.
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// Takes the message from the handle's Error field, so `gif` must be a live handle.
void check(int status, GifFileType* gif, const char* step) {
    if (status != GIF_OK) {
        const char* reason = GifErrorString(gif->Error);
        throw std::runtime_error(std::string("GIF encoder failed at ") + step + ": " +
                                 (reason != nullptr ? reason : "unknown error"));
    }
}

void check_arguments(int width, int height, const std::vector<Rgba>& palette,
                     const std::vector<std::uint8_t>& indices, const GifOptions& options) {
    // Width and height are 16-bit fields in a GIF, hence the limit of 65535.
    if (width < 1 || height < 1 || width > kMaxGifSide || height > kMaxGifSide) {
        throw std::invalid_argument("image size out of GIF's range");
    }
    if (palette.empty() || palette.size() > kMaxColours) {
        throw std::invalid_argument("GIF palette must have 1..256 entries");
    }
    if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("GIF indices do not match the size");
    }
    // A negative index means no transparency, so only the upper bound is checked.
    if (options.transparent_index >= static_cast<int>(kMaxColours)) {
        throw std::invalid_argument("GIF transparent index out of range");
    }
}

// The colour table: the palette padded with black to a power of two entries, as GIF needs.
std::unique_ptr<ColorMapObject, MapDeleter> colour_map(const std::vector<Rgba>& palette) {
    // The smallest power of two with at least two entries: 5 colours give 8, a single colour gives
    // 2, and 256 stay 256.
    int count = 2;
    while (count < static_cast<int>(palette.size())) {
        count *= 2;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(count), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    }
    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(count, colours.data()));
    if (!map) {
        throw std::runtime_error("GIF encoder: out of memory");
    }
    return map;
}

// The order rows are stored in: interlaced frames in four passes.
std::vector<int> row_order(int height, bool interlaced) {
    std::vector<int> order;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    // Pass 1 takes every eighth row from 0, pass 2 every eighth from 4, pass 3 every fourth from 2
    // and pass 4 every odd row. A height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

void put_frame(GifFileType* gif, int width, int height, const std::vector<std::uint8_t>& indices,
               const GifOptions& options) {
    // The control block must come before the image descriptor it applies to.
    if (options.transparent_index >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = options.transparent_index;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
              gif, "control block");
    }
    // With no local colour map, the frame uses the global table given in the screen descriptor.
    check(EGifPutImageDesc(gif, options.left, options.top, width, height, options.interlaced,
                           nullptr),
          gif, "image");
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (const int y : row_order(height, options.interlaced)) {
        // Copied: the library takes the line through a non-const pointer.
        const auto start = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(start, start + width, line.begin());
        check(EGifPutLine(gif, line.data(), width), gif, "line");
    }
}

}  // namespace

Bytes encode_gif(int width, int height, const std::vector<Rgba>& palette,
                 const std::vector<std::uint8_t>& indices, const GifOptions& options) {
    check_arguments(width, height, palette, indices, options);
    const auto map = colour_map(palette);
    Bytes out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, append_output, &error));
    if (!gif) {
        throw std::runtime_error("GIF encoder: cannot start");
    }
    if (options.transparent_index >= 0) {
        EGifSetGifVersion(gif.get(), true);  // transparency needs the 89a extension
    }
    // Zero or negative screen sizes fall back to the frame size.
    const int screen_width = options.screen_width > 0 ? options.screen_width : width;
    const int screen_height = options.screen_height > 0 ? options.screen_height : height;
    // Colour resolution 8 and background index 0, with the padded table as the global map.
    check(EGifPutScreenDesc(gif.get(), screen_width, screen_height, 8, 0, map.get()), gif.get(),
          "screen");
    put_frame(gif.get(), width, height, indices, options);
    if (options.second_frame) {
        // The second frame has the same size and options, but every pixel is at index 0.
        put_frame(gif.get(), width, height, std::vector<std::uint8_t>(indices.size(), 0), options);
    }
    // Released first so that the closer does not close the handle again. Closing writes the
    // trailer into `out`, which is only complete once this succeeds.
    GifFileType* finished = gif.release();
    if (EGifCloseFile(finished, &error) != GIF_OK) {
        throw std::runtime_error("GIF encoder failed to finish");
    }
    return out;
}

Bytes encode_gif(const PixelRows& pixels) {
    detail::check_pixels(pixels);
    const detail::IndexedImage indexed = detail::quantise(pixels, static_cast<int>(kMaxColours));
    // A full table: unused entries stay black.
    std::vector<Rgba> palette(kMaxColours, Rgba{0, 0, 0});
    for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
        palette[i] = {indexed.palette[i][0], indexed.palette[i][1], indexed.palette[i][2]};
    }
    GifOptions options;
    // The quantiser reports a transparent index only when it has one; otherwise the options'
    // default stands.
    if (indexed.transparent_index) {
        options.transparent_index = *indexed.transparent_index;
    }
    return encode_gif(pixels.width_px, pixels.height_px, palette, indexed.indices, options);
}

}  // namespace picture_encoders
