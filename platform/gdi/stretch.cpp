// Nearest-neighbour copies between bitmaps of any depth. One call computes the sample of each
// destination column and row once; the pixel loop then only follows tables and pointers.
#include "platform/gdi/private/stretch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/private/clip.h"
#include "platform/gdi/private/pixels.h"

namespace plat::gdi {

// Samples each destination pixel at its centre, using 64-bit arithmetic so that (2i + 1) times the
// source span cannot overflow. Example: destination extent 4 and source extent 2 give i = 0..3 the
// samples 0, 0, 1, 1, so each source pixel is doubled. A zero extent on either side gives no
// samples.
AxisSamples sample_axis(int dest_origin, int dest_extent, int source_origin, int source_extent,
                        int source_size, int visible_begin, int visible_end) {
    AxisSamples result;
    if (dest_extent == 0 || source_extent == 0) {
        return result;
    }
    const std::int64_t dest_span = std::llabs(std::int64_t{dest_extent});
    const std::int64_t source_span = std::llabs(std::int64_t{source_extent});
    // A negative destination extent runs leftward from the origin and covers origin - span + 1
    // through origin.
    const std::int64_t first =
        dest_extent > 0 ? dest_origin : std::int64_t{dest_origin} - dest_span + 1;
    const std::int64_t begin = std::max<std::int64_t>(first, visible_begin);
    const std::int64_t end = std::min<std::int64_t>(first + dest_span, visible_end);
    bool started = false;
    for (std::int64_t c = begin; c < end; ++c) {
        const std::int64_t i = dest_extent > 0 ? c - dest_origin : dest_origin - c;
        const std::int64_t j = (2 * i + 1) * source_span / (2 * dest_span);
        const std::int64_t s = source_extent > 0 ? source_origin + j : source_origin - j;
        // Samples before the source's near edge are skipped until the first one inside.
        if (s >= 0 && s < source_size) {
            if (!started) {
                result.dest_begin = static_cast<int>(c);
                started = true;
            }
            result.source.push_back(static_cast<int>(s));
        } else if (started) {
            break;  // past the far edge of the source: nothing further is inside
        }
    }
    return result;
}

// A negative extent covers the pixels ending at the origin. Example: x 10 with width -3 gives left
// 8 and right 11, covering 8, 9 and 10, matching sample_axis.
RECT covered_rect(int x, int y, int width, int height) {
    const int left = width >= 0 ? x : x + width + 1;
    const int top = height >= 0 ? y : y + height + 1;
    return RECT{left, top, left + std::abs(width), top + std::abs(height)};
}

namespace {

// Points to stretch_copy's locals and is only valid during that call.
struct CopyPlan {
    const PixelView* source;
    const PixelView* dest;
    const AxisSamples* columns;
    const AxisSamples* rows;
    // Byte offset of each kept column's source pixel within a source row.
    std::vector<std::ptrdiff_t> column_offsets;
    bool identity_columns;
};

// The piece must lie within the kept columns and rows, so every index into the tables is in range.
template <int SourceBits, int DestBits>
void copy_piece(const CopyPlan& plan, const RECT& piece) {
    using S = Layout<SourceBits>;
    using D = Layout<DestBits>;
    const int first_column = piece.left - plan.columns->dest_begin;
    const int count = piece.right - piece.left;
    const std::ptrdiff_t* offsets = plan.column_offsets.data() + first_column;
    for (int y = piece.top; y < piece.bottom; ++y) {
        const int source_y = plan.rows->source[static_cast<std::size_t>(y - plan.rows->dest_begin)];
        const std::uint8_t* source_row = plan.source->data + source_y * plan.source->stride_bytes;
        std::uint8_t* out = plan.dest->data + y * plan.dest->stride_bytes + piece.left * D::kBytes;
        if constexpr (SourceBits == DestBits) {
            if (plan.identity_columns) {
                // With equal positive extents each column samples itself, so the source columns
                // are consecutive and a whole row is one block.
                std::memcpy(out, source_row + offsets[0],
                            static_cast<std::size_t>(count) * D::kBytes);
                continue;
            }
            for (int k = 0; k < count; ++k, out += D::kBytes) {
                std::memcpy(out, source_row + offsets[k], D::kBytes);
            }
        } else {
            // Differing depths convert each pixel through its colour value.
            for (int k = 0; k < count; ++k, out += D::kBytes) {
                D::store(out, S::load(source_row + offsets[k]));
            }
        }
    }
}

template <int SourceBits>
void copy_piece_to(const CopyPlan& plan, const RECT& piece) {
    switch (plan.dest->bits_per_pixel) {
        case 16:
            copy_piece<SourceBits, 16>(plan, piece);
            break;
        case 24:
            copy_piece<SourceBits, 24>(plan, piece);
            break;
        default:
            copy_piece<SourceBits, 32>(plan, piece);
            break;
    }
}

// As with the destination, any source depth other than 16 or 24 is read as 32 bits.
void copy_piece_any(const CopyPlan& plan, const RECT& piece) {
    switch (plan.source->bits_per_pixel) {
        case 16:
            copy_piece_to<16>(plan, piece);
            break;
        case 24:
            copy_piece_to<24>(plan, piece);
            break;
        default:
            copy_piece_to<32>(plan, piece);
            break;
    }
}

}  // namespace

// An empty clip or a missing source draws nothing. Both axes are sampled once against the clip's
// bounding box, so the tables cover every clip rectangle; each clip rectangle then copies only its
// overlap with the sampled area.
void stretch_copy(const Canvas& dest, POINT dest_origin, SIZE dest_extent, const PixelView& source,
                  POINT source_origin, SIZE source_extent) {
    if (dest.clip.empty() || source.data == nullptr) {
        return;
    }
    const RECT visible = bounding_box(dest.clip);
    const AxisSamples columns =
        sample_axis(dest_origin.x, dest_extent.cx, source_origin.x, source_extent.cx,
                    source.width_px, visible.left, visible.right);
    const AxisSamples rows =
        sample_axis(dest_origin.y, dest_extent.cy, source_origin.y, source_extent.cy,
                    source.height_px, visible.top, visible.bottom);
    if (columns.source.empty() || rows.source.empty()) {
        return;
    }

    // Copying a bitmap onto itself reads from a snapshot, so that overlapping areas do not
    // read pixels this copy has already written.
    std::vector<std::uint8_t> snapshot;
    PixelView from = source;
    // The same data pointer means source and destination share pixels, so the whole source buffer
    // is copied first.
    if (source.data == dest.view.data) {
        snapshot.assign(source.data, source.data + source.stride_bytes * source.height_px);
        from.data = snapshot.data();
    }

    CopyPlan plan{&from, &dest.view, &columns, &rows, {}, false};
    // Gives 2, 3 or 4 bytes per pixel for the three depths.
    const int source_bytes = from.bits_per_pixel / 8;
    plan.column_offsets.reserve(columns.source.size());
    for (const int s : columns.source) {
        plan.column_offsets.push_back(std::ptrdiff_t{s} * source_bytes);
    }
    // Equal negative extents are not included, because their samples run backward. copy_piece uses
    // this flag only when both depths match.
    plan.identity_columns = dest_extent.cx == source_extent.cx && dest_extent.cx > 0;

    // Each axis keeps one unbroken run, so the kept columns and rows together form one rectangle.
    const RECT drawn{columns.dest_begin, rows.dest_begin, columns.dest_end(), rows.dest_end()};
    for (const RECT& clip : dest.clip) {
        const RECT piece = intersection(clip, drawn);
        if (!is_empty(piece)) {
            copy_piece_any(plan, piece);
        }
    }
}

}  // namespace plat::gdi
