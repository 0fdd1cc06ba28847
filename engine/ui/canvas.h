#pragma once
// A canvas is the root of a tree of interface elements drawn over the scene in
// screen space. A root canvas (one with no canvas above it) covers the screen:
// its rect transform is driven to the screen's size every sync, divided by the
// scale factor of its canvas scaler (engine/ui/canvas_scaler.h; 1 without one),
// and its Transform takes that scale. Canvases draw in ascending sort order,
// equal orders in the order they were enabled; within a canvas, elements draw
// in hierarchy order, parents before children and later siblings over earlier
// ones. A canvas nested in another is part of the outer one's tree.
#include <cstdint>

#include "engine/core/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class CanvasScaler;

class Canvas final : public Component {
public:
    int sort_order = 0;

    // True when no enabled canvas sits on an ancestor.
    static bool is_root(const Canvas& canvas);
    // Enabling order, the tie-break between equal sort orders.
    uint64_t enable_sequence() const { return sequence_; }

    // Screen pixels per layout unit for the current screen (1 without an
    // enabled scaler). Cached until the screen size or the scaler's fields change.
    float scale_factor() const;
    // Whether an enabled scaler drives this canvas.
    bool scaled() const { return scaler_ != nullptr; }
    // Counts the changes of the scale factor (screen size or scaler fields).
    uint32_t changes() const {
        scale_factor();
        return changes_;
    }

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

    // Internal: the scaler on this object reports itself from on_enabled / on_disabled.
    void set_scaler(const CanvasScaler* scaler);

private:
    uint64_t sequence_ = 0;
    const CanvasScaler* scaler_ = nullptr;
    // The cache of scale_factor(): the inputs it was computed from and the result.
    mutable Vec2 cached_screen_{-1, -1}, cached_reference_{};
    mutable float cached_match_ = 0;
    mutable int cached_mode_ = -1;
    mutable float scale_ = 1;
    mutable uint32_t changes_ = 0;
};

}  // namespace engine
