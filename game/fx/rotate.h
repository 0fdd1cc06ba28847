#pragma once
// Rotate: a turntable. The object spins about its own up axis at 25 degrees per
// second of scaled time, and a drag of the pointer that began on the object turns
// it further: -0.4 degrees per pixel of (right + up) movement in each frame.
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"

namespace game {

class Rotate : public engine::Behaviour {
public:
    void on_before_first_frame() override;
    void on_frame() override;
    void on_pointer_pressed() override;
    void on_pointer_released() override;

    bool is_rotating() const { return _isRotating; }

private:
    float _sensitivity = 0.0f;       // degrees per pixel; 0.4 from the first frame
    engine::Vec3 _mouseReference{};  // pointer position at the previous drag frame
    engine::Vec3 _mouseOffset{};     // pointer movement since then
    engine::Vec3 _rotation{};        // the extra turn of a drag frame (only y is used)
    bool _isRotating = false;
};

}  // namespace game
