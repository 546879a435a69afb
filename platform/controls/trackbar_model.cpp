/*
 * Keeps a trackbar's range, position and step sizes, turns scroll codes and keys into new
 * positions, and maps positions to pixel columns and back. Every position goes through clamp, so
 * an inverted range acts as the single value min. layout_trackbar derives the channel and thumb
 * band from the client size, which TrackbarGeometry then uses for the mapping and for the
 * rectangles to draw.
 */
#include "platform/controls/private/trackbar_model.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/controls/dialog_units.h"
#include "platform/window/messages.h"

namespace plat::controls {

int TrackbarModel::clamp(int value) const {
    // std::clamp needs low <= high; taking the larger bound means a range like (10, 3) clamps
    // every value to 10.
    const int high = std::max(min, max);
    return std::clamp(value, min, high);
}

void TrackbarModel::set_range(int low, int high) {
    min = low;
    max = high;
    pos = clamp(pos);
}

int TrackbarModel::after(WORD code) const {
    // Steps are added in 64 bits so that a huge line or page size cannot overflow.
    const auto step = [this](long long delta) {
        const long long target = static_cast<long long>(pos) + delta;
        return clamp(static_cast<int>(std::clamp<long long>(target, INT32_MIN, INT32_MAX)));
    };
    switch (code) {
        case TB_LINEUP:
            return step(-static_cast<long long>(line));
        case TB_LINEDOWN:
            return step(line);
        case TB_PAGEUP:
            return step(-static_cast<long long>(page));
        case TB_PAGEDOWN:
            return step(page);
        case TB_TOP:
            return min;
        case TB_BOTTOM:
            // clamp(max) rather than max, so an inverted range still yields min.
            return clamp(max);
        default:
            return pos;
    }
}

std::vector<int> TrackbarModel::ticks() const {
    std::vector<int> result;
    const int high = std::max(min, max);
    result.push_back(min);
    if (tic_freq > 0) {
        // Interior ticks are stepped in 64 bits so t cannot overflow; range 0..10 with frequency 3
        // gives 0, 3, 6, 9, 10, and a frequency of 0 or less gives only the ends.
        for (long long t = static_cast<long long>(min) + tic_freq; t < high; t += tic_freq) {
            result.push_back(static_cast<int>(t));
        }
    }
    if (high != min) {
        result.push_back(high);
    }
    return result;
}

int key_step_code(UINT virtual_key) {
    switch (virtual_key) {
        case VK_LEFT:
        case VK_UP:
            return TB_LINEUP;
        case VK_RIGHT:
        case VK_DOWN:
            return TB_LINEDOWN;
        case VK_PRIOR:
            return TB_PAGEUP;
        case VK_NEXT:
            return TB_PAGEDOWN;
        case VK_HOME:
            return TB_TOP;
        case VK_END:
            return TB_BOTTOM;
        default:
            return -1;
    }
}

int TrackbarGeometry::x_of(const TrackbarModel& model, int position) const {
    const int span = std::max(model.max, model.min) - model.min;
    if (span == 0) {
        return channel_left;
    }
    // Scales the offset from min by channel width over span: channel 10..110, range 0..200 and
    // position 50 give 10 + 50·100/200 = 35.
    return channel_left +
           mul_div_rounded(model.clamp(position) - model.min, channel_right - channel_left, span);
}

int TrackbarGeometry::position_at(const TrackbarModel& model, int x) const {
    const int width = channel_right - channel_left;
    if (width <= 0) {
        return model.min;
    }
    const int span = std::max(model.max, model.min) - model.min;
    // The inverse of x_of: the same numbers take x 35 back to position 50.
    return model.clamp(model.min + mul_div_rounded(x - channel_left, span, width));
}

RECT TrackbarGeometry::thumb(const TrackbarModel& model) const {
    const int x = x_of(model, model.pos);
    return RECT{x - kThumbLengthPx / 2, thumb_top, x - kThumbLengthPx / 2 + kThumbLengthPx,
                thumb_bottom};
}

RECT TrackbarGeometry::channel() const {
    const int top = centre_y - kChannelThicknessPx / 2;
    return RECT{channel_left - 2, top, channel_right + 3, top + kChannelThicknessPx};
}

TrackbarGeometry layout_trackbar(SIZE client) {
    TrackbarGeometry g;
    // Half a thumb plus 2 pixels on each side, so a thumb at either end of a wide enough client
    // stays inside it; channel_right never falls below margin, so the channel width is never
    // negative.
    const int margin = kThumbLengthPx / 2 + 2;
    g.channel_left = margin;
    g.channel_right = std::max(margin, static_cast<int>(client.cx) - margin - 1);
    g.centre_y = static_cast<int>(client.cy) / 2;
    // Room for a tick and its gap above and below the thumb.
    const int room = static_cast<int>(client.cy) - 2 * (kTickLengthPx + kTickGapPx);
    const int height = std::clamp(room, 6, kThumbMaxHeightPx);
    g.thumb_top = g.centre_y - height / 2;
    g.thumb_bottom = g.thumb_top + height;
    return g;
}

}  // namespace plat::controls
