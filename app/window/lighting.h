#pragma once
// The light of one camera's pass: the world's first enabled Environment (see
// engine/render/environment.h) turned into what the shaders take, or the plain
// look when the world has none (a white sun of 0.55, grey ambient from 0.35
// below to 0.5 above, no sky gradient, fog toward the camera's background).
#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"

namespace app::window {

struct Lighting {
    engine::Vec3 sun{0, 1, 0};   // unit vector toward the sun
    engine::Vec3 sun_light;      // colour times intensity
    engine::Vec3 sky_ambient;    // ambient on surfaces facing up
    engine::Vec3 ground_ambient; // ambient on surfaces facing down
    bool sky = false;            // draw the sky gradient (else the clear colour shows)
    engine::Vec3 sky_top, sky_horizon;
    float sun_disc_cos = 1;      // cosine of the sun disc's angular radius
    engine::Vec3 fog_color;
    float fog_start = 0, fog_end = 1;
    float shadow_distance = 40;
    engine::Vec3 eye_light;      // a light at the camera, colour times intensity (0: none)
    float eye_light_range = 0;

    static Lighting resolve(const engine::Environment* environment, const engine::Camera& camera);
};

}  // namespace app::window
