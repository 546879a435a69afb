// The trackbar's arithmetic, apart from its window: the range, the position and its steps, and
// where the channel, the thumb and the ticks lie in a horizontal trackbar of a given size.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

namespace plat::controls {

// Sizes of the horizontal trackbar's parts.
inline constexpr int kThumbLengthPx = 10;     // along the channel
inline constexpr int kThumbMaxHeightPx = 18;  // across it
inline constexpr int kChannelThicknessPx = 4;
inline constexpr int kTickLengthPx = 3;
inline constexpr int kTickGapPx = 2;  // between the thumb and a tick
// A tap beside the thumb repeats its page step after this delay, then at this interval, while
// the stylus stays down.
inline constexpr UINT kPageRepeatDelayMs = 400;
inline constexpr UINT kPageRepeatIntervalMs = 100;

struct TrackbarModel {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = 20;
    int tic_freq = 1;

    // `value` within the range; a maximum below the minimum counts as the minimum.
    int clamp(int value) const;
    // Sets the range and moves the position into it.
    void set_range(int low, int high);
    // The position after a TB_LINEUP, TB_LINEDOWN, TB_PAGEUP, TB_PAGEDOWN, TB_TOP or TB_BOTTOM
    // step; the position itself for other codes.
    int after(WORD code) const;
    // The tick positions: the minimum, every tic_freq after it, and the maximum.
    std::vector<int> ticks() const;
};

// The TB_ step code of a navigation key, or -1 for other keys.
int key_step_code(UINT virtual_key);

struct TrackbarGeometry {
    int channel_left = 0;   // the x of the minimum
    int channel_right = 0;  // the x of the maximum
    int centre_y = 0;
    int thumb_top = 0;
    int thumb_bottom = 0;

    // The x of a position, and the nearest position to an x.
    int x_of(const TrackbarModel& model, int position) const;
    int position_at(const TrackbarModel& model, int x) const;
    RECT thumb(const TrackbarModel& model) const;
    RECT channel() const;
};

TrackbarGeometry layout_trackbar(SIZE client);

}  // namespace plat::controls
