#include "platform/imgdec/private/image_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/imgdec/private/decode_guard.h"

namespace plat::imgdec {
namespace {

// Rows between two progress reports.
constexpr int kProgressRows = 256;

int bytes_per_pixel(int bits_per_pixel) {
    return bits_per_pixel / 8;
}

void bgrx_to_native(const std::uint8_t* bgrx, std::uint8_t* out, int width_px, int bpp) {
    switch (bpp) {
        case 32:
            for (int x = 0; x < width_px; ++x, bgrx += 4, out += 4) {
                out[0] = bgrx[0];
                out[1] = bgrx[1];
                out[2] = bgrx[2];
                out[3] = 0;
            }
            break;
        case 24:
            for (int x = 0; x < width_px; ++x, bgrx += 4, out += 3) {
                out[0] = bgrx[0];
                out[1] = bgrx[1];
                out[2] = bgrx[2];
            }
            break;
        default:
            // RGB565, keeping the top bits of each channel.
            for (int x = 0; x < width_px; ++x, bgrx += 4, out += 2) {
                const unsigned word =
                    ((bgrx[2] & 0xF8u) << 8) | ((bgrx[1] & 0xFCu) << 3) | (bgrx[0] >> 3);
                out[0] = static_cast<std::uint8_t>(word & 0xFF);
                out[1] = static_cast<std::uint8_t>(word >> 8);
            }
            break;
    }
}

}  // namespace

void rgb_to_bgrx(const std::uint8_t* rgb, std::uint8_t* bgrx, int width_px) {
    // One store of the whole pixel (B, G, R, 0 from its low byte up): four byte stores take
    // twice the time.
    static_assert(std::endian::native == std::endian::little);
    for (int x = 0; x < width_px; ++x, rgb += 3, bgrx += 4) {
        const std::uint32_t pixel =
            std::uint32_t{rgb[2]} | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[0]} << 16;
        std::memcpy(bgrx, &pixel, 4);
    }
}

