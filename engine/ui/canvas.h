#pragma once
// A canvas is the root of a tree of interface elements drawn over the scene in
// screen space. A root canvas (one with no canvas above it) covers the screen:
// its rect transform is driven to the screen's size every sync. Canvases draw
// in ascending sort order, equal orders in the order they were enabled; within
// a canvas, elements draw in hierarchy order, parents before children and
// later siblings over earlier ones. A canvas nested in another is part of the
// outer one's tree.
#include <cstdint>

#include "engine/scene/component.h"

namespace engine {

class Canvas : public Component {
public:
    int sort_order = 0;

    // True when no enabled canvas sits on an ancestor.
    static bool is_root(const Canvas& canvas);
    // Enabling order, the tie-break between equal sort orders.
    uint64_t enable_sequence() const { return sequence_; }

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

private:
    uint64_t sequence_ = 0;
};

}  // namespace engine
