// Platform-internal: the end of every decode. A format module hands over the picture's rows top
// to bottom as it decodes them; the writer shrinks them (box filter, one pass, a few rows of
// memory) to the output size, converts them to the bitmap's depth and places them turned the
// way the picture's orientation asks, straight into the device bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/surface.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/colour_transform.h"

namespace plat::imgdec {

// How stored rows and columns map onto the shown picture, numbered as in EXIF and TIFF:
// 1 as stored, 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored top-bottom, 5 mirrored
// along the main diagonal, 6 turned 90 degrees clockwise, 7 mirrored along the other diagonal,
// 8 turned 90 degrees anticlockwise. Anything else counts as 1.
int normalised_orientation(int orientation);
bool orientation_swaps_sides(int orientation);

// The size, in stored orientation, that a picture stored at `stored` is to be shown at, given
// the record's scale and cap (which apply to the shown, turned picture).
SizePx plan_stored_output(SizePx stored, int orientation, const DecompressImageInfo& info);

// The fourth byte of a 32-bit pixel is not part of its colour: drawing never reads it. The
// conversions here write 0 there; codecs that write 32-bit rows into the bitmap themselves
// leave the 255 they put there, which saves a pass over every pixel.

// Pixels of bytes R, G, B to the bitmap's B, G, R, 0.
void rgb_to_bgrx(const std::uint8_t* rgb, std::uint8_t* bgrx, int width_px);

class ImageWriter {
public:
    // `stream`: the size of the rows the module will deliver; `target` (no larger, in the same
    // orientation): the size they are shrunk to. Creates the bitmap; see allocated().
    ImageWriter(const DecompressImageInfo& info, SizePx stream, SizePx target, int orientation);
    ~ImageWriter();
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    bool allocated() const { return bitmap_ != nullptr; }

    // Converts the colours of every row placed from here on (the file's own colours to sRGB);
    // given before the first row. Rows are converted at the output size, after shrinking, so a
    // picture shown smaller costs its shown pixels only. Native rows then come at 32 bits only.
    void convert_colour(SharedColourTransform colour) { colour_ = std::move(colour); }
    int bits_per_pixel() const { return view_.bits_per_pixel; }

    // One row of the stream, stream width pixels of bytes B, G, R, X (X is ignored).
    void put_bgrx_row(const std::uint8_t* row);
    // One row of the stream, stream width pixels of bytes R, G, B: converted where it lands
    // when the bitmap takes 32-bit rows as they are.
    void put_rgb_row(const std::uint8_t* row);
    // One row of the stream, every pixel black: when the picture is shrunk it costs nothing
    // but the output rows it completes, so blank rows a file merely claims stay cheap.
    void put_black_row();

    // When the stream is not shrunk, a module may decode rows in the bitmap's own pixel format:
    // native_row() says where the next one goes, commit_native_row() takes it.
    bool takes_native_rows() const {
        return reducer_ == nullptr && (colour_ == nullptr || view_.bits_per_pixel == 32);
    }
    std::uint8_t* native_row();
    void commit_native_row();
    // Where the row `ahead` rows after the next one goes when rows land in the bitmap as they
    // are (not turned); null otherwise. Lets a codec decode several rows in one call.
    std::uint8_t* native_row_in_place(int ahead);

    // The distance between two rows of the bitmap, for a codec that fills the rows got from
    // native_row_in_place itself.
    std::ptrdiff_t stride_bytes() const { return view_.stride_bytes; }

    // Where every stream row lands when rows land in the bitmap as they are: row y at
    // first_row + y * step_bytes. Lets a codec write the whole picture in one call; its rows are
    // taken with commit_native_row once filled. Only before the first row is committed; empty
    // otherwise.
    struct RowsInPlace {
        std::uint8_t* first_row = nullptr;
        std::ptrdiff_t step_bytes = 0;
    };
    std::optional<RowsInPlace> rows_in_place() const;

    int rows_delivered() const { return stream_rows_; }
    bool complete() const { return stream_rows_ >= stream_.height_px && !stopped_; }
    // The decode must end now (see decode_must_stop); rows given later are ignored.
    bool stopped() const { return stopped_; }
    // The finished bitmap, now the caller's; null when the stream is incomplete.
    HBITMAP release();

private:
    class Reducer;
    bool accepting() const {
        return bitmap_ != nullptr && !stopped_ && stream_rows_ < stream_.height_px;
    }
    void place_native(const std::uint8_t* row, int y);
    void place_bgrx(const std::uint8_t* row, int y);
    void count_stream_row();
    std::uint8_t* next_row_in_place() const;

    const DecompressImageInfo& info_;
    SizePx stream_;
    SizePx target_;
    int orientation_;
    HBITMAP bitmap_ = nullptr;
    gdi::PixelView view_;
    std::unique_ptr<Reducer> reducer_;
    SharedColourTransform colour_;              // null: the colours are shown as they are
    std::vector<std::uint8_t> colour_scratch_;  // a B, G, R, X row converted, awaiting placing
    std::vector<std::uint8_t> native_scratch_;  // a row in bitmap format awaiting placement
    std::vector<std::uint8_t> bgrx_scratch_;    // an R, G, B row converted, awaiting the rest
    std::vector<std::uint8_t> black_row_;       // a stream row of zeros, made when first needed
    int stream_rows_ = 0;
    int placed_rows_ = 0;
    bool stopped_ = false;
};

}  // namespace plat::imgdec
