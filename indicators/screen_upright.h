#pragma once
// ScreenUpright: keeps an interface element upright and at its own size on the
// screen while its parent turns and scales (a distance label under an arrow
// that points down at its target or sweeps around the border). Every late
// frame, after the indicators have placed themselves, the element's pivot goes
// to its parent's pivot plus `offset` screen pixels, with no rotation and a
// drawn scale of 1, so its text is never rotated, mirrored or squeezed.
// `offset` is the rect transform's anchored position when the component is
// created.
//
// Scene data: {"type": "ScreenUpright"} (TextDistance adds one when missing).
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"

namespace Vektra {

class ScreenUpright : public engine::Behaviour {
public:
    engine::Vec2 offset{};

    void on_created() override;
    void on_late_frame() override;
    // Places the element now.
    void place();
};

}  // namespace Vektra
