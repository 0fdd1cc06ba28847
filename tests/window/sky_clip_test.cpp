// The screen above the horizon: whole, none, half, and a tilted cut, checked by
// the area the triangles cover and that every corner looks up.
#include "app/window/sky_clip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::window::sky_above_horizon;

double area(const float (&v)[18], int count) {
    double a = 0;
    for (int t = 0; t + 2 < count; t += 3) {
        const float* p = v + t * 2;
        a += std::abs((p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1])) * 0.5;
    }
    return a;
}

TEST(SkyClip, CoversThePartOfTheScreenThatLooksUp) {
    struct Case {
        const char* view;
        float level, per_x, per_y;
        double area;  // of the 2 x 2 screen
    };
    for (Case c : {
             Case{"straight up", 1.0f, 0.0f, 0.3f, 4.0},
             Case{"straight down", -1.0f, 0.0f, 0.3f, 0.0},
             Case{"level", 0.0f, 0.0f, 0.5f, 2.0},
             Case{"rolled", 0.0f, 0.5f, 0.5f, 2.0},
             Case{"a little up", 0.25f, 0.0f, 0.5f, 3.0},
         }) {
        float v[18];
        int n = sky_above_horizon(c.level, c.per_x, c.per_y, v);
        EXPECT_EQ(n % 3, 0) << c.view;
        EXPECT_NEAR(area(v, n), c.area, 1e-4) << c.view;
        for (int i = 0; i < n; ++i)
            EXPECT_GE(c.level + c.per_x * v[i * 2] + c.per_y * v[i * 2 + 1], -1e-5f) << c.view;
    }
}

}  // namespace
