#pragma once
// The colour targets of TweenAlpha and TweenColor, looked up on a scene object
// in precedence order: image, raw image, label, sprite renderer (its sprite
// colour), canvas renderer, then any renderer (the colour of its own material
// instance, made when the target is found). The canvas group, TweenAlpha's first
// choice, is handled there. The target is held by reference: a target destroyed
// later is simply no longer written.
#include "engine/core/math/color.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace Flen {

class ColorTarget {
public:
    enum class Kind { none, image, raw_image, label, sprite_renderer, canvas_renderer, renderer };

    static ColorTarget find(engine::SceneObject& object);

    Kind kind() const { return kind_; }
    explicit operator bool() const { return kind_ != Kind::none; }
    // The target's colour; false when there is none (or it is gone).
    bool get(engine::Color& out) const;
    void set(engine::Color c) const;

private:
    // The component's colour field, or nullptr when it is gone.
    engine::Color* color() const;
    Kind kind_ = Kind::none;
    engine::Ref<engine::Component> component_;
};

}  // namespace Flen
