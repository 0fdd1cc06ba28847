/*
 * Places an indicator image for one target each frame. The target's world point is projected to
 * screen pixels, and whether it falls on screen decides the image's rotation and a candidate
 * position: the projected point itself, or a point on the screen border. Both cases then share the
 * same clamping and scaling. InitIndicator must have bound the target and camera first.
 */
#include "indicators/border_direction_indicator.h"

#include <cmath>

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "indicators/screen_direction.h"

namespace Vektra {
ENGINE_TYPE(Vektra::BorderDirectionIndicator, "BorderDirectionIndicator") {
    using B = Vektra::BorderDirectionIndicator;
    t.base<Vektra::DirectionIndicator>();
    t.field("_arrowOffset", &B::_arrowOffset);
    t.field("_isScale", &B::_isScale);
    t.field("_isHideWhenLooking", &B::_isHideWhenLooking);
}
}  // namespace Vektra

namespace Vektra {

using engine::Vec3;
namespace sd = screen_direction;

void BorderDirectionIndicator::InitIndicator(engine::Transform* target, engine::Transform* player,
                                             engine::Camera* playerCamera) {
    DirectionIndicator::InitIndicator(target, player, playerCamera);
    // A null target also clears the renderer, so none is kept from an earlier binding.
    _targetRenderer = target ? target->object().get_component<engine::Renderer>() : nullptr;
}

void BorderDirectionIndicator::on_frame() {
    if (!TargetTransform()) {
        HideIndicator();
        return;
    }
    Vec3 s = require_camera().world_to_screen_point(GetTargetPosition());
    engine::Vec2 size = sd::screen_size();
    Vec3 half{size.x * 0.5f, size.y * 0.5f, 0.0f};
    Vec3 d = sd::centre_relative(s, size);

    Vec3 candidate;
    if (TargetInCamera(s)) {
        if (_isHideWhenLooking) HideIndicator();
        // The image points up when unrotated, so half a turn makes it point down at the target.
        image_transform().set_rotation(engine::Quat::angle_axis(180.0f, Vec3::forward()));
        candidate = s;
    } else {
        if (_isHideWhenLooking) ShowIndicator();
        image_transform().set_rotation(sd::turn_up_to(d));
        candidate = FindArrowPosition(half, d);
    }
    SetPositionIndicator(candidate);
    SetScaleIndicator();
}

Vec3 BorderDirectionIndicator::GetTargetPosition() const {
    if (engine::Renderer* r = _targetRenderer.get()) {
        engine::Bounds b = r->world_bounds();
        // Takes the height from the top of the box: a centre at y = 1 with a top at y = 2 gives y
        // = 2.
        return {b.center.x, b.max().y, b.center.z};
    }
    return TargetTransform()->position();
}

bool BorderDirectionIndicator::TargetInCamera(Vec3 screenPosition) const {
    return sd::on_screen(screenPosition, sd::screen_size());
}

Vec3 BorderDirectionIndicator::FindArrowPosition(Vec3 halfScreen, Vec3 screenCenterPosition) const {
    float len = engine::length(screenCenterPosition);
    Vec3 n = len > 0.00001f ? screenCenterPosition / len : Vec3{};
    // An axis component of exactly 0 would divide by zero; 0.01 stands in for it,
    // which shifts the arrow slightly off the exact axis.
    float nx = n.x == 0.0f ? 0.01f : n.x;
    float ny = n.y == 0.0f ? 0.01f : n.y;
    Vec3 m{nx, ny, n.z};
    float kx = halfScreen.x / std::fabs(nx);
    float ky = halfScreen.y / std::fabs(ny);
    Vec3 a = m * kx;  // reaches the left or right edge
    Vec3 b = m * ky;  // reaches the bottom or top edge
    // The shorter vector meets its edge first. With a half screen of (960, 540) and direction
    // (0.6, 0.8), a is (960, 1280) and b is (405, 540), so b wins and the result is (1365, 1080)
    // on the top edge.
    Vec3 p = engine::length_squared(a) < engine::length_squared(b) ? a : b;
    return halfScreen + p;
}

void BorderDirectionIndicator::SetPositionIndicator(Vec3 screenPosition) {
    engine::Vec2 size = sd::screen_size();
    Vec3 p = screenPosition;
    // With an offset of 40 on a screen 1920 wide, x stays within 40 to 1880.
    if (p.x < _arrowOffset)
        p.x = _arrowOffset;
    else if (p.x > size.x - _arrowOffset)
        p.x = size.x - _arrowOffset;
    if (p.y < _arrowOffset)
        p.y = _arrowOffset;
    else if (p.y > size.y - _arrowOffset)
        p.y = size.y - _arrowOffset;
    image_transform().set_position(p);
}

void BorderDirectionIndicator::SetScaleIndicator() {
    if (!_isScale) return;
    float dist =
        engine::distance(require_camera().transform().position(), TargetTransform()->position());
    // 5 / dist within 0.3..1; a target at the camera is at full size.
    float factor = dist > 0.0f ? 5.0f / dist : 1.0f;
    if (factor < 0.3f) factor = 0.3f;
    if (factor > 1.0f) factor = 1.0f;
    image_transform().set_local_scale({factor, factor, factor});
}

}  // namespace Vektra
