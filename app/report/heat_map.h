#pragma once
// Heat maps over a picture: each point a blurred splat (a Gaussian of `sigma`
// pixels) summed into a density, the density scaled to its peak and drawn
// through a colour ramp, blended over the picture at an alpha that grows with
// it (nothing where the density is low).
#include <array>
#include <span>

#include "app/report/picture.h"

namespace app::report {

// Three colours from cool to hot: low density, middle, the peak.
using Ramp = std::array<Rgba, 3>;
// The colour at t (0..1) along the ramp, opaque.
Rgba ramp_at(const Ramp& ramp, float t);

struct PixelPoint {
    float x = 0, y = 0;  // pixels from the top-left corner
};

void paint_heat(Picture& picture, std::span<const PixelPoint> points, const Ramp& ramp, float sigma);

}  // namespace app::report
