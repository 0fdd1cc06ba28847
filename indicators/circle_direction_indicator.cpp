#include "indicators/circle_direction_indicator.h"

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "indicators/screen_direction.h"

namespace Vektra {
ENGINE_TYPE(Vektra::CircleDirectionIndicator, "CircleDirectionIndicator") {
    t.base<Vektra::DirectionIndicator>();
    t.field("_dimensionTracking", &Vektra::CircleDirectionIndicator::_dimensionTracking);
}
}  // namespace Vektra

namespace Vektra {

using engine::Quat;
using engine::Vec3;
namespace sd = screen_direction;

void CircleDirectionIndicator::on_frame() {
    if (!TargetTransform()) {
        HideIndicator();
        return;
    }
    if (_dimensionTracking == Dimensions::_2D)
        _2DTracking();
    else
        _3DTracking();
}

void CircleDirectionIndicator::_2DTracking() {
    Vec3 s = require_camera().world_to_screen_point(TargetTransform()->position());
    image_transform().set_rotation(sd::turn_up_to(sd::centre_relative(s, sd::screen_size())));
}

void CircleDirectionIndicator::_3DTracking() {
    // The turn about the screen normal is psi + 180 - theta: psi the camera's yaw,
    // theta the heading of the target-to-camera vector. The look rotation along
    // that vector carries theta in its y and w parts (scaled by a positive factor
    // that depends on the height difference), so (0, 0, -y, w) is a turn by
    // -theta about the normal.
    engine::Transform& camera = require_camera().transform();
    Vec3 to_camera = camera.position() - TargetTransform()->position();
    Quat q = Quat::look_rotation(to_camera, Vec3::up());
    Quat bearing{0.0f, 0.0f, -q.y, q.w};
    Quat yaw = Quat::angle_axis(camera.euler_angles().y + 180.0f, Vec3::forward());
    image_transform().set_rotation(engine::normalized(bearing * yaw));
}

}  // namespace Vektra
