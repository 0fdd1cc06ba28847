#pragma once
// TouchControlsShown: the on-screen touch controls (stick, Fire, Reload, Jump,
// Crouch, Switch, Knife, Menu) draw only while touches are the input in use
// (platform::input::Input::touch_in_use: from a touch on, until the mouse or
// the gamepad is used), so a desktop played with keyboard and mouse, or with a
// gamepad, sees the view without them. Only the look changes: the controls
// take touches all along, and the rest of the interface stays where it is.
//
// Scene data: {"type": "TouchControlsShown", "fields": {"groups": ["Canvas/GP_Buttons/Fire", ...]}}
// (each a CanvasGroup on a control).
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"

namespace game {

class TouchControlsShown : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::CanvasGroup>> groups;

    bool shown() const { return shown_; }

    void on_enabled() override;
    void on_frame() override;

private:
    void show(bool on);
    bool shown_ = false;
};

}  // namespace game
