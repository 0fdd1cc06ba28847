/*
 * Each frame the target's world position is projected to screen pixels and handed to the shared
 * screen test, whose result decides between placing and showing the image or hiding it.
 */
#include "indicators/point_direction_indicator.h"

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "indicators/screen_direction.h"

namespace Vektra {
ENGINE_TYPE(Vektra::PointDirectionIndicator, "PointDirectionIndicator") {
    t.base<Vektra::DirectionIndicator>();
}
}  // namespace Vektra

namespace Vektra {

namespace sd = screen_direction;

void PointDirectionIndicator::on_frame() {
    if (!TargetTransform()) {
        HideIndicator();
        return;
    }
    engine::Vec3 s = require_camera().world_to_screen_point(TargetTransform()->position());
    // s.z takes part in the test, so a target behind the camera stays hidden even when its x and y
    // fall inside the screen.
    if (TargetInCamera(s)) {
        image_transform().set_position(s);
        ShowIndicator();
    } else {
        HideIndicator();
    }
}

bool PointDirectionIndicator::TargetInCamera(engine::Vec3 screenPosition) const {
    return sd::on_screen(screenPosition, sd::screen_size());
}

}  // namespace Vektra
