#pragma once
// A canvas scaler makes a root canvas lay its tree out against a reference
// resolution and scale the result to the screen, so one layout serves every
// window size. The canvas's rectangle becomes screen size / scale factor
// (in layout units) and its Transform takes the scale factor, so every element
// below is drawn, hit by the pointer and positioned in screen pixels through
// the same transform chain; anchors work against the scaled rectangle as usual.
//
// The scale factor of a screen of size (w, h) for the reference (rw, rh):
//   Match  blends between matching the width (match 0: w / rw) and matching
//          the height (match 1: h / rh), geometrically;
//   Fit    the larger scale that still fits the whole reference rectangle on
//          the screen: min(w / rw, h / rh); the canvas grows along the longer side;
//   Fill   the reference rectangle covers the screen: max(w / rw, h / rh).
// A canvas without an enabled scaler keeps scale 1 (layout units are pixels).
// A scaler on a nested canvas has no effect: the root's scale applies.
#include "engine/core/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

enum class ScaleMode { Match = 0, Fit = 1, Fill = 2 };

class CanvasScaler final : public Component {
public:
    Vec2 reference_resolution{1280, 720};
    ScaleMode mode = ScaleMode::Match;
    float match = 0;  // 0 width .. 1 height, for Match

    // The scale factor for a screen of this size (positive; 1 for an empty
    // screen or reference).
    float scale_factor(Vec2 screen_size) const;

    void on_enabled() override;
    void on_disabled() override;
};

}  // namespace engine
