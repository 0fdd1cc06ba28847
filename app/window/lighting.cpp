/*
 * Turns a world's environment, or the lack of one, into the plain numbers that one camera's pass
 * hands to the shaders. Without an environment a fixed look is filled in and returned early;
 * otherwise colours are scaled by their intensities, and ranges are clamped before use. Nothing is
 * kept between calls.
 */
#include "app/window/lighting.h"

#include <algorithm>
#include <cmath>

namespace app::window {

namespace {

engine::Vec3 rgb(engine::Color c, float k = 1) {
    return {c.r * k, c.g * k, c.b * k};
}

}  // namespace

Lighting Lighting::resolve(const engine::Environment* env, const engine::Camera& camera) {
    Lighting l;
    float far = camera.effective_far();
    if (!env) {
        l.sun = engine::normalized(engine::Vec3{0.3f, 0.8f, -0.5f});
        l.sun_light = {0.55f, 0.55f, 0.55f};
        l.sky_ambient = {0.5f, 0.5f, 0.5f};
        l.ground_ambient = {0.35f, 0.35f, 0.35f};
        l.fog_color = rgb(camera.background);
        l.fog_end = std::min(far, 300.0f);
        l.fog_start = l.fog_end * 0.25f;
        l.shadow_distance = 40;
        return l;
    }
    l.sun = env->toward_sun();
    l.sun_light = rgb(env->sun_color, std::max(env->sun_intensity, 0.0f));
    float ambient = std::max(env->ambient_intensity, 0.0f);
    // The sky lights upward faces with the colour between its top and horizon.
    l.sky_ambient = rgb(engine::lerp(env->sky_top, env->sky_horizon, 0.5f), ambient);
    l.ground_ambient = rgb(env->ground_color, ambient);
    l.sky = true;
    l.sky_top = rgb(env->sky_top);
    l.sky_horizon = rgb(env->sky_horizon);
    // Degrees to radians, used as the disc's radius: a size of 2 gives 0.0349 and a cosine of
    // about 0.9994.
    float radius = std::clamp(env->sun_size, 0.0f, 20.0f) * 3.14159265f / 180.0f;
    l.sun_disc_cos = std::cos(radius);
    l.fog_color = rgb(env->fog_color);
    l.fog_start = std::max(env->fog_start, 0.0f);
    // Keeps the fog range from being empty: a start of 50 with an end of 20 becomes 50 to 50.01.
    l.fog_end = std::max(env->fog_end, l.fog_start + 0.01f);
    l.shadow_distance = std::clamp(env->shadow_distance, 1.0f, far);
    if (env->eye_light_intensity > 0 && env->eye_light_range > 0) {
        l.eye_light = rgb(env->eye_light, env->eye_light_intensity);
        l.eye_light_range = env->eye_light_range;
    }
    return l;
}

}  // namespace app::window
