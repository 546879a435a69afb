// GIF: the first frame only, placed on the logical screen at its offset. Screen pixels the
// frame does not cover, and pixels of the frame's transparent index, show the backdrop (white
// unless the record names a colour). An index beyond the colour table shows black. A logical
// screen of zero size takes the frame's extent; a frame reaching past the screen is clipped.
// A non-interlaced frame streams row by row; an interlaced one is gathered whole (one byte a
// pixel) because its passes revisit every row.
//
// Damaged or truncated data: the picture fails when the first frame cannot be read whole;
// whatever follows the first frame is never read.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The compressed data of a frame is read within an allowance that grows with the rows taken
// from it: a code never stands for less than a pixel, and takes at most 12 bits. Only clear
// codes make no pixels, and a frame of them alone kept the codec busy for a second a megabyte
// (it resets its table at each), without end.
constexpr std::uint64_t kFrameBytesAhead = std::uint64_t{64} << 10;
constexpr std::uint64_t kBytesPerPixel = 2;

struct GifInput {
    ByteSource& source;
    std::uint64_t read = 0;
    std::uint64_t allowed = UINT64_MAX;

    // Before a frame's data: the allowance starts from what has been read.
    void start_frame() { allowed = read + kFrameBytesAhead; }
    // Before each row of the frame is taken from the codec.
    void allow_row(int width_px) {
        allowed += kBytesPerPixel * static_cast<std::uint64_t>(width_px);
    }
};

int read_input(GifFileType* gif, GifByteType* destination, int length) {
    auto& input = *static_cast<GifInput*>(gif->UserData);
    const std::uint64_t left = input.allowed > input.read ? input.allowed - input.read : 0;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(length, 0), left));
    const std::size_t got = input.source.read(destination, wanted);
    input.read += got;
    return static_cast<int>(got);
}

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    const ColorMapObject* colours = nullptr;
    int transparent = NO_TRANSPARENT_COLOR;
};

// Reads records up to the first image descriptor, keeping the transparency of the graphic
// control extension that precedes it.
bool find_first_frame(GifFileType* gif, Frame& frame) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                return false;
            }
            const GifImageDesc& image = gif->Image;
            frame.left = image.Left;
            frame.top = image.Top;
            frame.width = image.Width;
            frame.height = image.Height;
            frame.interlaced = image.Interlace;
            frame.colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
            return true;
        }
        if (record != EXTENSION_RECORD_TYPE) {
            return false;  // the trailer (or junk) before any frame
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                frame.transparent = control.TransparentColor;
            }
        }
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                return false;
            }
        }
    }
}

// One row of the frame from the codec, its data within the frame's allowance.
bool read_row(GifFileType* gif, GifInput& input, GifPixelType* row, int width_px) {
    input.allow_row(width_px);
    return DGifGetLine(gif, row, width_px) == GIF_OK;
}

// Reads the frame's rows into `indices` (width x height), undoing the four interlace passes.
bool read_interlaced(GifFileType* gif, GifInput& input, const Frame& frame,
                     std::vector<GifPixelType>& indices) {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < frame.height; y += kStep[pass]) {
            GifPixelType* row = indices.data() +
                                static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
            if (!read_row(gif, input, row, frame.width)) {
                return false;
            }
        }
    }
    return true;
}

class ScreenComposer {
public:
    ScreenComposer(const Frame& frame, int screen_width, Backdrop back)
        : frame_(frame), screen_width_(screen_width) {
        // Every index's pixel, B, G, R, 0 as one word: the transparent one shows the backdrop,
        // those beyond the colour table black.
        backdrop_ = pack(back.blue, back.green, back.red);
        for (int index = 0; index < 256; ++index) {
            if (index == frame.transparent) {
                table_[static_cast<std::size_t>(index)] = backdrop_;
            } else if (index < frame.colours->ColorCount) {
                const GifColorType& colour = frame.colours->Colors[index];
                table_[static_cast<std::size_t>(index)] =
                    pack(colour.Blue, colour.Green, colour.Red);
            }
        }
    }

