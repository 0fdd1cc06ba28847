#pragma once
// The rows of the options screen.
//
// OptionControl shows one option and changes it: its `value_label` shows the
// value as text ("0.15", "90°", "On", "Hard"; numbers rounded as
// options::shown_number says), its optional `slider` spans the option's range
// and writes it, so rounded, while dragged (wire the slider's on_value_changed to
// set_value with "dynamic": true); next()/previous() (buttons, Left/Right on a
// focused row) step it: a flag flips, a choice cycles, a number moves one step.
// What it shows follows the option when something else changes it.
//
// BindingControl shows an action's key and gamepad button; listen() (its
// button) takes the menus' focus to its row, waits for the next key or gamepad
// button and binds it (a conflict is swapped and told in `status`); Escape
// cancels. While it waits, the menus do not move.
//
// OptionTabs shows one section of the options screen at a time: select(i)
// activates section i, deactivates the others, marks its tab (its button's
// normal colour becomes `selected_color`) and puts the menus' focus on the
// section's first row.
//
// MuteState shows a sound-manager mute on a label: "<prefix>: On" while the
// sound goes through, "<prefix>: Off" while it is muted (the Music and Sound
// toggles).
//
// Scene data: {"type": "OptionControl", "fields": {"option": "field_of_view",
//   "value_label": "Canvas/Options/Game/Fov/Value", "slider": "Canvas/Options/Game/Fov/Slider"}}
//   {"type": "BindingControl", "fields": {"action": "jump", "value_label": ..., "status": ...}}
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace platform::options {

class OptionControl : public engine::Behaviour {
public:
    std::string option;
    engine::Ref<engine::Label> title_label;  // given the option's title
    engine::Ref<engine::Label> value_label;
    engine::Ref<engine::Slider> slider;

    void next() { adjust(1); }
    void previous() { adjust(-1); }
    void adjust(int direction);
    void set_value(float value);

    void on_created() override;
    void on_enabled() override;
    void on_frame() override;

private:
    void show();
    int id_ = -1;
    float shown_ = 0;
    int shown_in_use_ = -1;  // the render quality in use when last shown
    bool shown_once_ = false;
};

class BindingControl : public engine::Behaviour {
public:
    std::string action;
    engine::Ref<engine::Label> title_label;  // given the action's title
    engine::Ref<engine::Label> value_label;
    engine::Ref<engine::Label> status;

    void listen();
    bool listening() const { return listening_; }

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;

private:
    void show();
    void stop();
    int action_ = -1;
    bool listening_ = false;
    int64_t listen_frame_ = -1;
};

class OptionTabs : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> sections;
    std::vector<engine::Ref<engine::Button>> tabs;
    engine::Color selected_color{0.95f, 0.7f, 0.25f, 1};
    engine::Color tab_color{0.16f, 0.2f, 0.26f, 1};
    void select(int index);
    int selected() const { return selected_; }
    void on_enabled() override { show(selected_); }

private:
    void show(int index);
    int selected_ = 0;
};

class MuteState : public engine::Behaviour {
public:
    bool music = true;  // else sound
    std::string prefix = "Music";
    engine::Ref<engine::Label> label;
    void on_enabled() override {
        shown_ = -1;
        show();
    }
    void on_frame() override { show(); }

private:
    void show();
    int shown_ = -1;  // 1 muted, 0 not, -1 not shown yet
};

// The "reset to defaults" of the key-binding list.
class BindingsReset : public engine::Behaviour {
public:
    engine::Ref<engine::Label> status;
    void reset();
};

}  // namespace platform::options
