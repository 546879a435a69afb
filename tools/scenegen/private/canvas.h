// The painter's working surface: floating-point RGB, so that layers blend without banding before
// the final conversion to 8 bits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace scenegen::detail {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour scale(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}
inline Colour add(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

class Canvas {
public:
    Canvas(int width_px, int height_px)
        : width_px_(width_px),
          height_px_(height_px),
          pixels_(static_cast<std::size_t>(width_px) * height_px) {}

    int width_px() const { return width_px_; }
    int height_px() const { return height_px_; }
    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_px_ && y < height_px_;
    }

    Colour& at(int x, int y) { return pixels_[index(x, y)]; }
    Colour at(int x, int y) const { return pixels_[index(x, y)]; }
    // Reads with the coordinates clamped to the canvas, for reflections and ripples.
    Colour clamped(int x, int y) const {
        return at(std::clamp(x, 0, width_px_ - 1), std::clamp(y, 0, height_px_ - 1));
    }

    void blend(int x, int y, Colour c, float alpha) {
        if (contains(x, y)) {
            Colour& p = at(x, y);
            p = mix(p, c, std::clamp(alpha, 0.0f, 1.0f));
        }
    }

    // Fills a polygon (any simple outline, clockwise or not) by scanlines through pixel centres.
    void fill_polygon(const std::vector<Point>& outline, Colour c, float alpha = 1.0f);
    void fill_rect(float x0, float y0, float x1, float y1, Colour c, float alpha = 1.0f);
    // A disc with a soft edge, plus an optional glow that falls off over glow_px beyond it.
    void disc(Point centre, float radius_px, Colour c, float glow_px = 0.0f);

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px_) +
               static_cast<std::size_t>(x);
    }

    int width_px_;
    int height_px_;
    std::vector<Colour> pixels_;
};

}  // namespace scenegen::detail
