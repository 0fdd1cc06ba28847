/*
 * Cuts the screen's square along the line where the linear function is zero and fans the
 * non-negative side into triangles.
 */
#include "app/window/sky_clip.h"

#include <initializer_list>

namespace app::window {

int sky_above_horizon(float level, float per_x, float per_y, float (&out)[18]) {
    const float square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto side = [&](const float* p) { return level + per_x * p[0] + per_y * p[1]; };
    // The square clipped to the upward side, corner by corner.
    float kept[5][2];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const float* p = square[i];
        const float* q = square[(i + 1) % 4];
        float sp = side(p), sq = side(q);
        if (sp >= 0) {
            kept[n][0] = p[0], kept[n][1] = p[1];
            ++n;
        }
        if ((sp >= 0) != (sq >= 0)) {
            // The function is linear along the edge: sp = 1 and sq = -3 cross at t = 0.25.
            float t = sp / (sp - sq);
            kept[n][0] = p[0] + (q[0] - p[0]) * t;
            kept[n][1] = p[1] + (q[1] - p[1]) * t;
            ++n;
        }
    }
    int count = 0;
    // Fewer than three corners give no triangle; five give three, whose nine vertices fill all 18
    // floats.
    for (int k = 1; k + 1 < n; ++k) {
        for (int c : {0, k, k + 1}) {
            out[count * 2] = kept[c][0];
            out[count * 2 + 1] = kept[c][1];
            ++count;
        }
    }
    return count;
}

}  // namespace app::window
