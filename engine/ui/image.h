#pragma once
// An image draws a sprite (by name; none draws a plain rectangle) tinted by its
// colour over its rect transform. A filled image draws only the first
// `fill_amount` of its width (left to right). `raycast_target` makes the image
// catch the pointer. A button that targets the image tints it by its state
// colour (normal, highlighted, pressed, disabled) on top of `color`.
#include <string>

#include "engine/core/math/color.h"
#include "engine/scene/component.h"

namespace engine {

enum class ImageType { Simple = 0, Filled = 1 };

class Image final : public Component {
public:
    Color color = Color::white();
    std::string sprite;
    bool raycast_target = true;
    ImageType image_type = ImageType::Simple;
    float fill_amount = 1;
    // Set by a button targeting this image; not scene data.
    Color state_tint = Color::white();

    void set_color(Color c) { color = c; }
    // Clamped to [0,1].
    void set_fill_amount(float amount);
    // The colour drawn: colour times the state tint (the canvas groups' alpha comes on top).
    Color drawn_color() const { return color * state_tint; }
};

}  // namespace engine
