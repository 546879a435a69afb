/*
 * Paints the four scene kinds onto a canvas by layering the element painters from back to front:
 * sky, sun or moon, clouds, distant ridges, nearer land, water and foreground objects. Each
 * painter reads only the canvas size and the shared Random, so the order of draws fixes the
 * layout: inserting, removing or reordering any draw shifts every value after it and changes the
 * scene for a given seed. Water is painted after everything it should mirror, and whatever stands
 * on the water or the near shore comes after it. Sizes are fractions of the width, the height or
 * the shorter side taken from frame_of.
 */
#include "tools/scenegen/private/scenes.h"

#include <algorithm>
#include <cmath>

#include "tools/scenegen/private/elements.h"

namespace scenegen::detail {

namespace {

// Keeps the low 32 bits of one draw as a noise salt; each call advances the generator, so it
// counts in the scene's sequence of draws like any other.
std::uint32_t salt(Random& random) {
    return static_cast<std::uint32_t>(random.next());
}

// The canvas size as floats, taken once per scene, so that positions can be written as fractions
// of it.
struct Frame {
    float w;
    float h;
    float small;  // the shorter side, for sizes that must not stretch with the aspect ratio
};

Frame frame_of(const Canvas& canvas) {
    const auto w = static_cast<float>(canvas.width_px());
    const auto h = static_cast<float>(canvas.height_px());
    return {w, h, std::min(w, h)};
}

// Lines houses up from from_x until one would start at or past to_x, all standing on ground_y; the
// last may reach past to_x by up to its width. unit_px scales every size: with 10 px, walls are 12
// to 24 px wide and 10 to 22 px tall, under a roof 7 px high that overhangs 1 px on each side.
void paint_houses(Canvas& canvas, Random& random, float from_x, float to_x, float ground_y,
                  float unit_px) {
    // Chosen with random.below(5), so the count of colours here and that bound must change
    // together.
    static const Colour walls[] = {{0.93f, 0.90f, 0.82f},
                                   {0.85f, 0.62f, 0.35f},
                                   {0.75f, 0.35f, 0.28f},
                                   {0.95f, 0.95f, 0.95f},
                                   {0.55f, 0.65f, 0.75f}};
    float x = from_x;
    while (x < to_x) {
        const float width = unit_px * random.range(1.2f, 2.4f);
        const float height = unit_px * random.range(1.0f, 2.2f);
        const Colour wall = walls[random.below(5)];
        canvas.fill_rect(x, ground_y - height, x + width, ground_y, wall);
        // A triangular roof resting on the top of the wall.
        canvas.fill_polygon({{x - unit_px * 0.1f, ground_y - height},
                             {x + width * 0.5f, ground_y - height - unit_px * 0.7f},
                             {x + width + unit_px * 0.1f, ground_y - height}},
                            Colour{0.45f, 0.2f, 0.15f});
        // One window, spanning 30 to 50% of the wall's width and 30 to 60% of its height above the
        // ground.
        canvas.fill_rect(x + width * 0.3f, ground_y - height * 0.6f, x + width * 0.5f,
                         ground_y - height * 0.3f, Colour{0.2f, 0.22f, 0.28f});
        // Each pass advances x by at least 1.25 units, so the loop ends for any positive unit_px.
        x += width + unit_px * random.range(0.05f, 0.6f);
    }
}

}  // namespace

void paint_harbour(Canvas& canvas, Random& random) {
    const Frame f = frame_of(canvas);
    // Between 50 and 60% of the height: 240 to 288 on a 480 px canvas.
    const int horizon = static_cast<int>(f.h * random.range(0.5f, 0.6f));
    paint_sky(canvas, horizon, {0.30f, 0.50f, 0.80f}, {0.80f, 0.87f, 0.95f});
    // The sun's radius is 3.5% of the short side, with a glow of 14%, and it sits 20 to 45% of the
    // way down the sky.
    canvas.disc({f.w * random.range(0.15f, 0.85f), horizon * random.range(0.2f, 0.45f)},
                f.small * 0.035f, {1.0f, 0.97f, 0.86f}, f.small * 0.14f);
    paint_clouds(canvas, horizon, {0.97f, 0.97f, 0.98f}, 0.45f, salt(random));

    // A low distant ridge, at most 10% of the height, lying on the horizon.
    paint_ridge(canvas,
                ridge_line(canvas.width_px(), horizon, f.h * 0.10f, f.w * 0.25f, salt(random)),
                horizon, {0.55f, 0.62f, 0.72f}, 0.15f, salt(random));

    // A headland on one side, with the town along its shore.
    const bool on_left = random.unit() < 0.5f;
    std::vector<float> headland =
        ridge_line(canvas.width_px(), horizon, f.h * 0.22f, f.w * 0.2f, salt(random));
    // Scales the headland's height by how far the column lies from the town's side: full height at
    // that edge, none from 1/1.8 (about 56%) of the width on. At a quarter of the width, reach is
    // 1 − 0.45 = 0.55.
    for (int x = 0; x < canvas.width_px(); ++x) {
        const float u = static_cast<float>(on_left ? x : canvas.width_px() - 1 - x) / f.w;
        const float reach = std::clamp(1.0f - u * 1.8f, 0.0f, 1.0f);
        float& top = headland[static_cast<std::size_t>(x)];
        // horizon − top is the height above the horizon; scaling only that keeps the headland's
        // foot on the horizon.
        top = horizon - (horizon - top) * reach;
    }
    paint_ridge(canvas, headland, horizon, {0.28f, 0.42f, 0.25f}, 0.5f, salt(random));
    // The town covers 34% of the width, from 2% to 36% on the left or from 62% to 96% on the
    // right.
    const float town_from = on_left ? f.w * 0.02f : f.w * 0.62f;
    paint_houses(canvas, random, town_from, town_from + f.w * 0.34f, horizon, f.small * 0.022f);

    // Painted after the land and the town so that they appear in the reflection; everything later
    // sits in front of the water and is not mirrored.
    paint_water(canvas, horizon, {0.10f, 0.26f, 0.36f}, f.small * 0.01f, salt(random));

    // A pier reaching out from the town's side.
    const float pier_y = horizon + (f.h - horizon) * 0.25f;
    // The pier is 25 to 40% of the width long and starts at the edge on the town's side.
    const float pier_len = f.w * random.range(0.25f, 0.4f);
    const float pier_x0 = on_left ? 0.0f : f.w - pier_len;
    const float deck = f.small * 0.015f;
    // Posts every 4% of the width, starting one deck thickness in; each is 0.6 deck wide and hangs
    // three decks down from pier_y.
    for (float post = pier_x0 + deck; post < pier_x0 + pier_len; post += f.w * 0.04f) {
        canvas.fill_rect(post, pier_y, post + deck * 0.6f, pier_y + deck * 3.0f,
                         {0.22f, 0.16f, 0.12f});
    }
    // The deck is one thickness tall, lying just above the posts' tops.
    canvas.fill_rect(pier_x0, pier_y - deck, pier_x0 + pier_len, pier_y, {0.42f, 0.32f, 0.24f});

    // Three to five boats.
    const int boats = 3 + random.below(3);
    std::vector<float> rows;
    for (int i = 0; i < boats; ++i) {
        rows.push_back(random.range(0.08f, 0.9f));
    }
    std::sort(rows.begin(), rows.end());  // far boats first, near ones in front
    for (const float row : rows) {
        // row 0 is the horizon and 1 the bottom edge. Nearer boats are longer: at row 0.5 on a 640
        // px width, 0.12 × 640 = 76.8 px.
        const float y = horizon + (f.h - horizon) * row;
        const float length = f.w * (0.05f + 0.14f * row);
        paint_boat(canvas, random, {f.w * random.range(0.1f, 0.9f), y}, length);
    }
}

void paint_hills(Canvas& canvas, Random& random) {
    const Frame f = frame_of(canvas);
    // The sky fills every row, because the ridges and the meadow cover its lower part.
    paint_sky(canvas, canvas.height_px(), {0.38f, 0.56f, 0.82f}, {0.85f, 0.88f, 0.90f});
    canvas.disc({f.w * random.range(0.1f, 0.9f), f.h * random.range(0.08f, 0.25f)}, f.small * 0.03f,
                {1.0f, 0.98f, 0.9f}, f.small * 0.12f);
    // Clouds stay in the upper 60% of the canvas.
    paint_clouds(canvas, static_cast<int>(f.h * 0.6f), {0.98f, 0.98f, 0.98f}, 0.35f, salt(random));

    // Layers from far to near: each darker, greener and rougher than the one behind it.
    static const Colour layers[] = {
        {0.62f, 0.70f, 0.80f}, {0.45f, 0.56f, 0.60f}, {0.28f, 0.42f, 0.30f}, {0.17f, 0.30f, 0.15f}};
    // Layer bases lie at 50, 60, 70 and 80% of the height. Features narrow from 35% to 20% of the
    // width and texture rises from 0.2 to 0.8, so nearer hills are more detailed.
    for (int layer = 0; layer < 4; ++layer) {
        const float base = f.h * (0.5f + 0.1f * static_cast<float>(layer));
        std::vector<float> ridge = ridge_line(canvas.width_px(), base, f.h * 0.18f,
                                              f.w * (0.35f - 0.05f * layer), salt(random));
        paint_ridge(canvas, ridge, canvas.height_px(), layers[layer], 0.2f + 0.2f * layer,
                    salt(random));
        // Trees grow only on the two nearest layers, 5% or 10% of the short side tall.
        if (layer >= 2) {
            const float tree = f.small * (layer == 2 ? 0.05f : 0.1f);
            // Steps of 0.3 to 1.6 tree heights; the smallest step is still positive, so the row
            // ends.
            for (float x = random.range(0.0f, tree); x < f.w;
                 x += tree * random.range(0.3f, 1.6f)) {
                // The ridge holds one height per column; the clamp keeps the index inside it.
                const auto column = std::clamp(static_cast<int>(x), 0, canvas.width_px() - 1);
                // The base is set 10% of the tree's height below the ridge line, so the trunk
                // meets the ground.
                paint_conifer(canvas, {x, ridge[static_cast<std::size_t>(column)] + tree * 0.1f},
                              tree * random.range(0.7f, 1.3f), scale(layers[layer], 0.65f));
            }
        }
    }
    // A meadow in front, its grass a fine, strong texture that gives an encoder real work.
    paint_ridge(canvas,
                ridge_line(canvas.width_px(), f.h * 0.95f, f.h * 0.1f, f.w * 0.5f, salt(random)),
                canvas.height_px(), {0.40f, 0.55f, 0.20f}, 0.9f, salt(random));
}

void paint_sunset(Canvas& canvas, Random& random) {
    const Frame f = frame_of(canvas);
    // Between 58 and 66% of the height.
    const int horizon = static_cast<int>(f.h * random.range(0.58f, 0.66f));
    paint_sky(canvas, horizon, {0.18f, 0.14f, 0.40f}, {0.98f, 0.62f, 0.26f});
    const float sun_r = f.small * 0.06f;
    const float sun_x = f.w * random.range(0.3f, 0.7f);
    // The centre is 0.7 radius above the horizon, so the lowest 30% of the disc crosses it and is
    // painted over by the water, leaving a sun partly set.
    canvas.disc({sun_x, horizon - sun_r * 0.7f}, sun_r, {1.0f, 0.86f, 0.55f}, f.small * 0.3f);
    paint_clouds(canvas, horizon, {0.95f, 0.52f, 0.42f}, 0.35f, salt(random));
    paint_ridge(canvas,
                ridge_line(canvas.width_px(), horizon, f.h * 0.06f, f.w * 0.2f, salt(random)),
                horizon, {0.26f, 0.18f, 0.30f}, 0.1f, salt(random));
    // Painted after the sun and the far ridge, so both appear in the reflection.
    paint_water(canvas, horizon, {0.16f, 0.12f, 0.22f}, f.small * 0.008f, salt(random));
    // The glitter column is 1.5 sun radii wide on each side of the sun's column.
    paint_glitter(canvas, horizon, sun_x, sun_r * 1.5f, {1.0f, 0.8f, 0.5f}, salt(random));

    // Dark shore in the foreground, trees against the light.
    std::vector<float> shore =
        ridge_line(canvas.width_px(), f.h * 1.02f, f.h * 0.2f, f.w * 0.3f, salt(random));
    const Colour dark{0.06f, 0.05f, 0.08f};
    // The shore's base lies 2% below the bottom edge, so only its peaks, rising up to 20% of the
    // height, show.
    paint_ridge(canvas, shore, canvas.height_px(), dark, 0.1f, salt(random));
    // Each tree lands in either the left or the right quarter, which keeps the middle half with
    // the sun and its glitter free.
    for (int i = 0; i < 6; ++i) {
        const float x =
            f.w * (random.unit() < 0.5f ? random.range(0.0f, 0.25f) : random.range(0.75f, 1.0f));
        const auto column = std::clamp(static_cast<int>(x), 0, canvas.width_px() - 1);
        // Two pixels below the shore line, so the trunk has no gap above the ground.
        paint_conifer(canvas, {x, shore[static_cast<std::size_t>(column)] + 2.0f},
                      f.h * random.range(0.15f, 0.35f), dark);
    }
}

void paint_night(Canvas& canvas, Random& random) {
    const Frame f = frame_of(canvas);
    // Between 62 and 70% of the height.
    const int horizon = static_cast<int>(f.h * random.range(0.62f, 0.7f));
    paint_sky(canvas, horizon, {0.02f, 0.03f, 0.10f}, {0.10f, 0.14f, 0.28f});
    // Stars come before the moon, so the disc covers those behind it.
    paint_stars(canvas, horizon, 0.004f, salt(random));
    const float moon_r = f.small * 0.05f;
    const Point moon{f.w * random.range(0.15f, 0.85f), horizon * random.range(0.2f, 0.5f)};
    canvas.disc(moon, moon_r, {0.95f, 0.94f, 0.84f}, f.small * 0.12f);
    // Maria: darker patches inside the disc.
    const std::uint32_t maria = salt(random);
    // Visits the moon's bounding square; dx and dy are in units of the radius.
    for (int y = static_cast<int>(moon.y - moon_r); y <= static_cast<int>(moon.y + moon_r); ++y) {
        for (int x = static_cast<int>(moon.x - moon_r); x <= static_cast<int>(moon.x + moon_r);
             ++x) {
            const float dx = (static_cast<float>(x) - moon.x) / moon_r;
            const float dy = (static_cast<float>(y) - moon.y) / moon_r;
            // Within √0.8 ≈ 0.89 of the radius, so the patches stay off the rim.
            if (dx * dx + dy * dy < 0.8f) {
                // Scaling by 2.5 spreads about five lattice cells across the disc.
                const float n = fractal_noise(dx * 2.5f, dy * 2.5f, 3, maria);
                if (n > 0.55f) {
                    // The weight grows from 0 where n is just above 0.55; n = 0.75 gives 0.6.
                    canvas.blend(x, y, {0.7f, 0.7f, 0.65f}, (n - 0.55f) * 3.0f);
                }
            }
        }
    }
    // After the moon, so clouds can pass in front of it.
    paint_clouds(canvas, horizon, {0.25f, 0.28f, 0.38f}, 0.25f, salt(random));

    std::vector<float> hills =
        ridge_line(canvas.width_px(), horizon, f.h * 0.16f, f.w * 0.3f, salt(random));
    paint_ridge(canvas, hills, horizon, {0.05f, 0.06f, 0.10f}, 0.2f, salt(random));
    // Lit windows scattered along the foot of the hills.
    const float window = std::max(1.0f, f.small * 0.006f);
    for (int i = 0; i < 40; ++i) {
        const float x = random.range(0.0f, f.w);
        const auto column = std::clamp(static_cast<int>(x), 0, canvas.width_px() - 1);
        const float top = hills[static_cast<std::size_t>(column)];
        // Between two windows below the ridge and one window above the horizon.
        const float y = random.range(top + window * 2.0f, static_cast<float>(horizon) - window);
        // Where the hills come within three windows of the horizon, the range runs backwards and y
        // can land above the ridge; those windows are skipped, so fewer than 40 may show.
        if (y > top) {
            canvas.fill_rect(x, y, x + window, y + window, {1.0f, 0.8f, 0.4f});
        }
    }
    // After the windows, so their lights appear in the reflection.
    paint_water(canvas, horizon, {0.02f, 0.03f, 0.07f}, f.small * 0.008f, salt(random));
    // The glitter is as wide on each side as the moon's radius.
    paint_glitter(canvas, horizon, moon.x, moon_r, {0.9f, 0.9f, 0.8f}, salt(random));
}

}  // namespace scenegen::detail
