/*
 * Encodes an Image as a single-frame GIF in memory with giflib. The image is quantised with a
 * 256-colour budget and its palette is padded into a 256-entry global map. Then, in order, come
 * the screen descriptor, an optional transparency control block, the image descriptor and each row
 * of indices, all written through append_output. Throws free the map and the handle through their
 * unique_ptrs.
 */
#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tools/scenegen/private/image_check.h"
#include "tools/scenegen/private/quantise.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

namespace {

constexpr int kMaxGifSide = 65535;

// This is giflib's output callback: it appends each chunk to the vector given to EGifOpen as user
// data and reports every byte as written.
int append_output(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Closes the file on every path; EGifCloseFile also frees the handle when it fails.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// Turns a giflib status into an exception that names the failed step, taking the reason from the
// handle's Error field.
void check(int status, GifFileType* gif, const char* step) {
    if (status != GIF_OK) {
        const char* reason = GifErrorString(gif->Error);
        throw std::runtime_error(std::string("GIF encoder failed at ") + step + ": " +
                                 (reason != nullptr ? reason : "unknown error"));
    }
}

}  // namespace

std::vector<std::uint8_t> encode_gif(const Image& image) {
    detail::check_image(image);
    if (image.width_px > kMaxGifSide || image.height_px > kMaxGifSide) {
        throw std::invalid_argument("image too large for GIF");
    }
    const detail::IndexedImage indexed = detail::quantise(image, 256);

    // The colour table's size must be a power of two; unused entries stay black.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
        colours[i] = {indexed.palette[i][0], indexed.palette[i][1], indexed.palette[i][2]};
    }
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(256, colours.data()));
    if (!map) {
        throw std::runtime_error("GIF encoder: out of memory");
    }

    std::vector<std::uint8_t> out;
    int error = 0;
    // out is declared before gif so it is destroyed after it, because append_output writes into
    // out until the handle closes.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, append_output, &error));
    if (!gif) {
        throw std::runtime_error("GIF encoder: cannot start");
    }
    if (indexed.transparent_index) {
        EGifSetGifVersion(gif.get(), true);  // transparency needs the 89a extension
    }
    // The colour resolution is 8 and the background index is 0, and the 256-entry map becomes the
    // global colour table.
    check(EGifPutScreenDesc(gif.get(), image.width_px, image.height_px, 8, 0, map.get()), gif.get(),
          "screen");
    if (indexed.transparent_index) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = *indexed.transparent_index;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension),
              gif.get(), "control block");
    }
    // The frame covers the whole screen, is not interlaced and has no local map, so its indices
    // refer to the global table.
    check(EGifPutImageDesc(gif.get(), 0, 0, image.width_px, image.height_px, false, nullptr),
          gif.get(), "image");
    for (int y = 0; y < image.height_px; ++y) {
        // The library reads the line only; its interface is not const-qualified.
        auto* line = const_cast<GifPixelType*>(indexed.indices.data() +
                                               static_cast<std::size_t>(y) * image.width_px);
        check(EGifPutLine(gif.get(), line, image.width_px), gif.get(), "line");
    }
    // Releasing the handle first stops GifCloser from closing it a second time, whether or not
    // this close succeeds.
    GifFileType* finished = gif.release();
    if (EGifCloseFile(finished, &error) != GIF_OK) {
        throw std::runtime_error("GIF encoder failed to finish");
    }
    return out;
}

}  // namespace scenegen