int normalised_orientation(int orientation) {
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool orientation_swaps_sides(int orientation) {
    return normalised_orientation(orientation) >= 5;
}

SizePx plan_stored_output(SizePx stored, int orientation, const DecompressImageInfo& info) {
    const bool swap = orientation_swaps_sides(orientation);
    const SizePx shown = swap ? SizePx{stored.height_px, stored.width_px} : stored;
    const SizePx fitted = fit_output_size(shown, info.iScale, info.iMaxWidth, info.iMaxHeight);
    return swap ? SizePx{fitted.height_px, fitted.width_px} : fitted;
}

// Box filter: stream column x falls in output column floor(x * out_w / in_w)... stated the
// other way round, output column i gathers stream columns [i * in_w / out_w, (i + 1) * in_w /
// out_w), and likewise for rows, so every stream pixel counts in exactly one output pixel and
// every output pixel gets at least one.
class ImageWriter::Reducer {
public:
    Reducer(SizePx in, SizePx out)
        : in_(in),
          out_(out),
          column_end_(static_cast<std::size_t>(out.width_px)),
          column_count_(static_cast<std::size_t>(out.width_px)),
          sums_(static_cast<std::size_t>(out.width_px) * 3),
          row_(static_cast<std::size_t>(out.width_px) * 4),
          slight_(in.width_px < 2 * out.width_px && in.height_px < 64 * out.height_px) {
        for (int i = 0; i < out.width_px; ++i) {
            const int first = bin_start(i, in.width_px, out.width_px);
            const int last = bin_start(i + 1, in.width_px, out.width_px);
            column_end_[static_cast<std::size_t>(i)] = last;
            column_count_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(last - first);
        }
        if (slight_) {
            pair_.resize(static_cast<std::size_t>(out.width_px));
            packed_.resize(static_cast<std::size_t>(out.width_px));
            for (int i = 0; i < out.width_px; ++i) {
                const int first = bin_start(i, in.width_px, out.width_px);
                pair_[static_cast<std::size_t>(i)] = {first,
                                                      column_end_[static_cast<std::size_t>(i)] - 1};
            }
        }
    }

    // Adds one stream row; returns the finished output row (B, G, R, 0) when this row closed
    // one, else null.
    const std::uint8_t* add(const std::uint8_t* bgrx) {
        if (slight_) {
            accumulate_slight(bgrx);
        } else {
            accumulate(bgrx);
        }
        return close_row();
    }

    // A black row adds nothing to any sum: only the row is counted.
    const std::uint8_t* add_black() { return close_row(); }

    int output_rows() const { return out_row_; }

private:
    void accumulate(const std::uint8_t* bgrx) {
        std::uint64_t* sum = sums_.data();
        int x = 0;
        for (int i = 0; i < out_.width_px; ++i, sum += 3) {
            // One row of one bin: at most 30000 pixels of 255, well within 32 bits.
            std::uint32_t blue = 0;
            std::uint32_t green = 0;
            std::uint32_t red = 0;
            for (const int end = column_end_[static_cast<std::size_t>(i)]; x < end;
                 ++x, bgrx += 4) {
                blue += bgrx[0];
                green += bgrx[1];
                red += bgrx[2];
            }
            sum[0] += blue;
            sum[1] += green;
            sum[2] += red;
        }
    }

    // Counts the row just added; when it is the last of its output row's bin, finishes that
    // row and returns it.
    const std::uint8_t* close_row() {
        ++in_row_;
        const int row_end = bin_start(out_row_ + 1, in_.height_px, out_.height_px);
        if (in_row_ < row_end) {
            return nullptr;
        }
        const std::uint64_t rows = static_cast<std::uint64_t>(
            row_end - bin_start(out_row_, in_.height_px, out_.height_px));
        if (!slight_) {
            finish(rows);
        } else if (const std::uint64_t count = 2 * rows; (count & (count - 1)) == 0) {
            finish_slight_by_shift(count);
        } else {
            finish_slight_by_reciprocal(count);
        }
        ++out_row_;
        return row_.data();
    }

    void finish(std::uint64_t rows) {
        std::uint64_t last_count = 0;
        std::uint64_t reciprocal = 0;
        int shift = -1;  // count is 2^shift, or -1
        for (int i = 0; i < out_.width_px; ++i) {
            const std::uint64_t count = rows * column_count_[static_cast<std::size_t>(i)];
            if (count != last_count) {
                last_count = count;
                shift = (count & (count - 1)) == 0 ? std::countr_zero(count) : -1;
                reciprocal = count == 1 ? ~std::uint64_t{0} : ~std::uint64_t{0} / count + 1;
            }
            std::uint64_t* bin = &sums_[static_cast<std::size_t>(i) * 3];
            std::uint8_t* pixel = &row_[static_cast<std::size_t>(i) * 4];
            if (shift >= 0) {
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<std::uint8_t>((bin[c] + count / 2) >> shift);
                    bin[c] = 0;
                }
            } else {
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = rounded_mean(bin[c], count, reciprocal);
                    bin[c] = 0;
                }
            }
            pixel[3] = 0;
        }
    }

    // A slight shrink (under half a side across) puts one or two stream columns in each output
    // column. Each bin then counts as two samples, a lone column twice (its mean is the same).
    // The two pixels' channels are added in 16-bit lanes of one word, blue and red from the
    // even bytes, green (and the unused fourth byte) from the odd ones: lanes B, R, G, X from
    // the bottom. A bin of a slight shrink has at most 64 rows: 128 samples of 255 and the
    // rounding fit a lane.
    void accumulate_slight(const std::uint8_t* bgrx) {
        constexpr std::uint32_t kEvenBytes = 0x00FF00FFu;
        for (std::size_t i = 0; i < packed_.size(); ++i) {
            std::uint32_t first;
            std::uint32_t second;
            std::memcpy(&first, bgrx + 4 * static_cast<std::size_t>(pair_[i].first), 4);
            std::memcpy(&second, bgrx + 4 * static_cast<std::size_t>(pair_[i].second), 4);
            const std::uint32_t blue_red = (first & kEvenBytes) + (second & kEvenBytes);
            const std::uint32_t green = ((first >> 8) & kEvenBytes) + ((second >> 8) & kEvenBytes);
            packed_[i] += blue_red | std::uint64_t{green} << 32;
        }
    }

    // Every bin of the row has the same power-of-two count: all lanes are rounded and shifted
    // at once. A lane's value after the shift fits its low byte; what the shift brought down
    // from the lane above lies above that byte and is masked off.
    void finish_slight_by_shift(std::uint64_t count) {
        const int shift = std::countr_zero(count);
        const std::uint64_t half = (count / 2) * 0x0001000100010001u;
        std::uint8_t* pixel = row_.data();
        for (std::uint64_t& sum : packed_) {
            const std::uint64_t mean = (sum + half) >> shift;
            const auto out = static_cast<std::uint32_t>((mean & 0xFF) | ((mean >> 24) & 0xFF00) |
                                                        ((mean & 0xFF0000)));
            std::memcpy(pixel, &out, 4);
            pixel += 4;
            sum = 0;
        }
    }

    void finish_slight_by_reciprocal(std::uint64_t count) {
        const std::uint64_t reciprocal = ~std::uint64_t{0} / count + 1;
        std::uint8_t* pixel = row_.data();
        for (std::uint64_t& sum : packed_) {
            pixel[0] = rounded_mean(sum & 0xFFFF, count, reciprocal);
            pixel[1] = rounded_mean((sum >> 32) & 0xFFFF, count, reciprocal);
            pixel[2] = rounded_mean((sum >> 16) & 0xFFFF, count, reciprocal);
            pixel[3] = 0;
            pixel += 4;
            sum = 0;
        }
    }

    static int bin_start(int index, int in, int out) {
        return static_cast<int>(std::int64_t{index} * in / out);
    }

    // round(sum / count) for a mean of bytes, by multiplying with a reciprocal (a division per
    // channel and pixel would cost more than the summing) and correcting the estimate by one.
    static std::uint8_t rounded_mean(std::uint64_t sum, std::uint64_t count,
                                     std::uint64_t reciprocal) {
        __extension__ using Wide = unsigned __int128;
        const std::uint64_t numerator = sum + count / 2;
        auto quotient = static_cast<std::uint64_t>(Wide{numerator} * reciprocal >> 64);
        while (quotient * count > numerator) {
            --quotient;
        }
        while ((quotient + 1) * count <= numerator) {
            ++quotient;
        }
        return static_cast<std::uint8_t>(quotient);
    }

    SizePx in_;
    SizePx out_;
    std::vector<int> column_end_;
    std::vector<std::uint32_t> column_count_;
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint8_t> row_;
    bool slight_;
    std::vector<std::pair<int, int>> pair_;  // a slight shrink's first and last column per bin
    std::vector<std::uint64_t> packed_;      // its sums, B, R, G, X in 16-bit lanes
    int in_row_ = 0;
    int out_row_ = 0;
};

