// The pieces the scenes are made of. Sizes are given in pixels by the callers, who derive them
// from the canvas size, so a scene keeps its look at any resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/scenegen/private/canvas.h"
#include "tools/scenegen/private/random.h"

namespace scenegen::detail {

// A vertical gradient over rows [0, bottom_y).
void paint_sky(Canvas& canvas, int bottom_y, Colour top, Colour bottom);
// Soft clouds over rows [0, bottom_y); cover in [0, 1] is the share of sky they take.
void paint_clouds(Canvas& canvas, int bottom_y, Colour tint, float cover, std::uint32_t salt);
// Stars of varying brightness over rows [0, bottom_y).
void paint_stars(Canvas& canvas, int bottom_y, float density, std::uint32_t salt);

// The height of a ridge at each column: base_y minus a fractal profile up to amplitude_px.
std::vector<float> ridge_line(int width_px, float base_y, float amplitude_px, float feature_px,
                              std::uint32_t salt);
// Fills from the ridge down to bottom_y with a colour roughened by texture in [0, 1].
void paint_ridge(Canvas& canvas, const std::vector<float>& ridge, int bottom_y, Colour c,
                 float texture, std::uint32_t salt);
// A conifer standing on `base`, height_px tall.
void paint_conifer(Canvas& canvas, Point base, float height_px, Colour c);

// Mirrors everything above horizon_y into rows [horizon_y, height) with ripples, tinted
// towards `water` with distance.
void paint_water(Canvas& canvas, int horizon_y, Colour water, float ripple_px, std::uint32_t salt);
// A column of glints on the water under a light source at column centre_x.
void paint_glitter(Canvas& canvas, int horizon_y, float centre_x, float half_width_px, Colour c,
                   std::uint32_t salt);
// A small boat floating with its waterline centre at `waterline`, with its reflection.
void paint_boat(Canvas& canvas, Random& random, Point waterline, float length_px);

}  // namespace scenegen::detail
