/*
 * Paints the layers of a landscape onto a Canvas: sky gradient, clouds, stars, noise-shaped
 * ridges, conifers, a reflecting water surface, a glitter path and boats. Textures come from
 * fractal_noise, value_noise or lattice_hash keyed by a salt, so a given salt repeats the same
 * pattern. Order matters: paint_sky overwrites its rows, and paint_water copies the rows above
 * horizon_y, so anything meant to appear in the reflection must be painted before it.
 */
#include "tools/scenegen/private/elements.h"

#include <algorithm>
#include <cmath>

namespace scenegen::detail {

void paint_sky(Canvas& canvas, int bottom_y, Colour top, Colour bottom) {
    // Rows stop at bottom_y or at the canvas height, whichever is smaller. Pixels are assigned
    // rather than blended, so anything painted earlier in these rows is lost.
    const int rows = std::min(bottom_y, canvas.height_px());
    for (int y = 0; y < rows; ++y) {
        // A slightly curved gradient: skies brighten quickly near the horizon.
        const float t = std::pow(static_cast<float>(y) / std::max(1, rows - 1), 1.6f);
        // With rows = 11, row 5 gives t = 0.5^1.6 ≈ 0.33, so the middle is still two-thirds the
        // top colour. The max(1, ...) avoids dividing by zero when there is only one row.
        const Colour c = mix(top, bottom, t);
        for (int x = 0; x < canvas.width_px(); ++x) {
            canvas.at(x, y) = c;
        }
    }
}

void paint_clouds(Canvas& canvas, int bottom_y, Colour tint, float cover, std::uint32_t salt) {
    const float w = static_cast<float>(canvas.width_px());
    const int rows = std::min(bottom_y, canvas.height_px());
    const float threshold = 1.0f - cover;
    for (int y = 0; y < rows; ++y) {
        // Clouds are flattened by perspective towards the horizon.
        const float v = static_cast<float>(y) / w;
        // fade drops from 1 at the top toward 0 at bottom_y, so cloud opacity falls from 0.95 to
        // about 0.35 times density.
        const float fade = 1.0f - static_cast<float>(y) / std::max(1, rows);
        for (int x = 0; x < canvas.width_px(); ++x) {
            const float n = fractal_noise(static_cast<float>(x) / w * 4.0f, v * 12.0f, 5, salt);
            // Higher cover lowers the threshold, so more noise turns into cloud. For cover 0.5 the
            // density is (n - 0.5) * 3 clamped, so n = 0.6 gives 0.3.
            const float density = std::clamp((n - threshold * 0.6f - 0.2f) * 3.0f, 0.0f, 1.0f);
            if (density > 0.0f) {
                // Lit tops, greyer bases.
                const float shade =
                    0.82f + 0.18f * fractal_noise(x / w * 9.0f, v * 20.0f, 3, salt + 17u);
                canvas.blend(x, y, scale(tint, shade), density * (0.35f + 0.6f * fade));
            }
        }
    }
}

void paint_stars(Canvas& canvas, int bottom_y, float density, std::uint32_t salt) {
    const int rows = std::min(bottom_y, canvas.height_px());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < canvas.width_px(); ++x) {
            // lattice_hash returns values in [0, 1), so each pixel becomes a star with probability
            // density. The brightness uses the next salt and lies between 0.35 and 1.
            const float h = lattice_hash(x, y, salt);
            if (h < density) {
                const float brightness = 0.35f + 0.65f * lattice_hash(x, y, salt + 1u);
                canvas.blend(x, y, Colour{0.95f, 0.95f, 1.0f}, brightness);
            }
        }
    }
}

std::vector<float> ridge_line(int width_px, float base_y, float amplitude_px, float feature_px,
                              std::uint32_t salt) {
    // Returns one y per column: base_y minus amplitude_px times noise in [0, 1). Peaks therefore
    // rise up to amplitude_px above base_y and never dip below it, and feature_px sets the
    // horizontal size of the bumps.
    std::vector<float> ridge(static_cast<std::size_t>(width_px));
    for (int x = 0; x < width_px; ++x) {
        const float n = fractal_noise(static_cast<float>(x) / feature_px, 0.5f, 6, salt);
        ridge[static_cast<std::size_t>(x)] = base_y - amplitude_px * n;
    }
    return ridge;
}