ImageWriter::ImageWriter(const DecompressImageInfo& info, SizePx stream, SizePx target,
                         int orientation)
    : info_(info),
      stream_(stream),
      target_{std::min(target.width_px, stream.width_px),
              std::min(target.height_px, stream.height_px)},
      orientation_(normalised_orientation(orientation)) {
    if (!size_is_acceptable(stream_.width_px, stream_.height_px) || target_.width_px < 1 ||
        target_.height_px < 1) {
        return;
    }
    const bool swap = orientation_swaps_sides(orientation_);
    bitmap_ = gdi::create_device_bitmap_for_overwrite(swap ? target_.height_px : target_.width_px,
                                                      swap ? target_.width_px : target_.height_px,
                                                      info.iBitDepth);
    if (bitmap_ == nullptr) {
        return;
    }
    view_ = gdi::bitmap_pixels(bitmap_);
    if (target_ != stream_) {
        reducer_ = std::make_unique<Reducer>(stream_, target_);
    }
    native_scratch_.resize(static_cast<std::size_t>(target_.width_px) *
                           static_cast<std::size_t>(bytes_per_pixel(view_.bits_per_pixel)));
}

ImageWriter::~ImageWriter() {
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
}

void ImageWriter::count_stream_row() {
    ++stream_rows_;
    if (decode_must_stop()) {
        // Out of time, or the caller's callback threw: the picture can no longer complete.
        stopped_ = true;
    }
    if (stream_rows_ % kProgressRows == 0 && info_.pfnImageProgress != nullptr) {
        // Rows may reach the writer from inside a codec's own call: see call_caller.
        call_caller([this] { info_.pfnImageProgress(nullptr, FALSE, info_.lParam); });
    }
}

void ImageWriter::put_bgrx_row(const std::uint8_t* row) {
    if (!accepting()) {
        return;
    }
    if (reducer_ != nullptr) {
        const std::uint8_t* reduced = reducer_->add(row);
        if (reduced != nullptr) {
            place_bgrx(reduced, placed_rows_++);
        }
    } else {
        place_bgrx(row, placed_rows_++);
    }
    count_stream_row();
}

void ImageWriter::put_rgb_row(const std::uint8_t* row) {
    if (!accepting()) {
        return;
    }
    if (bits_per_pixel() == 32 && takes_native_rows()) {
        rgb_to_bgrx(row, native_row(), stream_.width_px);
        commit_native_row();
        return;
    }
    bgrx_scratch_.resize(static_cast<std::size_t>(stream_.width_px) * 4);
    rgb_to_bgrx(row, bgrx_scratch_.data(), stream_.width_px);
    put_bgrx_row(bgrx_scratch_.data());
}

void ImageWriter::put_black_row() {
    if (!accepting()) {
        return;
    }
    if (reducer_ != nullptr) {
        if (const std::uint8_t* reduced = reducer_->add_black()) {
            place_bgrx(reduced, placed_rows_++);
        }
    } else {
        black_row_.resize(static_cast<std::size_t>(stream_.width_px) * 4);
        place_bgrx(black_row_.data(), placed_rows_++);
    }
    count_stream_row();
}

std::uint8_t* ImageWriter::native_row() {
    std::uint8_t* in_place = native_row_in_place(0);
    return in_place != nullptr ? in_place : native_scratch_.data();
}

