#pragma once
// A slider holds a value between min_value and max_value (whole numbers when
// whole_numbers is set). set_value clamps and rounds, and fires
// on_value_changed with the new value when it changed. A value written to the
// field directly is clamped when the interface next syncs (before drawing)
// and fires nothing. Dragging the pointer across an interactable slider sets
// the value from the pointer's position along its width, left = min_value.
// An optional fill rect is stretched from the left to the value, and an
// optional handle rect is anchored at the value.
#include "engine/data/scene_event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class RectTransform;

class Slider : public Component {
public:
    float min_value = 0;
    float max_value = 1;
    float value = 0;
    bool whole_numbers = false;
    bool interactable = true;
    SceneEventFloat on_value_changed;
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;

    void set_value(float v);
    void set_value_without_notify(float v);
    // The value's position in [0,1] between min_value and max_value (0 when they are equal).
    float normalized_value() const;
    void set_normalized_value(float t);
    void set_min_value(float v);
    void set_max_value(float v);
    // Its own flag and the canvas groups above it.
    bool is_interactable() const;
    // The value clamped (and rounded) to the slider's range.
    float clamped(float v) const;
    // Sets the value from a screen point along the slider's rectangle.
    void drag_to(Vec2 screen);
    // Clamps a directly written value and places the fill and handle.
    void refresh();

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
};

}  // namespace engine