    // Writes the screen row (B, G, R, 0) into `out`, given the frame's row there (null when the
    // frame misses it).
    void compose(const GifPixelType* frame_row, std::uint8_t* out) const {
        if (frame_row == nullptr) {
            fill(out, 0, screen_width_);
            return;
        }
        // Only the screen outside the frame shows the backdrop; the frame covers the rest.
        const int begin = std::clamp(frame_.left, 0, screen_width_);
        const int end = std::clamp(frame_.left + frame_.width, begin, screen_width_);
        fill(out, 0, begin);
        fill(out, end, screen_width_);
        const GifPixelType* in = frame_row + (begin - frame_.left);
        for (int x = begin; x < end; ++x, ++in) {
            std::memcpy(out + static_cast<std::size_t>(x) * 4, &table_[*in], 4);
        }
    }

private:
    static std::uint32_t pack(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        const std::uint8_t bytes[4] = {blue, green, red, 0};
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    }

    void fill(std::uint8_t* out, int begin, int end) const {
        for (int x = begin; x < end; ++x) {
            std::memcpy(out + static_cast<std::size_t>(x) * 4, &backdrop_, 4);
        }
    }

    const Frame& frame_;
    int screen_width_;
    std::uint32_t backdrop_ = 0;
    std::array<std::uint32_t, 256> table_{};
};

HRESULT decode_frame(GifFileType* gif, GifInput& input, const Frame& frame, SizePx screen,
                     ImageWriter& writer, Backdrop back) {
    const ScreenComposer composer(frame, screen.width_px, back);
    // At 32 bits a pixel the rows are composed straight into the bitmap.
    const bool straight = writer.bits_per_pixel() == 32 && writer.takes_native_rows();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(screen.width_px) * 4);
    std::vector<GifPixelType> indices;
    if (frame.interlaced) {
        indices.resize(static_cast<std::size_t>(frame.width) *
                       static_cast<std::size_t>(frame.height));
        if (!read_interlaced(gif, input, frame, indices)) {
            return IMGDEC_E_CORRUPT;
        }
    } else {
        indices.resize(static_cast<std::size_t>(frame.width));
    }
    for (int y = 0; y < screen.height_px; ++y) {
        const int frame_y = y - frame.top;
        const GifPixelType* frame_row = nullptr;
        if (frame_y >= 0 && frame_y < frame.height) {
            if (frame.interlaced) {
                frame_row = indices.data() + static_cast<std::size_t>(frame_y) *
                                                 static_cast<std::size_t>(frame.width);
            } else if (read_row(gif, input, indices.data(), frame.width)) {
                frame_row = indices.data();
            } else {
                return IMGDEC_E_CORRUPT;
            }
        }
        if (straight) {
            composer.compose(frame_row, writer.native_row());
            writer.commit_native_row();
        } else {
            composer.compose(frame_row, row.data());
            writer.put_bgrx_row(row.data());
        }
        if (writer.stopped()) {
            return IMGDEC_E_CORRUPT;
        }
    }
    return IMGDEC_S_OK;
}

}  // namespace

HRESULT decode_gif(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    int error = 0;
    GifInput input{source};
    const GifFile gif(DGifOpen(&input, read_input, &error));
    if (gif == nullptr) {
        return IMGDEC_E_CORRUPT;
    }
    Frame frame;
    if (!find_first_frame(gif.get(), frame) || frame.colours == nullptr || frame.width <= 0 ||
        frame.height <= 0) {
        return IMGDEC_E_CORRUPT;
    }
    SizePx screen{gif->SWidth, gif->SHeight};
    if (screen.width_px <= 0 || screen.height_px <= 0) {
        screen = {frame.left + frame.width, frame.top + frame.height};
    }
    if (!size_is_acceptable(screen.width_px, screen.height_px) ||
        !size_is_acceptable(frame.width, frame.height)) {
        return IMGDEC_E_TOO_LARGE;
    }
    ImageWriter writer(info, screen, plan_stored_output(screen, 1, info), 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    input.start_frame();
    const HRESULT result = decode_frame(gif.get(), input, frame, screen, writer, backdrop_of(info));
    if (result < 0 || !writer.complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