std::uint8_t* ImageWriter::native_row_in_place(int ahead) {
    if (!accepting() || !takes_native_rows() || placed_rows_ + ahead >= target_.height_px) {
        return nullptr;
    }
    // Rows kept whole: as stored, or stored bottom row first.
    if (orientation_ == 1) {
        return view_.data + view_.stride_bytes * (placed_rows_ + ahead);
    }
    if (orientation_ == 4) {
        return view_.data + view_.stride_bytes * (target_.height_px - 1 - placed_rows_ - ahead);
    }
    return nullptr;
}

std::optional<ImageWriter::RowsInPlace> ImageWriter::rows_in_place() const {
    if (!accepting() || !takes_native_rows() || placed_rows_ != 0) {
        return std::nullopt;
    }
    if (orientation_ == 1) {
        return RowsInPlace{view_.data, view_.stride_bytes};
    }
    if (orientation_ == 4) {
        return RowsInPlace{view_.data + view_.stride_bytes * (target_.height_px - 1),
                           -view_.stride_bytes};
    }
    return std::nullopt;
}

// Where the row about to be committed was written: in the bitmap, or awaiting placement.
std::uint8_t* ImageWriter::next_row_in_place() const {
    if (orientation_ == 1) {
        return view_.data + view_.stride_bytes * placed_rows_;
    }
    if (orientation_ == 4) {
        return view_.data + view_.stride_bytes * (target_.height_px - 1 - placed_rows_);
    }
    return nullptr;
}

void ImageWriter::commit_native_row() {
    if (!accepting() || !takes_native_rows()) {
        return;
    }
    std::uint8_t* const in_place = next_row_in_place();
    if (colour_ != nullptr) {
        // Native rows are 32-bit when colours are converted: B, G, R, X as the transform takes.
        std::uint8_t* const row = in_place != nullptr ? in_place : native_scratch_.data();
        colour_->apply(row, row, target_.width_px);
    }
    if (in_place == nullptr) {
        place_native(native_scratch_.data(), placed_rows_);
    }
    ++placed_rows_;
    count_stream_row();
}

void ImageWriter::place_bgrx(const std::uint8_t* row, int y) {
    if (colour_ != nullptr) {
        colour_scratch_.resize(static_cast<std::size_t>(target_.width_px) * 4);
        colour_->apply(row, colour_scratch_.data(), target_.width_px);
        row = colour_scratch_.data();
    }
    if (orientation_ == 1 || orientation_ == 4) {
        const int shown_y = orientation_ == 1 ? y : target_.height_px - 1 - y;
        bgrx_to_native(row, view_.data + view_.stride_bytes * shown_y, target_.width_px,
                       view_.bits_per_pixel);
        return;
    }
    bgrx_to_native(row, native_scratch_.data(), target_.width_px, view_.bits_per_pixel);
    place_native(native_scratch_.data(), y);
}

// Stored pixel (x, y) of a w x h picture lands on the shown pixel listed per orientation; the
// row is written from a start pixel with a fixed step (a pixel sideways for 1 to 4, a row
// up or down for the turned ones).
void ImageWriter::place_native(const std::uint8_t* row, int y) {
    const int w = target_.width_px;
    const int h = target_.height_px;
    const std::ptrdiff_t pixel = bytes_per_pixel(view_.bits_per_pixel);
    const std::ptrdiff_t stride = view_.stride_bytes;
    std::uint8_t* const data = view_.data;
    std::uint8_t* start = nullptr;
    std::ptrdiff_t step = 0;
    switch (orientation_) {
        case 2:  // (w-1-x, y)
            start = data + stride * y + pixel * (w - 1);
            step = -pixel;
            break;
        case 3:  // (w-1-x, h-1-y)
            start = data + stride * (h - 1 - y) + pixel * (w - 1);
            step = -pixel;
            break;
        case 4:  // (x, h-1-y)
            start = data + stride * (h - 1 - y);
            step = pixel;
            break;
        case 5:  // (y, x)
            start = data + pixel * y;
            step = stride;
            break;
        case 6:  // (h-1-y, x)
            start = data + pixel * (h - 1 - y);
            step = stride;
            break;
        case 7:  // (h-1-y, w-1-x)
            start = data + stride * (w - 1) + pixel * (h - 1 - y);
            step = -stride;
            break;
        case 8:  // (y, w-1-x)
            start = data + stride * (w - 1) + pixel * y;
            step = -stride;
            break;
        default:  // (x, y)
            start = data + stride * y;
            step = pixel;
            break;
    }
    for (int x = 0; x < w; ++x, row += pixel, start += step) {
        std::memcpy(start, row, static_cast<std::size_t>(pixel));
    }
}

HBITMAP ImageWriter::release() {
    if (!complete()) {
        return nullptr;
    }
    return std::exchange(bitmap_, nullptr);
}

}  // namespace plat::imgdec
