#pragma once
// Menus worked with the keyboard or the gamepad alone.
//
// A MenuScreen sits on a menu's panel (the force selection, a level menu, the
// pause dialog, the options screen...). While its object is active it is on the
// world's MenuStack; the screen enabled last is the top one and the only one that
// answers:
//   - Up / Down, Tab / Shift+Tab, the D-pad's up and down move the focus over
//     `items` (skipping items that are inactive or whose button is not
//     interactable); the focused item is drawn highlighted by the window;
//   - Left / Right and the D-pad's left and right adjust the focused item: its
//     OptionControl steps its option, else its Slider moves a tenth of its range;
//   - Return or the gamepad's A clicks the focused item's button;
//   - Escape, the pause binding, the gamepad's Start or B fire `on_back` (one
//     step back: close the screen, show the one before).
// A `root` screen (on an object that is always there, such as the level's
// interface) answers only while no other screen is up and the game runs (time
// scale above 0), and only to Escape / the pause binding and Start: in a level
// that is the way into the pause dialog. One key press acts once: a screen
// opened by a press does not see the same press.
//
// While `capturing` is set (a key-binding row waits for a key) no screen moves.
//
// Scene data: {"type": "MenuScreen", "fields": {"items": ["Canvas/Menu/Play",
//   "Canvas/Menu/Quit"], "on_back": [{"target": ..., "operation": ...}]}}
#include <cstdint>
#include <vector>

#include "engine/data/scene_event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

namespace platform::options {

class MenuScreen : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> items;
    engine::SceneEvent on_back;
    bool root = false;

    // Activates / deactivates the screen's own object (for buttons' scene events).
    void show();
    void hide();
    // One step back: fires on_back.
    void back();
    // Ends the game (the force selection's Quit).
    void quit();

    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;
};

class MenuStack final : public engine::WorldService {
public:
    explicit MenuStack(engine::World& world) : world_(world) {}

    // The screen that answers now, or none.
    MenuScreen* top() const;
    // The focused item of the top screen, or none.
    engine::SceneObject* focused() const;
    int focus_index() const { return focus_; }
    // Moves the focus to the next (+1) or previous (-1) item that can take it.
    void move_focus(int step);
    // Puts the focus on an item of the top screen (none when it is not one).
    void focus(engine::SceneObject& item);
    // Puts the focus on the first item of the top screen under `ancestor` that can take it.
    void focus_within(engine::SceneObject& ancestor);

    bool capturing = false;

    // Internal: screens call these.
    void add(MenuScreen& s);
    void remove(MenuScreen& s);
    void screen_frame(MenuScreen& s);

private:
    bool can_focus(engine::SceneObject* o) const;
    void settle_focus();
    void adjust(int direction);
    void press();

    engine::World& world_;
    std::vector<engine::Ref<MenuScreen>> screens_;
    engine::Ref<MenuScreen> focus_screen_;
    int focus_ = -1;
    int64_t acted_frame_ = -1;
};

}  // namespace platform::options
