#pragma once
// The part of the screen that looks above the horizon, as triangles in
// normalised device coordinates: the screen's square cut by the line where a
// pixel's ray turns level. A pixel at (x, y) looks along
// forward + x * right + y * up, so it looks up where
// forward.y + x * right.y + y * up.y > 0 (`level`, `per_x`, `per_y`).
// Below the line the lean sky is one colour, which a clear draws for free.
namespace app::window {

// Up to three triangles (a fan of at most five corners): writes x, y pairs to
// `out` and returns the vertex count (0: the view looks wholly down).
int sky_above_horizon(float level, float per_x, float per_y, float (&out)[18]);

}  // namespace app::window
