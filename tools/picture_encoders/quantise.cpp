/*
 * Reduces RGB or RGBA pixels to an indexed image. Opaque pixels are counted into a 32768-bin
 * histogram keyed by 5 bits a channel, and median_cut splits the occupied bins into boxes whose
 * mean colours form the palette. A Floyd-Steinberg pass then maps each pixel to its nearest entry
 * through NearestColour's per-bin cache. Pixels with alpha below 128 skip the histogram and share
 * one transparent entry appended after the opaque colours.
 */
#include "tools/picture_encoders/private/quantise.h"

#include <algorithm>
#include <stdexcept>

namespace picture_encoders::detail {

namespace {

constexpr int kBins = 1 << 15;

// Packs the top 5 bits of each channel as red, green, blue; e.g. (200, 100, 50) gives 25<<10 |
// 12<<5 | 6 = 25990.
int key_of(int r, int g, int b) {
    return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
}
// Inverse of key_of for one channel (0 red, 1 green, 2 blue), in 5-bit units: channel_of(25990, 0)
// is 25.
int channel_of(int key, int channel) {
    return (key >> (10 - 5 * channel)) & 31;
}

// The sums hold full 8-bit values, so a palette entry is the true mean of its pixels, not a bin
// centre.
struct Bin {
    std::uint64_t count = 0;
    std::uint64_t sum[3] = {0, 0, 0};
};

struct Box {
    std::vector<int> keys;  // occupied histogram bins
    std::uint64_t pixels = 0;
    int widest_channel = 0;
    int width = 0;  // extent along the widest channel, in 5-bit steps
};

void measure(Box& box, const std::vector<Bin>& bins) {
    int low[3] = {31, 31, 31};
    int high[3] = {0, 0, 0};
    box.pixels = 0;
    for (const int key : box.keys) {
        box.pixels += bins[static_cast<std::size_t>(key)].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel_of(key, c));
            high[c] = std::max(high[c], channel_of(key, c));
        }
    }
    // Starts below zero so a single-key box, whose every extent is 0, still records width 0 with
    // channel 0 as widest.
    box.width = -1;
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.width) {
            box.width = high[c] - low[c];
            box.widest_channel = c;
        }
    }
}

// Splits the box at the pixel median of its widest channel.
std::pair<Box, Box> split(Box box, const std::vector<Bin>& bins) {
    const int c = box.widest_channel;
    std::sort(box.keys.begin(), box.keys.end(),
              [c](int a, int b) { return channel_of(a, c) < channel_of(b, c); });
    std::uint64_t seen = 0;
    // cut ends between 1 and size minus 1, so both halves get a key; e.g. counts 1, 1, 10 never
    // reach half before the last key, leaving cut at 2.
    std::size_t cut = 1;
    for (std::size_t i = 0; i + 1 < box.keys.size(); ++i) {
        seen += bins[static_cast<std::size_t>(box.keys[i])].count;
        cut = i + 1;
        if (seen * 2 >= box.pixels) {
            break;
        }
    }
    Box first;
    Box second;
    first.keys.assign(box.keys.begin(), box.keys.begin() + static_cast<std::ptrdiff_t>(cut));
    second.keys.assign(box.keys.begin() + static_cast<std::ptrdiff_t>(cut), box.keys.end());
    measure(first, bins);
    measure(second, bins);
    return {std::move(first), std::move(second)};
}

std::vector<Box> median_cut(const std::vector<Bin>& bins, int colours) {
    Box all;
    for (int key = 0; key < kBins; ++key) {
        if (bins[static_cast<std::size_t>(key)].count > 0) {
            all.keys.push_back(key);
        }
    }
    std::vector<Box> boxes;
    if (all.keys.empty()) {
        return boxes;
    }
    measure(all, bins);
    boxes.push_back(std::move(all));
    while (static_cast<int>(boxes.size()) < colours) {
        // Split where it helps most: many pixels spread over a wide range.
        auto best = boxes.end();
        std::uint64_t best_score = 0;
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            // Distinct keys differ in some channel and occupied bins hold pixels, so any box of
            // two or more keys scores at least 1, and a single-key box scores 0.
            const std::uint64_t score =
                it->keys.size() > 1 ? it->pixels * static_cast<std::uint64_t>(it->width) : 0;
            if (score > best_score) {
                best_score = score;
                best = it;
            }
        }
        // No box can be split any more, so fewer colours than asked are returned; a one-colour
        // image gives one box.
        if (best == boxes.end()) {
            break;
        }
        // The first half takes the split box's place and the second is appended.
        auto [first, second] = split(std::move(*best), bins);
        *best = std::move(first);
        boxes.push_back(std::move(second));
    }
    return boxes;
}

class NearestColour {
public:
    // Keeps a reference to the palette, which must not change while the functor is used; count
    // limits the search to the opaque entries, so the transparent one is never chosen.
    explicit NearestColour(const std::vector<std::array<std::uint8_t, 3>>& palette, int count)
        : palette_(palette), count_(count), cache_(kBins, -1) {}

