/*
 * Adds a drag turn on top of a steady spin; press and release only switch the drag on and off, and
 * on_frame applies it.
 */
#include "game/fx/rotate.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "platform/input/input.h"

namespace game {

ENGINE_TYPE(Rotate, "Rotate") {}

namespace {
constexpr float spin_degrees_per_second = 25.0f;

engine::Vec3 pointer_position() {
    engine::Vec2 p = platform::input::Input::instance().pointer_position();
    return {p.x, p.y, 0.0f};
}
}  // namespace

void Rotate::on_before_first_frame() {
    _sensitivity = 0.4f;
    _rotation = {0.0f, 0.0f, 0.0f};
}

void Rotate::on_frame() {
    engine::Transform& t = transform();
    t.rotate(engine::Vec3{0.0f, spin_degrees_per_second * world().time.delta, 0.0f});
    if (!_isRotating) return;
    const engine::Vec3 m = pointer_position();
    // Moving 10 pixels right and 5 up gives -(10 + 5) * 0.4 = -6 degrees.
    _mouseOffset = m - _mouseReference;
    // Horizontal and vertical movement count alike.
    _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
    t.rotate(_rotation);
    // Without this the whole drag so far would be applied again in each frame.
    _mouseReference = m;
}

void Rotate::on_pointer_pressed() {
    _isRotating = true;
    // Starting from the press point keeps the first drag frame from jumping.
    _mouseReference = pointer_position();
}

void Rotate::on_pointer_released() {
    _isRotating = false;
}

}  // namespace game
