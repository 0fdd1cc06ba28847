#pragma once
// CentreFade: an indicator that steps aside over the crosshair. Every late
// frame, once the indicators have placed themselves, its canvas group's alpha
// follows the distance of its pivot from the screen centre: `min_alpha` within
// `inner_radius` pixels, 1 beyond `outer_radius`, a smooth ramp between. So
// markers of targets straight ahead, however many, stay a faint outline
// instead of a blot where the player aims. A CanvasGroup is a required
// companion, added when missing; the indicator's own show and hide clips
// (its image's alpha) multiply with it.
//
// Scene data: {"type": "CentreFade", "fields": {"inner_radius": 40,
//   "outer_radius": 140, "min_alpha": 0.2}}
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"

namespace Vektra {

class CentreFade : public engine::Behaviour {
public:
    float inner_radius = 40;
    float outer_radius = 140;
    float min_alpha = 0.2f;

    // The alpha for a pivot `distance` pixels from the screen centre.
    float alpha_at(float distance) const;

    void on_created() override;
    void on_late_frame() override;

private:
    engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace Vektra
