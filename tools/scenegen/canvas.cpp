/*
 * Rasterises shapes onto the floating-point Canvas. fill_polygon scan-converts any outline with an
 * even-odd crossing rule, fill_rect hands it a four-corner outline, and disc shades every pixel in
 * a bounding square by its distance from the centre. All drawing ends in Canvas::blend, which
 * skips pixels outside the canvas and clamps alpha, so shapes may run off the edges.
 */
#include "tools/scenegen/private/canvas.h"

#include <cmath>

namespace scenegen::detail {

void Canvas::fill_polygon(const std::vector<Point>& outline, Colour c, float alpha) {
    if (outline.size() < 3) {
        return;
    }
    float top = outline[0].y;
    float bottom = outline[0].y;
    for (const Point& p : outline) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Rows are clamped to the canvas; an outline wholly above or below it leaves y_first greater
    // than y_last, so nothing is drawn. Horizontal edges never pass the crossing test, so the
    // division never sees b.y equal to a.y.
    const int y_first = std::max(0, static_cast<int>(std::floor(top)));
    const int y_last = std::min(height_px_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<float> crossings;
    for (int y = y_first; y <= y_last; ++y) {
        // Each row is sampled at its pixel centre, so a pixel is filled only when its centre lies
        // inside the outline.
        const float sample_y = static_cast<float>(y) + 0.5f;
        crossings.clear();
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Point a = outline[i];
            const Point b = outline[(i + 1) % outline.size()];
            // Half-open on y, so a vertex shared by two edges counts once.
            if ((a.y <= sample_y) != (b.y <= sample_y)) {
                crossings.push_back(a.x + (sample_y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Sorted crossings pair up as enter and exit points. For crossings at 1.2 and 3.7,
            // x_first is ceil(0.7) = 1 and x_last is floor(3.2) = 3, which covers exactly the
            // pixels whose centres (1.5, 2.5, 3.5) lie between them.
            const int x_first = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
            const int x_last =
                std::min(width_px_ - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5f)));
            for (int x = x_first; x <= x_last; ++x) {
                blend(x, y, c, alpha);
            }
        }
    }
}

void Canvas::fill_rect(float x0, float y0, float x1, float y1, Colour c, float alpha) {
    fill_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, alpha);
}

void Canvas::disc(Point centre, float radius_px, Colour c, float glow_px) {
    const float reach = radius_px + glow_px + 1.0f;
    const int x_first = std::max(0, static_cast<int>(centre.x - reach));
    const int x_last = std::min(width_px_ - 1, static_cast<int>(centre.x + reach));
    const int y_first = std::max(0, static_cast<int>(centre.y - reach));
    const int y_last = std::min(height_px_ - 1, static_cast<int>(centre.y + reach));
    for (int y = y_first; y <= y_last; ++y) {
        for (int x = x_first; x <= x_last; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            const float dy = static_cast<float>(y) + 0.5f - centre.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // One pixel of soft edge keeps the rim from stair-stepping.
            const float body = std::clamp(radius_px + 0.5f - distance, 0.0f, 1.0f);
            float glow = 0.0f;
            // Glow exists only outside the radius. It starts at 0.45 at the rim and falls
            // quadratically to zero glow_px further out, and whichever of body and glow is
            // stronger sets the alpha.
            if (glow_px > 0.0f && distance > radius_px) {
                const float t = 1.0f - (distance - radius_px) / glow_px;
                glow = t > 0.0f ? 0.45f * t * t : 0.0f;
            }
            blend(x, y, c, std::max(body, glow));
        }
    }
}

}  // namespace scenegen::detail
