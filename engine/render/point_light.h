#pragma once
// A point light: a short local light such as a muzzle flash or the flash of an
// explosion. It lights what lies within `range` metres, falling smoothly to
// nothing at the rim; with `fade` above 0 it dims to nothing over that many
// seconds of scaled time after it was enabled (a flash that goes out by itself).
// The window frontend lights the surfaces with the few enabled lights nearest
// the camera (PointLights::most_drawn); headless runs read them as data only.
//
// Scene data: {"type": "PointLight", "fields": {"color": [1, 0.8, 0.5, 1],
//     "intensity": 2, "range": 6, "fade": 0}}
#include <cstdint>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

class PointLight : public Component {
public:
    Color color{1.0f, 0.8f, 0.5f, 1.0f};
    float intensity = 2.0f;
    float range = 6.0f;
    float fade = 0.0f;

    // The intensity at scaled time `now`: the full one, or what the fade left.
    float intensity_at(double now) const;

    void on_enabled() override;
    void on_disabled() override;

private:
    friend class PointLights;
    double enabled_at_ = 0;
    int32_t list_index_ = -1;
};

// The enabled point lights of one world, in no order.
class PointLights : public WorldService {
public:
    static constexpr int most_drawn = 4;  // lights a surface takes at once
    explicit PointLights(World&) {}
    const std::vector<PointLight*>& all() const { return enabled_; }
    void add(PointLight& l);
    void remove(PointLight& l);

private:
    std::vector<PointLight*> enabled_;
};

}  // namespace engine
