#pragma once
// A button fires its on-click scene event when the pointer is pressed and
// released on it while it is interactable (its own flag and every canvas group
// above it), or when click() is called. It tints its target image (by default
// the image on its own object) with the colour of its state.
#include "engine/core/math/color.h"
#include "engine/data/scene_event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"

namespace engine {

class Button : public Component {
public:
    enum class State { normal, highlighted, pressed, disabled };

    bool interactable = true;
    SceneEvent on_click;
    Ref<Image> target_graphic;
    Color normal_color = Color::white();
    Color highlighted_color{0.96f, 0.96f, 0.96f, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    // Fires on_click when interactable; does nothing otherwise.
    void click();
    void set_interactable(bool on) { interactable = on; }
    // Its own flag and the canvas groups above it.
    bool is_interactable() const;
    // The state the interface last gave it (pressed while the pointer holds it,
    // highlighted while the pointer hovers over it).
    State state() const;
    Color state_color() const;
    // Writes the state colour into the target image's tint (the interface does
    // this every frame before drawing).
    void apply_state();

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

private:
    friend class Interface;
    bool hovered_ = false;
    bool held_ = false;
};

}  // namespace engine
