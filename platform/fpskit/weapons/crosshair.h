#pragma once
// Crosshair: the HUD's aiming cross of four ticks around the screen centre that
// opens with the weapon's spread. Every late frame each tick is placed
// `gap` pixels from the centre along its own direction (up, down, left,
// right), where `gap` follows the pixel radius of the weapon's cone of spread
// at the camera's field of view and the screen's height, held between
// `min_gap` and `max_gap` and eased towards at `response` per second. Without
// a weapon the cross stays at `min_gap`. It follows the pistol (`sidearm`)
// while that is out, and its ticks hide while the gun is raised to the sights
// (more than half way). The ticks are the objects' rect transforms; their sizes
// and looks are scene data.
//
// Scene data: {"type": "Crosshair", "fields": {"weapon": "Player/PlayerCamera/M4NEW",
//   "camera": "Player/PlayerCamera", "top": "Canvas/UIconvas/Crosshair/Top", ...,
//   "min_gap": 6, "max_gap": 60}}
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {

class Crosshair : public engine::Behaviour {
public:
    engine::Ref<Weapon> weapon;
    engine::Ref<Weapon> sidearm;  // none: the rifle only
    engine::Ref<engine::Camera> camera;  // none: a 60-degree view
    engine::Ref<engine::RectTransform> top, bottom, left, right;
    float min_gap = 6;     // pixels from the centre to a tick's inner end
    float max_gap = 60;
    float response = 18;   // 1/s: how fast the cross follows the spread

    // The gap the ticks were last placed at, and the one the spread asks for now.
    float gap() const { return gap_; }
    float target_gap() const;
    // The ticks are hidden: the gun followed is at the sights.
    bool hidden() const { return hidden_; }
    // The pixel radius of a cone of `degrees` half angle on a screen `height`
    // pixels high seen with a vertical field of view of `fov` degrees.
    static float spread_pixels(float degrees, float fov, float height);

    void on_enabled() override;
    void on_late_frame() override;

private:
    void place();
    float gap_ = -1;
    bool hidden_ = false;
};

}  // namespace fpskit