void paint_ridge(Canvas& canvas, const std::vector<float>& ridge, int bottom_y, Colour c,
                 float texture, std::uint32_t salt) {
    const float w = static_cast<float>(canvas.width_px());
    const int last = std::min(bottom_y, canvas.height_px());
    for (int x = 0; x < canvas.width_px(); ++x) {
        const float top = ridge[static_cast<std::size_t>(x)];
        const int first = std::max(0, static_cast<int>(std::floor(top)));
        for (int y = first; y < last; ++y) {
            // ridge must hold at least width_px entries. The top pixel of each column gets partial
            // coverage: with top = 10.3, row 10 gets 0.7 and every row from 11 down gets full
            // coverage.
            const float coverage = std::clamp(static_cast<float>(y) + 1.0f - top, 0.0f, 1.0f);
            const float n = fractal_noise(static_cast<float>(x) / w * 40.0f,
                                          static_cast<float>(y) / w * 40.0f, 4, salt);
            const float shade = 1.0f + texture * (n - 0.5f) * 1.2f;
            canvas.blend(x, y, scale(c, shade), coverage);
        }
    }
}

void paint_conifer(Canvas& canvas, Point base, float height_px, Colour c) {
    const float half = height_px * 0.22f;
    // Three stacked tiers read as a conifer even at a few pixels.
    for (int tier = 0; tier < 3; ++tier) {
        // Each tier sits a quarter of the height above the last and is 22% narrower. For height
        // 100 at base y 500, the bottoms are at 485, 460 and 435; each tier is 45 tall, so they
        // overlap.
        const float bottom = base.y - height_px * (0.15f + 0.25f * static_cast<float>(tier));
        const float top = bottom - height_px * 0.45f;
        const float width = half * (1.0f - 0.22f * static_cast<float>(tier));
        canvas.fill_polygon({{base.x, top}, {base.x + width, bottom}, {base.x - width, bottom}}, c);
    }
    const float trunk = std::max(1.0f, height_px * 0.04f);
    canvas.fill_rect(base.x - trunk, base.y - height_px * 0.18f, base.x + trunk, base.y,
                     scale(c, 0.7f));
}

void paint_water(Canvas& canvas, int horizon_y, Colour water, float ripple_px, std::uint32_t salt) {
    const int h = canvas.height_px();
    const float w = static_cast<float>(canvas.width_px());
    // A horizon at or above the top row leaves nothing to reflect, and one at or below the bottom
    // row leaves no water rows.
    if (horizon_y <= 0 || horizon_y >= h) {
        return;
    }
    const float depth = static_cast<float>(h - horizon_y);
    for (int y = horizon_y; y < h; ++y) {
        const float d = static_cast<float>(y - horizon_y) / depth;
        const float wave_rows = 0.004f * w + d * 0.03f * w;
        for (int x = 0; x < canvas.width_px(); ++x) {
            const float wave =
                fractal_noise(static_cast<float>(x) / (w * 0.06f),
                              static_cast<float>(y - horizon_y) / wave_rows, 3, salt) -
                0.5f;
            const int dx = static_cast<int>(std::lround(wave * ripple_px * (1.0f + 4.0f * d)));
            const int dy = static_cast<int>(std::lround(wave * ripple_px * (1.0f + 2.0f * d)));
            // Mirrors about the horizon: the first water row reads horizon_y - 1, the next reads
            // horizon_y - 2, and so on, shifted by the ripple. The min keeps the source above the
            // horizon, and Canvas::clamped absorbs columns and rows that fall off the canvas.
            const int source_y = std::min(horizon_y - 1, 2 * horizon_y - 1 - y + dy);
            const Colour reflected = canvas.clamped(x + dx, source_y);
            Colour c = mix(scale(reflected, 0.82f), water, 0.2f + 0.5f * d);
            if (wave > 0.22f) {
                c = mix(c, Colour{0.9f, 0.93f, 0.95f}, (wave - 0.22f) * 1.2f);
            }
            canvas.at(x, y) = c;
        }
    }
}

