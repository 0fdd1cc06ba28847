#pragma once
// The look of a map's world: the sun, the sky, the ambient light and the fog.
// Put one Environment on any scene object; the window frontend lights the
// world by the first enabled one (headless runs read it as data only). Without
// one, the world keeps the plain look: a white sun, grey ambient, no sky
// gradient, and fog toward the camera's background over the far part of its range.
//
// Scene data (every field optional):
//   {"type": "Environment", "fields": {
//       "sun_direction": [0.3, 0.8, -0.5],   toward the sun (normalised when drawn)
//       "sun_color": [1, 0.95, 0.85, 1], "sun_intensity": 1,
//       "sun_size": 1.5,                     radius of the sun's disc, degrees
//       "sky_top": [0.25, 0.45, 0.8, 1], "sky_horizon": [0.75, 0.83, 0.92, 1],
//       "ground_color": [0.42, 0.38, 0.32, 1],   ambient light from below
//       "ambient_intensity": 0.7,            hemisphere ambient (sky above, ground below)
//       "fog_color": [0.75, 0.83, 0.92, 1], "fog_start": 40, "fog_end": 300,
//       "shadow_distance": 40,               how far from the camera shadows reach
//       "eye_light": [0.7, 0.75, 0.9, 1], "eye_light_intensity": 0,
//       "eye_light_range": 10}}              a light at the camera (night: the weapon
//                                            in hand and the soldiers near it stay
//                                            readable); 0: none
#include <cstdint>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

class Environment : public Component {
public:
    Vec3 sun_direction{0.3f, 0.8f, -0.5f};
    Color sun_color{1.0f, 0.95f, 0.85f, 1.0f};
    float sun_intensity = 1.0f;
    float sun_size = 1.5f;
    Color sky_top{0.25f, 0.45f, 0.80f, 1.0f};
    Color sky_horizon{0.75f, 0.83f, 0.92f, 1.0f};
    Color ground_color{0.42f, 0.38f, 0.32f, 1.0f};
    float ambient_intensity = 0.7f;
    Color fog_color{0.75f, 0.83f, 0.92f, 1.0f};
    float fog_start = 40.0f;
    float fog_end = 300.0f;
    float shadow_distance = 40.0f;
    Color eye_light{0.7f, 0.75f, 0.9f, 1.0f};
    float eye_light_intensity = 0.0f;
    float eye_light_range = 10.0f;

    // The unit vector toward the sun (straight up when the field is zero).
    Vec3 toward_sun() const;

    void on_enabled() override;
    void on_disabled() override;

private:
    friend class Environments;
    int32_t list_index_ = -1;
};

// The enabled environments of one world, in the order they were enabled.
class Environments : public WorldService {
public:
    explicit Environments(World&) {}
    // The one that lights the world: the first enabled, or none.
    const Environment* current() const { return enabled_.empty() ? nullptr : enabled_.front(); }
    size_t count() const { return enabled_.size(); }
    void add(Environment& e);
    void remove(Environment& e);

private:
    std::vector<Environment*> enabled_;
};

}  // namespace engine
