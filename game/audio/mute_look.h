#pragma once
// MuteLook: the face of a Music or Sound toggle follows the sound manager's
// mute state, so the state reads at a glance and not only from the label's
// text: on, the face takes `on_color` and its icon shows bright; muted, the
// face dims to `off_color`, the icon to `icon_off` and the strike through the
// icon shows. It only looks: the toggle's Button does the toggling and its
// MuteState writes the label's text.
//
// Scene data: {"type": "MuteLook", "fields": {"music": true,
//   "face": "Canvas/teammenu/MusicToggle", "icon": "Canvas/teammenu/MusicToggle/Icon",
//   "strike": "Canvas/teammenu/MusicToggle/Strike"}}
#include "engine/core/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

namespace game {

class MuteLook : public engine::Behaviour {
public:
    bool music = true;  // else sound
    engine::Ref<engine::Image> face;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::SceneObject> strike;  // shown while muted
    engine::Color on_color{0.13f, 0.42f, 0.3f, 1};
    engine::Color off_color{0.2f, 0.21f, 0.23f, 1};
    engine::Color icon_on{1, 1, 1, 1};
    engine::Color icon_off{0.55f, 0.56f, 0.58f, 1};

    void on_enabled() override;
    void on_frame() override { show(); }

private:
    void show();
    int shown_ = -1;  // 1 muted, 0 not, -1 not shown yet
};

}  // namespace game
