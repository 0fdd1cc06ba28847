#pragma once
// Screen maths shared by the indicator kinds. Screen points are pixels from the
// bottom-left corner with z the distance in front of the camera (negative
// behind it); W and H are the screen's size.
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/core/screen.h"

namespace Vektra::screen_direction {

inline engine::Vec2 screen_size() {
    const engine::Screen& s = engine::screen();
    return {float(s.width), float(s.height)};
}

// On screen: in front of (or in) the camera plane and inside the screen
// rectangle, edges included.
inline bool on_screen(engine::Vec3 s, engine::Vec2 size) {
    return s.z >= 0.0f && s.x >= 0.0f && s.x <= size.x && s.y >= 0.0f && s.y <= size.y;
}

// The projected point relative to the screen centre. A point behind the camera
// projects mirrored through the centre, so the direction is turned back toward
// the side where the point really lies.
inline engine::Vec3 centre_relative(engine::Vec3 s, engine::Vec2 size) {
    engine::Vec3 d{s.x - size.x * 0.5f, s.y - size.y * 0.5f, 0.0f};
    if (s.z < 0.0f) d = -d;
    return d;
}

// The shortest-arc turn of the image's rest direction (up) onto d; a zero d
// leaves the image pointing up.
inline engine::Quat turn_up_to(engine::Vec3 d) {
    return engine::Quat::from_to(engine::Vec3::up(), d);
}

}  // namespace Vektra::screen_direction