void paint_glitter(Canvas& canvas, int horizon_y, float centre_x, float half_width_px, Colour c,
                   std::uint32_t salt) {
    const int h = canvas.height_px();
    // depth is at least 1 so d stays finite. The path widens from 0.4 to 2 times half_width_px
    // toward the bottom.
    const float depth = static_cast<float>(std::max(1, h - horizon_y));
    for (int y = std::max(0, horizon_y); y < h; ++y) {
        const float d = static_cast<float>(y - horizon_y) / depth;
        const float half = half_width_px * (0.4f + 1.6f * d);
        const int x_first = std::max(0, static_cast<int>(centre_x - half));
        const int x_last = std::min(canvas.width_px() - 1, static_cast<int>(centre_x + half));
        for (int x = x_first; x <= x_last; ++x) {
            const float across = 1.0f - std::abs(static_cast<float>(x) - centre_x) / half;
            const float glint =
                value_noise(static_cast<float>(x) * 0.35f, static_cast<float>(y) * 1.3f, salt);
            if (glint > 0.55f) {
                canvas.blend(x, y, c, (glint - 0.55f) * 2.2f * across * (1.0f - 0.6f * d));
            }
        }
    }
}

void paint_boat(Canvas& canvas, Random& random, Point waterline, float length_px) {
    static const Colour hulls[] = {{0.92f, 0.92f, 0.90f},
                                   {0.70f, 0.12f, 0.10f},
                                   {0.10f, 0.16f, 0.35f},
                                   {0.12f, 0.40f, 0.25f},
                                   {0.85f, 0.65f, 0.20f}};
    const Colour hull = hulls[random.below(5)];
    const float half = length_px * 0.5f;
    // Proportions scale with length_px: freeboard is 12% of the length, the cabin is 30% wide, and
    // the mast rises 0.9 lengths above the deck.
    const float freeboard = length_px * 0.12f;
    const float x = waterline.x;
    const float y = waterline.y;
    const Colour shadow = scale(hull, 0.35f);

    // The reflection first, so the hull covers its top edge.
    canvas.fill_polygon({{x - half * 0.8f, y},
                         {x + half * 0.8f, y},
                         {x + half * 0.95f, y + freeboard * 1.1f},
                         {x - half * 0.95f, y + freeboard * 1.1f}},
                        shadow, 0.4f);
    canvas.fill_polygon({{x - half, y - freeboard},
                         {x + half, y - freeboard},
                         {x + half * 0.8f, y},
                         {x - half * 0.8f, y}},
                        hull);
    const float rail = std::max(1.0f, freeboard * 0.12f);
    canvas.fill_rect(x - half, y - freeboard, x + half, y - freeboard + rail, scale(hull, 0.6f));

    const float cabin_left = x - half * random.range(0.3f, 0.6f);
    canvas.fill_rect(cabin_left, y - freeboard * 2.0f, cabin_left + length_px * 0.3f, y - freeboard,
                     Colour{0.88f, 0.86f, 0.80f});
    canvas.fill_rect(cabin_left + length_px * 0.04f, y - freeboard * 1.7f,
                     cabin_left + length_px * 0.12f, y - freeboard * 1.3f,
                     Colour{0.15f, 0.2f, 0.25f});

    // The mast, with a faint reflection below the waterline, is drawn only when the first unit()
    // draw is under 0.6. The sail also needs a second draw under 0.6.
    if (random.unit() < 0.6f) {
        const float mast_x = x + half * random.range(-0.1f, 0.2f);
        const float mast_top = y - freeboard - length_px * 0.9f;
        const float mast_w = std::max(0.6f, length_px * 0.01f);
        canvas.fill_rect(mast_x - mast_w, mast_top, mast_x + mast_w, y - freeboard,
                         Colour{0.3f, 0.25f, 0.2f});
        canvas.fill_rect(mast_x - mast_w, y, mast_x + mast_w, y + length_px * 0.5f, shadow, 0.3f);
        if (random.unit() < 0.6f) {
            canvas.fill_polygon({{mast_x + mast_w * 2.0f, mast_top + length_px * 0.05f},
                                 {mast_x + mast_w * 2.0f, y - freeboard * 1.3f},
                                 {mast_x + half * 0.9f, y - freeboard * 1.3f}},
                                Colour{0.96f, 0.95f, 0.90f});
        }
    }
}

}  // namespace scenegen::detail