    std::uint8_t operator()(int r, int g, int b) {
        const int key = key_of(r, g, b);
        int& cached = cache_[static_cast<std::size_t>(key)];
        if (cached < 0) {
            // Search from the bin's centre, so the cached answer suits the whole bin.
            const int cr = (r & ~7) | 4;
            const int cg = (g & ~7) | 4;
            const int cb = (b & ~7) | 4;
            int best = 0;
            int best_distance = 1 << 30;
            for (int i = 0; i < count_; ++i) {
                const auto& p = palette_[static_cast<std::size_t>(i)];
                const int dr = cr - p[0];
                const int dg = cg - p[1];
                const int db = cb - p[2];
                // Squared distance with green weighted most, then blue, then red.
                const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (distance < best_distance) {
                    best_distance = distance;
                    best = i;
                }
            }
            cached = best;
        }
        return static_cast<std::uint8_t>(cached);
    }

private:
    const std::vector<std::array<std::uint8_t, 3>>& palette_;
    int count_;
    std::vector<int> cache_;
};

bool transparent(const PixelRows& image, const std::uint8_t* pixel) {
    return image.channels == 4 && pixel[3] < 128;
}

}  // namespace

IndexedImage quantise(const PixelRows& image, int max_colours) {
    if (max_colours < 2 || max_colours > 256) {
        throw std::invalid_argument("palette size must be 2..256");
    }
    const std::size_t pixel_count =
        static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px);
    std::vector<Bin> bins(kBins);
    bool any_transparent = false;
    for (std::size_t i = 0; i < pixel_count; ++i) {
        const std::uint8_t* p = image.pixels.data() + i * static_cast<std::size_t>(image.channels);
        if (transparent(image, p)) {
            any_transparent = true;
            continue;
        }
        Bin& bin = bins[static_cast<std::size_t>(key_of(p[0], p[1], p[2]))];
        ++bin.count;
        for (int c = 0; c < 3; ++c) {
            bin.sum[c] += p[c];
        }
    }

    IndexedImage result;
    // One colour is held back for the transparent entry, so the palette never exceeds max_colours.
    for (const Box& box : median_cut(bins, any_transparent ? max_colours - 1 : max_colours)) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (const int key : box.keys) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += bins[static_cast<std::size_t>(key)].sum[c];
            }
        }
        // box.pixels is positive, since every key in a box is an occupied bin.
        result.palette.push_back({static_cast<std::uint8_t>(sum[0] / box.pixels),
                                  static_cast<std::uint8_t>(sum[1] / box.pixels),
                                  static_cast<std::uint8_t>(sum[2] / box.pixels)});
    }
    const int opaque_colours = static_cast<int>(result.palette.size());
    if (any_transparent) {
        result.transparent_index = static_cast<std::uint8_t>(result.palette.size());
        result.palette.push_back({0, 0, 0});
    }

    // Floyd-Steinberg: each pixel's rounding error goes to its unvisited neighbours.
    NearestColour nearest(result.palette, opaque_colours);
    const auto w = static_cast<std::size_t>(image.width_px);
    // Error rows are padded by one pixel on each side, so pixel x's error sits at x + 1 and its
    // neighbours at x and x + 2 need no bounds checks; errors are stored 16 times too large and
    // divided on use.
    std::vector<int> error_here((w + 2) * 3, 0);
    std::vector<int> error_next((w + 2) * 3, 0);
    result.indices.resize(pixel_count);
    for (int y = 0; y < image.height_px; ++y) {
        std::fill(error_next.begin(), error_next.end(), 0);
        const std::uint8_t* row = image.row(y);
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * static_cast<std::size_t>(image.channels);
            std::uint8_t& index = result.indices[static_cast<std::size_t>(y) * w + x];
            if (transparent(image, p)) {
                // A transparent pixel neither takes the error waiting for it nor spreads any.
                index = *result.transparent_index;
                continue;
            }
            int wanted[3];
            for (int c = 0; c < 3; ++c) {
                wanted[c] = std::clamp(p[c] + error_here[(x + 1) * 3 + c] / 16, 0, 255);
            }
            // With no opaque pixel at all there are no opaque colours, and index 0 is the
            // transparent entry.
            index = opaque_colours > 0 ? nearest(wanted[0], wanted[1], wanted[2]) : 0;
            const auto& chosen = result.palette[index];
            for (int c = 0; c < 3; ++c) {
                // The error is measured from the clamped value, and the weights 7, 3, 5 and 1 sum
                // to the 16 divided out when the error is read.
                const int error = wanted[c] - chosen[static_cast<std::size_t>(c)];
                error_here[(x + 2) * 3 + c] += error * 7;
                error_next[x * 3 + c] += error * 3;
                error_next[(x + 1) * 3 + c] += error * 5;
                error_next[(x + 2) * 3 + c] += error;
            }
        }
        // The next row's accumulated error becomes the current one; the old buffer is cleared at
        // the start of that row.
        std::swap(error_here, error_next);
    }
    return result;
}

}  // namespace picture_encoders::detail
