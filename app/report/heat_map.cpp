/*
 * Turns a list of pixel positions into a coloured overlay on a picture. paint_heat adds up one
 * splat per point in a float buffer the size of the picture, finds the peak, then blends each
 * pixel with the colour ramp_at gives for its share of that peak.
 */
#include "app/report/heat_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app::report {

Rgba ramp_at(const Ramp& ramp, float t) {
    // Doubled, t picks the half of the ramp and the place in it: 0.75 becomes 1.5, halfway from
    // the middle colour to the hot one.
    t = std::clamp(t, 0.0f, 1.0f) * 2;
    const Rgba& a = ramp[t < 1 ? 0 : 1];
    const Rgba& b = ramp[t < 1 ? 1 : 2];
    float f = t < 1 ? t : t - 1;
    auto mix = [f](uint8_t x, uint8_t y) { return uint8_t(std::lround(float(x) + (float(y) - float(x)) * f)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

void paint_heat(Picture& picture, std::span<const PixelPoint> points, const Ramp& ramp, float sigma) {
    if (points.empty() || picture.width <= 0 || picture.height <= 0) return;
    const int w = picture.width, h = picture.height;
    std::vector<float> density(size_t(w) * size_t(h), 0.0f);
    // Beyond three sigma a splat weighs about 0.01 or less, so the loops stop there; sigma must be
    // above zero.
    const int reach = int(std::ceil(sigma * 3));
    const float k = -1.0f / (2 * sigma * sigma);
    for (const PixelPoint& p : points) {
        int cx = int(std::lround(p.x)), cy = int(std::lround(p.y));
        for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, h - 1); ++y)
            for (int x = std::max(cx - reach, 0); x <= std::min(cx + reach, w - 1); ++x) {
                float dx = float(x) - p.x, dy = float(y) - p.y;
                density[size_t(y) * size_t(w) + size_t(x)] += std::exp((dx * dx + dy * dy) * k);
            }
    }
    const float peak = *std::max_element(density.begin(), density.end());
    // Points too far outside the picture add nothing, and a zero peak would be divided by below.
    if (peak <= 0) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = density[size_t(y) * size_t(w) + size_t(x)] / peak;
            if (t < 0.04f) continue;
            // Faint at the rim, nearly opaque at the hottest places.
            float alpha = std::min(0.9f, 0.25f + 0.75f * std::sqrt(t));
            // Fades in from the cut-off, so the rim has no hard edge: t = 0.08 gives half the
            // alpha, 0.12 and up all of it.
            alpha *= std::clamp((t - 0.04f) / 0.08f, 0.0f, 1.0f);
            picture.blend(x, y, ramp_at(ramp, t), alpha);
        }
}

}  // namespace app::report
