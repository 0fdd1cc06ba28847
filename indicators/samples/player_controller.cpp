/*
 * Turns input into movement of a character controller and into look angles, once a frame. Creation
 * makes sure the CharacterController exists, the step before the first frame stores a reference to
 * it, and the frame step requires that reference, so the three must run in this order. Yaw and
 * pitch build up in fields: the body takes the yaw and the separate camera transform takes the
 * pitch.
 */
#include "indicators/samples/player_controller.h"

#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "platform/input/input.h"

namespace Vektra {

// Being nested gives this struct access to the private members, so the registration code outside
// the class can reach them through it.
struct PlayerController::Fields {
    static constexpr auto camera = &PlayerController::_playerCamera;
    static constexpr auto gravity = &PlayerController::_gravity;
};

}  // namespace Vektra

namespace Vektra {
ENGINE_TYPE(Vektra::PlayerController, "PlayerController") {
    using P = Vektra::PlayerController;
    t.field("_playerCamera", P::Fields::camera);
    t.field("_gravity", P::Fields::gravity);
}
}  // namespace Vektra

namespace Vektra {

using engine::Vec3;
using platform::input::Axis;
using platform::input::Input;
using platform::input::Key;

void PlayerController::on_created() {
    if (!get_component<engine::CharacterController>())
        object().add_component<engine::CharacterController>();
}

void PlayerController::on_before_first_frame() {
    movementController = get_component<engine::CharacterController>();
    isControlling = true;
    Input& input = Input::instance();
    input.cursor_locked = true;
    // isControlling was set to true just above, so this hides the pointer.
    input.cursor_visible = !isControlling;
}

void PlayerController::on_frame() {
    Input& input = Input::instance();
    engine::Transform& body = transform();
    float step = world().time.delta;

    if (input.key_down(Key::R)) body.set_position({3, 0, 0});

    Vec3 direction =
        body.forward() * input.axis(Axis::Vertical) + body.right() * input.axis(Axis::Horizontal);
    float length = engine::length(direction);
    // Scaling to length 1 keeps diagonals from being faster: axes (1, 1) have length 1.41 and are
    // cut back to 1. With no input the length is near zero, and the zero vector avoids dividing by
    // it.
    direction = length > 0.00001f ? direction / length : Vec3{};

    engine::CharacterController& mover = movementController.require();
    if (mover.grounded())
        velocity = Vec3{};
    else
        velocity -= body.up() * _gravity * step;

    currMoveSpeed = input.key(Key::LeftShift) ? SprintSpeed : MoveSpeed;
    mover.move((direction + velocity * step) * step * currMoveSpeed);

    yaw += input.axis(Axis::MouseX) * LookSensitivity;
    pitch -= input.axis(Axis::MouseY) * LookSensitivity;

    engine::Transform& camera = _playerCamera.require();
    Vec3 angles = camera.euler_angles();
    // Only the x angle is replaced and the camera's own y and z are written back. With limits of
    // -60 and 60, a pitch of 75 is applied as 60.
    camera.set_euler_angles({engine::clamp(pitch, MinPitch, MaxPitch), angles.y, angles.z});
    body.set_euler_angles({0, yaw, 0});
}

}  // namespace Vektra
